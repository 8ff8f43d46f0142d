#pragma once

#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/describe.h"

namespace gloam {

class Component;
class DataAsset;

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Interned names of methods, messages and routines: sending by name hashes the name once and then
// looks the integer up in each receiver type's table.
using NameId = int;
constexpr NameId kNoName = -1;
NameId InternName(std::string_view name);
// The id of a name already interned, or kNoName; unlike InternName it never adds one, so names
// nobody registered (a message with no receiver anywhere) do not grow the table.
NameId FindName(std::string_view name);
const std::string& NameOf(NameId id);

// Everything the engine knows about one component or data asset type.
class TypeInfo {
public:
    struct MethodEntry {
        NameId name;
        MethodThunk call;
    };
    struct MessageEntry {
        NameId name;
        ArgKind arg;
        MessageThunk call;
    };
    struct RoutineEntry {
        NameId name;
        RoutineThunk start;
    };

    std::string name;
    std::type_index type;
    bool registered = false;  ///< listed in the registry (scene files can name it)
    bool isAsset = false;
    std::function<std::unique_ptr<Component>()> makeComponent;
    std::function<std::unique_ptr<DataAsset>()> makeAsset;
    // File assets (pictures, sounds) are read from their own folder of the content, from a file named
    // after the asset with one of these extensions, instead of from assets/NAME.json.
    std::string fileFolder;
    std::vector<std::string> fileExtensions;
    std::function<void(DataAsset&, const std::filesystem::path& file, const std::string& label)> loadFile;

    explicit TypeInfo(std::type_index t) : type(t) {}
    // The message table points into this object's own receivers.
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    // The operation tables come from the type's Describe, run once on the first instance seen.
    void EnsureTables(Component& instance) const;
    const MethodEntry* FindMethod(NameId id) const;
    const RoutineEntry* FindRoutine(NameId id) const;
    // Every message receiver, grouped by name (in the order Describe gave them within a name).
    const std::vector<MessageEntry>& Messages() const { return messages_; }
    // The receivers of one message name, one per argument kind it is registered with; empty when
    // the type has none (or its tables are not built yet). Sending calls this for every component of
    // the target, so it is one bounds check and one load: a slot per name id from the type's lowest
    // to its highest. A name interned after the tables were built lies outside and has no receiver.
    std::span<const MessageEntry> MessagesNamed(NameId id) const {
        // Unsigned, so ids below the first (kNoName among them) fail the same test as ids above the last.
        const auto k = static_cast<std::size_t>(static_cast<std::uint32_t>(id - firstMessageName_));
        return k < messagesByName_.size() ? messagesByName_[k] : std::span<const MessageEntry>{};
    }

private:
    friend class TableBuilder;
    // Built lazily from the first instance; the type's identity does not change with them.
    mutable bool tablesBuilt_ = false;
    mutable std::vector<MethodEntry> methods_;
    mutable std::vector<MessageEntry> messages_;
    // The message table: for each name id from firstMessageName_ on, its receivers in messages_
    // (empty for ids of names this type does not answer).
    mutable NameId firstMessageName_ = 0;
    mutable std::vector<std::span<const MessageEntry>> messagesByName_;
    mutable std::vector<RoutineEntry> routines_;
};

// Component and data-asset types by type name. Each module fills it explicitly from its own
// Register function, so nothing depends on static initialisers surviving the linker.
class TypeRegistry {
public:
    static TypeRegistry& Global();

    template <class T>
    void AddComponent(std::string name) {
        TypeInfo& info = InfoFor(typeid(T));
        Name(info, std::move(name));
        if constexpr (!std::is_abstract_v<T>) info.makeComponent = [] { return std::unique_ptr<Component>(new T()); };
    }

    template <class T>
    void AddAsset(std::string name) {
        TypeInfo& info = InfoFor(typeid(T));
        Name(info, std::move(name));
        info.isAsset = true;
        if constexpr (!std::is_abstract_v<T>) info.makeAsset = [] { return std::unique_ptr<DataAsset>(new T()); };
    }

    // A data asset read from a file of its own: T::LoadFile(path, label) fills it and throws
    // ContentError (naming `label`) when the file is broken.
    template <class T>
    void AddFileAsset(std::string name, std::string folder, std::vector<std::string> extensions) {
        AddAsset<T>(std::move(name));
        TypeInfo& info = InfoFor(typeid(T));
        info.fileFolder = std::move(folder);
        info.fileExtensions = std::move(extensions);
        info.loadFile = [](DataAsset& asset, const std::filesystem::path& file, const std::string& label) {
            static_cast<T&>(asset).LoadFile(file, label);
        };
        if (std::find(fileAssets_.begin(), fileAssets_.end(), &info) == fileAssets_.end()) fileAssets_.push_back(&info);
    }
    // The file asset types in the order they were registered.
    const std::vector<const TypeInfo*>& FileAssetTypes() const { return fileAssets_; }

    const TypeInfo* Find(std::string_view name) const;
    // Every type scene and asset files can name, in name order.
    std::vector<const TypeInfo*> Registered() const;
    // The entry for a C++ type, made on first use; an unregistered type is named after its C++ name.
    TypeInfo& InfoFor(std::type_index type);

    // Static fields of game classes (hand-offs between scenes, pending requests) register their reset
    // here; ResetStatics runs them all, so every test and every run starts from the same state.
    void AddStaticReset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }
    void ResetStatics() const;

    // Code that runs once at process start, before the first scene loads (the game's service holder).
    void AddBootHook(std::function<void()> hook) { bootHooks_.push_back(std::move(hook)); }
    const std::vector<std::function<void()>>& BootHooks() const { return bootHooks_; }

private:
    void Name(TypeInfo& info, std::string name);

    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
    std::unordered_map<std::string, TypeInfo*, StringHash, std::equal_to<>> byName_;
    std::vector<std::function<void()>> resets_;
    std::vector<std::function<void()>> bootHooks_;
    std::vector<const TypeInfo*> fileAssets_;
};

template <class T>
TypeInfo& TypeInfoOf() {
    static TypeInfo& info = TypeRegistry::Global().InfoFor(typeid(T));
    return info;
}

// The readable C++ name of a type, for messages about types nobody registered.
std::string DemangledName(const char* mangledName);

}  // namespace gloam
