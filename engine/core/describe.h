#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace gloam {

class Component;
class DataAsset;
class SceneObject;
class Schema;
class Transform;

// A named member of an enumeration, for reading and writing enumerations by name:
//     {"LOAD_FAILED", AnalyticAdAction::LOAD_FAILED}
struct EnumMember {
    const char* name;
    std::int64_t value;

    constexpr EnumMember(const char* memberName, std::int64_t memberValue) : name(memberName), value(memberValue) {}
    template <class E>
        requires std::is_enum_v<E>
    constexpr EnumMember(const char* memberName, E member) : name(memberName), value(static_cast<std::int64_t>(member)) {}
};

// Enumerations that components describe provide, next to their declaration, a function found by
// argument-dependent lookup:
//     std::span<const gloam::EnumMember> EnumMembers(MyEnum);
template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumMembers(e) } -> std::convertible_to<std::span<const EnumMember>>;
};

// A plain record (an AI parameter group) describes its fields with a non-virtual Describe.
template <class R>
concept DescribedRecord = std::is_class_v<R> && requires(R& r, Schema& s) { r.Describe(s); };

// The name of a template in content/templates/, instantiated by components.
struct TemplateRef {
    std::string name;
    bool Empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

enum class FieldKind : std::uint8_t {
    Bool, Int32, Int64, Float, Double, String, Vector2, Vector3, Quaternion, Colour,
    Enum, Ref, Template, List, Map, Record,
};

const char* FieldKindName(FieldKind kind);

enum class RefKind : std::uint8_t { Object, Transform, Component, Asset };

struct FieldRef;

// Type-erased operations on a described value; one static table per C++ type.
struct FieldOps {
    // Enum
    std::span<const EnumMember> (*members)() = nullptr;
    std::int64_t (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, std::int64_t) = nullptr;
    // Ref
    RefKind refKind = RefKind::Object;
    const std::type_info* refType = nullptr;
    bool (*accepts)(Object*) = nullptr;
    // List
    std::size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;
    FieldRef (*element)(void*, std::size_t) = nullptr;
    // Map (string keys, in key order)
    std::vector<std::string> (*keys)(const void*) = nullptr;
    FieldRef (*entry)(void*, const std::string&) = nullptr;
    void (*clear)(void*) = nullptr;
    // Record
    void (*describe)(void*, Schema&) = nullptr;
};

// A reference to one described value: its kind, its address and the operations for its C++ type.
struct FieldRef {
    FieldKind kind;
    void* ptr;
    const FieldOps* ops = nullptr;
    bool secret = false;  ///< read from files like any field, never written out in the clear
    bool state = false;   ///< run-time state: dumped, never read from files, not taken by a copy
    float min = -std::numeric_limits<float>::infinity();  ///< Float fields: files must keep within [min, max]
    float max = std::numeric_limits<float>::infinity();

    template <class T>
    T& As() const { return *static_cast<T*>(ptr); }
    // For Ref fields: the handle stored in the Ref.
    Handle GetRef() const { return *static_cast<const Handle*>(ptr); }
    void SetRef(Handle h) const { *static_cast<Handle*>(ptr) = h; }
};

template <class T>
FieldRef MakeFieldRef(T& value);

enum class ArgKind : std::uint8_t { None, Float, Int, String, Vector3, Bool, Vector2 };

const char* ArgKindName(ArgKind kind);

// The one argument of a message sent by name: `kind` says which member holds it. Kept small, since
// every send builds one.
struct MessageArg {
    ArgKind kind = ArgKind::None;
    union {
        Vec3 v{};
        float f;
        int i;
        bool b;
        Vec2 v2;
        const std::string* s;
    };
};

using MethodThunk = std::function<void(Component&)>;
// The call a message receiver is reached by: a plain function and the small, trivially copyable
// callable it runs (a lambda holding a member-function pointer), stored in place. Sending by name
// goes through it on every call, so it costs one indirect call where std::function costs two.
class MessageThunk {
public:
    MessageThunk() = default;
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, MessageThunk> && sizeof(F) <= 2 * sizeof(void*) &&
                 alignof(F) <= alignof(void*) && std::is_trivially_copyable_v<F> &&
                 std::is_invocable_v<const F&, Component&, const MessageArg&>)
    MessageThunk(F f)
        : call_([](const void* self, Component& c, const MessageArg& arg) { (*static_cast<const F*>(self))(c, arg); }) {
        ::new (static_cast<void*>(storage_)) F(f);
    }
    void operator()(Component& c, const MessageArg& arg) const { call_(storage_, c, arg); }
    explicit operator bool() const { return call_ != nullptr; }

private:
    alignas(void*) unsigned char storage_[2 * sizeof(void*)]{};
    void (*call_)(const void*, Component&, const MessageArg&) = nullptr;
};
using RoutineThunk = std::function<Routine(Component&)>;

template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<D, Vec3>) return ArgKind::Vector3;
    else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, Vec2>) return ArgKind::Vector2;
    else static_assert(sizeof(A) == 0, "messages carry no argument, a float, an int, a string, a bool, a Vec2 or a Vec3");
}

template <class A>
decltype(auto) ArgValue(const MessageArg& arg) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, float>) return arg.f;
    else if constexpr (std::is_same_v<D, int>) return arg.i;
    else if constexpr (std::is_same_v<D, std::string>) return static_cast<const std::string&>(*arg.s);
    else if constexpr (std::is_same_v<D, bool>) return arg.b;
    else if constexpr (std::is_same_v<D, Vec2>) return static_cast<const Vec2&>(arg.v2);
    else return static_cast<const Vec3&>(arg.v);
}

// What a name that a component reaches at run time must name. The content check resolves each
// declared name against the loaded content; nothing else looks at these declarations.
enum class ReachKind : std::uint8_t {
    Clip,       ///< a clip of a clip player
    State,      ///< a state of an animation controller's controller file
    Tag,        ///< a tag that some object carries
    Method,     ///< a Method of this component, for a delayed call
    Routine,    ///< a Routine of this component
    Message,    ///< a Message that some registered component type answers, with that argument
    Scene,      ///< a scene of the build list
    Operation,  ///< a Method or Message of the component a Ref points at (a designer's event call)
};

// Where reached names come from: a string field or a list of strings of the describing component or
// record, named as in the files ({"clip", clip}), or a constant in code ("Player"). The values are
// read when the check runs, after the file's fields are set. Empty names are not reached.
struct NameSource {
    const char* field = nullptr;  ///< nullptr for a constant
    const std::string* one = nullptr;
    const std::vector<std::string>* list = nullptr;
    const char* constant = nullptr;

    NameSource(const char* name) : constant(name) {}
    NameSource(const char* fieldName, const std::string& value) : field(fieldName), one(&value) {}
    NameSource(const char* fieldName, const std::vector<std::string>& values) : field(fieldName), list(&values) {}
};

// One declaration of reached names.
struct Reach {
    ReachKind kind;
    NameSource names;
    Handle on{};                  ///< Clip, State, Operation: the target a Ref field holds
    bool hasOn = false;           ///< false: this component's own object (and, for clips, its descendants)
    ArgKind arg = ArgKind::None;  ///< Message: the argument sent with it; Operation: the argument it is called with
};

// The names a component answers for reached names of one kind (a clip player its clips, a controller
// its states), listed into the vector when the check asks.
using OfferedNames = std::function<void(std::vector<std::string>&)>;

// The one description of a component, data asset or record. Describe(Schema&) lists fields in
// declaration order and the operations reachable by name; each Schema subclass does one generic job
// with it (decode a scene file, dump, copy a template, find an animated field, build the method table).
class Schema {
public:
    virtual ~Schema() = default;

    template <class T>
    void Field(const char* name, T& value) {
        VisitField(name, MakeFieldRef(value));
    }
    // A field that holds a secret (an API key): scene and asset files set it, dumps show "<secret>".
    void SecretField(const char* name, std::string& value) {
        FieldRef field = MakeFieldRef(value);
        field.secret = true;
        VisitField(name, field);
    }

    // A number that scene and template files must keep within [lo, hi] (a volume in [0, 1]).
    void Field(const char* name, float& value, float lo, float hi) {
        FieldRef field = MakeFieldRef(value);
        field.min = lo;
        field.max = hi;
        VisitField(name, field);
    }

    // Run-time state that dumps and tests may read: scene and template files cannot set it, and a
    // copied object starts from its type's own initial value rather than the original's.
    template <class T>
    void State(const char* name, T& value) {
        FieldRef field = MakeFieldRef(value);
        field.state = true;
        VisitField(name, field);
    }

    // An operation reachable by a delayed call.
    template <class C>
    void Method(const char* name, void (C::*method)()) {
        VisitMethod(name, [method](Component& c) { (static_cast<C&>(c).*method)(); });
    }

    // An operation reachable by message, with no argument or one typed argument.
    template <class C>
    void Message(const char* name, void (C::*method)()) {
        VisitMessage(name, ArgKind::None, [method](Component& c, const MessageArg&) { (static_cast<C&>(c).*method)(); });
    }
    template <class C, class A>
    void Message(const char* name, void (C::*method)(A)) {
        VisitMessage(name, ArgKindOf<A>(), [method](Component& c, const MessageArg& arg) {
            (static_cast<C&>(c).*method)(ArgValue<A>(arg));
        });
    }

    // A routine that can be started and stopped by name.
    template <class C>
    void Routine(const char* name, gloam::Routine (C::*routine)()) {
        VisitRoutine(name, [routine](Component& c) { return (static_cast<C&>(c).*routine)(); });
    }

    // Names reached at run time, declared for the content check; every other walk ignores them.
    // A clip of the clip player on this object or one of its descendants, or on what `on` points at.
    void ReachesClip(NameSource names) { VisitReach({ReachKind::Clip, names}); }
    template <class T>
    void ReachesClip(NameSource names, const Ref<T>& on) { VisitReach({ReachKind::Clip, names, on.GetHandle(), true}); }
    // A state of the animation controller on this object, or on what `on` points at.
    void ReachesState(NameSource names) { VisitReach({ReachKind::State, names}); }
    template <class T>
    void ReachesState(NameSource names, const Ref<T>& on) { VisitReach({ReachKind::State, names, on.GetHandle(), true}); }
    void ReachesTag(NameSource names) { VisitReach({ReachKind::Tag, names}); }
    void ReachesMethod(NameSource names) { VisitReach({ReachKind::Method, names}); }
    void ReachesRoutine(NameSource names) { VisitReach({ReachKind::Routine, names}); }
    void ReachesMessage(NameSource names, ArgKind arg = ArgKind::None) {
        VisitReach({ReachKind::Message, names, {}, false, arg});
    }
    void ReachesScene(NameSource names) { VisitReach({ReachKind::Scene, names}); }
    template <class T>
    void ReachesOperation(NameSource names, const Ref<T>& on, ArgKind arg = ArgKind::None) {
        VisitReach({ReachKind::Operation, names, on.GetHandle(), true, arg});
    }
    // In an event's Describe: the argument its designer's calls are made with. Operations reached in
    // the records it describes (its calls) are reached with that argument.
    void EventArgument(ArgKind arg) { VisitEventArgument(arg); }
    // The names this component answers for reached names of `kind` (Clip or State).
    void Offers(ReachKind kind, OfferedNames names) { VisitOffer(kind, names); }

protected:
    virtual void VisitField(const char* name, FieldRef field) = 0;
    virtual void VisitMethod(const char*, MethodThunk) {}
    virtual void VisitMessage(const char*, ArgKind, MessageThunk) {}
    virtual void VisitRoutine(const char*, RoutineThunk) {}
    virtual void VisitReach(const Reach&) {}
    virtual void VisitOffer(ReachKind, const OfferedNames&) {}
    virtual void VisitEventArgument(ArgKind) {}
};

// A Schema that only collects the fields, in order; the base of most generic walks.
class FieldList : public Schema {
public:
    struct Entry {
        const char* name;
        FieldRef field;
    };
    std::vector<Entry> entries;

protected:
    void VisitField(const char* name, FieldRef field) override { entries.push_back({name, field}); }
};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};

template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {
    using Value = T;
};

template <class T>
constexpr RefKind RefKindOf() {
    if constexpr (std::is_base_of_v<Transform, T>) return RefKind::Transform;
    else if constexpr (std::is_base_of_v<Component, T>) return RefKind::Component;
    else if constexpr (std::is_base_of_v<DataAsset, T>) return RefKind::Asset;
    else return RefKind::Object;
}

template <class T>
const FieldOps* OpsFor() {
    if constexpr (std::is_enum_v<T>) {
        static_assert(DescribedEnum<T>, "describe the enumeration's members with EnumMembers(E)");
        static const FieldOps ops = [] {
            FieldOps o;
            o.members = [] { return std::span<const EnumMember>(EnumMembers(T{})); };
            o.getEnum = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); };
            o.setEnum = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
            return o;
        }();
        return &ops;
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        static_assert(sizeof(T) == sizeof(Handle), "a Ref is exactly its handle");
        static const FieldOps ops = [] {
            FieldOps o;
            o.refKind = RefKindOf<Target>();
            o.refType = &typeid(Target);
            o.accepts = [](Object* obj) { return dynamic_cast<Target*>(obj) != nullptr; };
            return o;
        }();
        return &ops;
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        static const FieldOps ops = [] {
            FieldOps o;
            o.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
            o.resize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
            o.element = [](void* p, std::size_t i) { return MakeFieldRef<E>((*static_cast<T*>(p))[i]); };
            return o;
        }();
        return &ops;
    } else if constexpr (IsStringMap<T>::value) {
        using V = typename IsStringMap<T>::Value;
        static const FieldOps ops = [] {
            FieldOps o;
            o.keys = [](const void* p) {
                std::vector<std::string> keys;
                for (const auto& kv : *static_cast<const T*>(p)) keys.push_back(kv.first);
                return keys;
            };
            o.entry = [](void* p, const std::string& key) { return MakeFieldRef<V>((*static_cast<T*>(p))[key]); };
            o.clear = [](void* p) { static_cast<T*>(p)->clear(); };
            return o;
        }();
        return &ops;
    } else if constexpr (DescribedRecord<T>) {
        static const FieldOps ops = [] {
            FieldOps o;
            o.describe = [](void* p, Schema& s) { static_cast<T*>(p)->Describe(s); };
            return o;
        }();
        return &ops;
    } else {
        return nullptr;
    }
}

}  // namespace detail

template <class T>
FieldRef MakeFieldRef(T& value) {
    void* p = &value;
    if constexpr (std::is_same_v<T, bool>) return {FieldKind::Bool, p};
    else if constexpr (std::is_same_v<T, std::int32_t>) return {FieldKind::Int32, p};
    else if constexpr (std::is_same_v<T, std::int64_t>) return {FieldKind::Int64, p};
    else if constexpr (std::is_same_v<T, float>) return {FieldKind::Float, p};
    else if constexpr (std::is_same_v<T, double>) return {FieldKind::Double, p};
    else if constexpr (std::is_same_v<T, std::string>) return {FieldKind::String, p};
    else if constexpr (std::is_same_v<T, Vec2>) return {FieldKind::Vector2, p};
    else if constexpr (std::is_same_v<T, Vec3>) return {FieldKind::Vector3, p};
    else if constexpr (std::is_same_v<T, Quat>) return {FieldKind::Quaternion, p};
    else if constexpr (std::is_same_v<T, Color>) return {FieldKind::Colour, p};
    else if constexpr (std::is_same_v<T, TemplateRef>) return {FieldKind::Template, p};
    else if constexpr (std::is_enum_v<T>) return {FieldKind::Enum, p, detail::OpsFor<T>()};
    else if constexpr (detail::IsRef<T>::value) return {FieldKind::Ref, p, detail::OpsFor<T>()};
    else if constexpr (detail::IsVector<T>::value) return {FieldKind::List, p, detail::OpsFor<T>()};
    else if constexpr (detail::IsStringMap<T>::value) return {FieldKind::Map, p, detail::OpsFor<T>()};
    else if constexpr (DescribedRecord<T>) return {FieldKind::Record, p, detail::OpsFor<T>()};
    else static_assert(sizeof(T) == 0, "this type cannot be described");
}

// Finds a described field by a dotted path ("params.speed", "points.2") in what `describe` lists;
// false when no such field exists. The FieldRef stays valid while the described object lives
// (and, for list elements, until the list is resized).
bool FindFieldByPath(const std::function<void(Schema&)>& describe, std::string_view path, FieldRef& out);

}  // namespace gloam
