/*
 * Copies an object and its descendants into a batch in two passes. CopyObject first creates every
 * object and component, noting each source handle with the handle of its copy. Then each component
 * pair describes its fields, and CopyDescribed and CopyValue carry the values over, descending
 * into lists, maps and records. References go through Remap, so those within the tree point at the
 * copies. The handle table, component pairs and field lists are members reused between calls, so
 * one copier can't run two copies at once.
 */
#include "engine/core/tree_copy.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace gloam {

namespace {

// The sort in Copy and the search in Remap must share this order.
bool Before(Handle a, Handle b) { return a.index != b.index ? a.index < b.index : a.generation < b.generation; }

}  // namespace

SceneObject& TreeCopier::Copy(SceneObject& source, ObjectBatch& batch) {
    handles_.clear();
    components_.clear();
    // The batch may already hold objects; the root copy is the first one added from here on.
    const std::size_t first = batch.Objects().size();
    CopyObject(source, nullptr, batch);
    // Remap searches by halves, so the table has to be complete and sorted before any field is
    // copied.
    std::sort(handles_.begin(), handles_.end(), [](const HandlePair& a, const HandlePair& b) { return Before(a.from, b.from); });
    // Every object and component exists before any field is copied, so references may point forward.
    for (const auto& pair : components_) {
        Component* from = pair.first;
        Component* to = pair.second;
        CopyDescribed([from](Schema& s) { from->Describe(s); }, [to](Schema& s) { to->Describe(s); }, 0);
    }
    components_.clear();
    return *batch.Objects()[first];
}

void TreeCopier::CopyObject(SceneObject& from, SceneObject* parentCopy, ObjectBatch& batch) {
    // A parent's copy exists before its children's. The root's copy gets no parent, even if the
    // source has one.
    SceneObject& to = batch.Create(from.Name(), parentCopy);
    batch.Reserve(to, from.Components().size(), from.GetTransform().Children().size());
    to.SetTag(from.Tag());
    to.SetLayer(from.Layer());
    to.SetActive(from.ActiveSelf());
    const Transform& ft = from.GetTransform();
    Transform& tt = to.GetTransform();
    tt.SetLocalPosition(ft.LocalPosition());
    tt.SetLocalRotation(ft.LocalRotation());
    tt.SetLocalScale(ft.LocalScale());
    // The object, its transform and its components have separate handles, and a field may refer to
    // any of them.
    handles_.push_back({from.GetHandle(), to.GetHandle()});
    handles_.push_back({ft.GetHandle(), tt.GetHandle()});
    for (const auto& c : from.Components()) {
        const TypeInfo& type = c->Type();
        Component& made = to.AddComponent(type.makeComponent(), type);
        made.SetEnabled(c->Enabled());
        handles_.push_back({c->GetHandle(), made.GetHandle()});
        components_.emplace_back(c.get(), &made);
    }
    for (Transform* child : ft.Children()) CopyObject(child->Owner(), &to, batch);
}

template <class From, class To>
void TreeCopier::CopyDescribed(From&& describeFrom, To&& describeTo, std::size_t depth) {
    while (lists_.size() < 2 * depth + 2) lists_.push_back(std::make_unique<FieldList>());
    // Each depth has its own two lists: depth 0 uses 0 and 1, depth 1 uses 2 and 3. A nested
    // record therefore can't clear the lists its caller is still looping over, and as the lists
    // are held by pointer, growing lists_ leaves these references valid.
    FieldList& from = *lists_[2 * depth];
    FieldList& to = *lists_[2 * depth + 1];
    from.entries.clear();
    to.entries.clear();
    describeFrom(from);
    describeTo(to);
    if (from.entries.size() != to.entries.size())
        throw std::logic_error("copy: two objects of one type describe different fields");
    for (std::size_t i = 0; i < from.entries.size(); ++i) {
        // Fields are paired by position, so a differing name means the values would land in the
        // wrong field. Describe must give the same fields in the same order on source and copy.
        if (std::strcmp(from.entries[i].name, to.entries[i].name) != 0)
            throw std::logic_error(std::string("copy: field \"") + from.entries[i].name +
                                   "\" is described in another place on the copy");
        // Fields marked as state are not copied; the new component keeps its own initial value.
        if (from.entries[i].field.state) continue;
        CopyValue(from.entries[i].field, to.entries[i].field, depth);
    }
}

void TreeCopier::CopyValue(const FieldRef& from, const FieldRef& to, std::size_t depth) {
    switch (from.kind) {
        case FieldKind::Bool: to.As<bool>() = from.As<bool>(); break;
        case FieldKind::Int32: to.As<std::int32_t>() = from.As<std::int32_t>(); break;
        case FieldKind::Int64: to.As<std::int64_t>() = from.As<std::int64_t>(); break;
        case FieldKind::Float: to.As<float>() = from.As<float>(); break;
        case FieldKind::Double: to.As<double>() = from.As<double>(); break;
        case FieldKind::String: to.As<std::string>() = from.As<std::string>(); break;
        case FieldKind::Vector2: to.As<Vec2>() = from.As<Vec2>(); break;
        case FieldKind::Vector3: to.As<Vec3>() = from.As<Vec3>(); break;
        case FieldKind::Quaternion: to.As<Quat>() = from.As<Quat>(); break;
        case FieldKind::Colour: to.As<Color>() = from.As<Color>(); break;
        case FieldKind::Template: to.As<TemplateRef>() = from.As<TemplateRef>(); break;
        case FieldKind::Enum: to.ops->setEnum(to.ptr, from.ops->getEnum(from.ptr)); break;
        case FieldKind::Ref: to.SetRef(Remap(from.GetRef())); break;
        case FieldKind::List: {
            const std::size_t n = from.ops->size(from.ptr);
            // Sized first, so that every element exists on the copy before it is written. Elements
            // that are records take turns with the lists of the next depth.
            to.ops->resize(to.ptr, n);
            for (std::size_t i = 0; i < n; ++i)
                CopyValue(from.ops->element(from.ptr, i), to.ops->element(to.ptr, i), depth);
            break;
        }
        case FieldKind::Map:
            // Drops entries the new component started with: a copy holding a and b, from a source
            // holding b and c, must not keep a.
            to.ops->clear(to.ptr);
            for (const std::string& key : from.ops->keys(from.ptr))
                CopyValue(from.ops->entry(from.ptr, key), to.ops->entry(to.ptr, key), depth);
            break;
        case FieldKind::Record:
            CopyDescribed([&](Schema& s) { from.ops->describe(from.ptr, s); },
                          [&](Schema& s) { to.ops->describe(to.ptr, s); }, depth + 1);
            break;
    }
}

Handle TreeCopier::Remap(Handle h) const {
    auto it = std::lower_bound(handles_.begin(), handles_.end(), h,
                               [](const HandlePair& p, Handle v) { return Before(p.from, v); });
    // The search stops at the first pair not before h, which may be another handle. With a pair
    // for index 7, generation 2, a handle of index 7, generation 1 stops there but is not equal,
    // so it comes back unchanged. So does a reference to something outside the tree, which the
    // copy then shares with the source.
    return it != handles_.end() && it->from == h ? it->to : h;
}

}  // namespace gloam
