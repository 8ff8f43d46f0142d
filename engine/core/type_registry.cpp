/*
 * Interns the names of methods, messages and routines, and keeps one TypeInfo per C++ type with an
 * index of those registered by name. A type's dispatch tables are filled on demand: EnsureTables
 * runs an instance's Describe against a TableBuilder, which interns each name and stores its
 * thunk, then groups the receivers so that MessagesNamed can index them by id.
 */
#include "engine/core/type_registry.h"

#include <cstdlib>
#include <deque>
#include <cxxabi.h>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace gloam {

namespace {

// An id is the index of its name in `names`: the first name interned gets 0, the next 1. Both
// members must grow together, and no name may be removed.
struct NameTable {
    std::unordered_map<std::string, NameId, StringHash, std::equal_to<>> ids;
    // A deque, so the names NameOf hands out stay where they are while more are interned.
    std::deque<std::string> names;
};

NameTable& Names() {
    static NameTable table;
    return table;
}

}  // namespace

NameId InternName(std::string_view name) {
    NameTable& t = Names();
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    const NameId id = static_cast<NameId>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

NameId FindName(std::string_view name) {
    const NameTable& t = Names();
    auto it = t.ids.find(name);
    return it == t.ids.end() ? kNoName : it->second;
}

// An id out of range, kNoName included, gives a shared empty string, so the returned reference is
// valid for any input.
const std::string& NameOf(NameId id) {
    static const std::string none;
    const NameTable& t = Names();
    return id >= 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)] : none;
}

// Falls back to the mangled text when demangling fails. The buffer comes from malloc, so it goes
// back through free, which accepts null.
std::string DemangledName(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : mangled;
    std::free(d);
    return out;
}

// Can write through a const TypeInfo because the tables are mutable members. Fields are passed
// over, since the tables hold operations.
class TableBuilder : public Schema {
public:
    explicit TableBuilder(const TypeInfo& info) : info_(info) {}

protected:
    void VisitField(const char*, FieldRef) override {}
    void VisitMethod(const char* name, MethodThunk thunk) override {
        info_.methods_.push_back({InternName(name), std::move(thunk)});
    }
    void VisitMessage(const char* name, ArgKind arg, MessageThunk thunk) override {
        info_.messages_.push_back({InternName(name), arg, std::move(thunk)});
    }
    void VisitRoutine(const char* name, RoutineThunk thunk) override {
        info_.routines_.push_back({InternName(name), std::move(thunk)});
    }

private:
    const TypeInfo& info_;
};

void TypeInfo::EnsureTables(Component& instance) const {
    if (tablesBuilt_) return;
    // Set before Describe runs, so that a nested call returns at once instead of filling the
    // tables twice.
    tablesBuilt_ = true;
    TableBuilder builder(*this);
    instance.Describe(builder);
    // Group the receivers by name, in Describe's order within a name, and give each name id between
    // the type's lowest and highest its slice of them.
    std::stable_sort(messages_.begin(), messages_.end(),
                     [](const MessageEntry& a, const MessageEntry& b) { return a.name < b.name; });
    if (messages_.empty()) return;
    firstMessageName_ = messages_.front().name;
    // The spans point into messages_, which must not grow after this. Receivers with name ids 4, 4
    // and 7 give four slots: the first spans two entries, the next two are empty and the last
    // spans one.
    messagesByName_.resize(static_cast<std::size_t>(messages_.back().name - firstMessageName_) + 1);
    for (std::size_t i = 0; i < messages_.size();) {
        std::size_t end = i + 1;
        while (end < messages_.size() && messages_[end].name == messages_[i].name) ++end;
        messagesByName_[static_cast<std::size_t>(messages_[i].name - firstMessageName_)] =
            std::span<const MessageEntry>(messages_.data() + i, end - i);
        i = end;
    }
}

const TypeInfo::MethodEntry* TypeInfo::FindMethod(NameId id) const {
    for (const auto& m : methods_)
        if (m.name == id) return &m;
    return nullptr;
}

const TypeInfo::RoutineEntry* TypeInfo::FindRoutine(NameId id) const {
    for (const auto& r : routines_)
        if (r.name == id) return &r;
    return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::InfoFor(std::type_index type) {
    auto it = byType_.find(type);
    if (it != byType_.end()) return *it->second;
    // Boxed so that the reference handed out, and the pointers in byName_, survive a rehash.
    auto info = std::make_unique<TypeInfo>(type);
    info->name = DemangledName(type.name());
    TypeInfo& ref = *info;
    byType_.emplace(type, std::move(info));
    return ref;
}

void TypeRegistry::Name(TypeInfo& info, std::string name) {
    if (info.registered && info.name == name) return;
    // A rename drops the old key first, while info.name still holds it.
    if (info.registered) byName_.erase(info.name);
    info.name = std::move(name);
    info.registered = true;
    byName_[info.name] = &info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::Registered() const {
    std::vector<const TypeInfo*> types;
    for (const auto& [name, info] : byName_) types.push_back(info);
    // Hash map order is unspecified; sorting gives callers a repeatable list.
    std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return types;
}

void TypeRegistry::ResetStatics() const {
    for (const auto& reset : resets_) reset();
}

}  // namespace gloam
