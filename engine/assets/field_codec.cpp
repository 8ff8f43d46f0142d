/*
 * Converts described fields to and from JSON. In both directions an object's describe function
 * fills a FieldList with references to its live fields, and the field's kind then selects the JSON
 * form; lists, maps and records recurse. Decoding checks each value before storing it and throws a
 * ContentError that names the file position and field path. References pass through a RefResolver
 * when read and a RefWriter when written, so the same code serves different id schemes. The two
 * switches over FieldKind must stay in step, since what one writes the other has to accept.
 */
#include "engine/assets/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/core/world.h"

namespace gloam {

namespace {

// A number, or one of the words a dump writes for values JSON has no number for.
std::optional<double> NumberOf(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) return std::nullopt;
    const std::string& word = v.get_ref<const std::string&>();
    if (word == "Infinity") return std::numeric_limits<double>::infinity();
    if (word == "-Infinity") return -std::numeric_limits<double>::infinity();
    if (word == "NaN") return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

// Dereferences the optional unchecked, so a caller must first have passed the value through
// NumberOf or IsNumberArray.
float FloatOf(const Json& v) { return static_cast<float>(*NumberOf(v)); }

// Elements may also be the words NumberOf knows, so [0, "Infinity", 0] counts as three numbers.
bool IsNumberArray(const Json& v, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (const auto& e : v)
        if (!NumberOf(e)) return false;
    return true;
}

// Whether a number, or every number of an array, stays finite as a float (1e39 does not).
bool FitsFloat(const Json& v) {
    // Only true JSON numbers are tested. The word "Infinity" is a string and passes, which is how
    // a file can ask for infinity on purpose.
    if (v.is_number()) return std::isfinite(static_cast<float>(v.get<double>()));
    if (!v.is_array()) return true;
    for (const auto& e : v)
        if (e.is_number() && !FitsFloat(e)) return false;
    return true;
}

// Takes "#rrggbb" or "#rrggbbaa" and scales each byte to 0..1: "#ff8000" gives 1, 128/255 (about
// 0.502) and 0. `out` is written only once every part has parsed, so a failure leaves it as it
// was.
bool ParseHexColour(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    auto byte = [&](std::size_t at, float& dst) {
        unsigned value = 0;
        auto [p, ec] = std::from_chars(s.data() + at, s.data() + at + 2, value, 16);
        // from_chars succeeds on a partial match: "1g" yields 1 and stops one character early.
        // Comparing the end pointer is what rejects it.
        if (ec != std::errc() || p != s.data() + at + 2) return false;
        dst = static_cast<float>(value) / 255.0f;
        return true;
    };
    Color c;
    if (!byte(1, c.r) || !byte(3, c.g) || !byte(5, c.b)) return false;
    // With seven characters this is skipped and alpha keeps the value a default Color has.
    if (s.size() == 9 && !byte(7, c.a)) return false;
    out = c;
    return true;
}

// Gives the registered name of the type a reference field declares, for the "is not a" messages.
std::string RefTypeName(const FieldOps& ops) {
    const TypeInfo& info = TypeRegistry::Global().InfoFor(*ops.refType);
    return info.name;
}

}  // namespace

// The value must be non-finite: only NaN and the sign are examined, so a finite 5 would come out
// as "Infinity".
Json NonFiniteJson(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

// Goes through decimal text because widening 0.1f directly gives a double that prints as
// 0.10000000149011612. to_chars produces the shortest text, "0.1", and strtod returns the double
// nearest to that, which prints as 0.1 and narrows back to the same float.
Json FloatJson(float value) {
    if (!std::isfinite(value)) return NonFiniteJson(value);
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

namespace {

// Only a bounded field refuses NaN; an unbounded one takes whatever the file says.
bool FloatBounded(const FieldRef& f) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return f.min != -inf || f.max != inf;
}
// Both ends are inclusive. Every comparison with NaN is false, so NaN is out of bounds; "Infinity"
// still passes when max is infinite.
bool InBounds(float x, const FieldRef& f) { return x >= f.min && x <= f.max; }

}  // namespace

// Builds position, context, path and problem in that order. It never returns, which the callers
// rely on: the code after a failed check assumes the check held.
void FieldDecoder::Fail(const std::string& pointer, const std::string& path, const std::string& problem) const {
    throw ContentError(doc_.Where(pointer) + context_ + path + ": " + problem);
}

// Writes straight into the fields the describe function exposes, one at a time. When a later field
// throws, those already handled keep their new values, so a caller that catches the error holds a
// partly filled object.
void FieldDecoder::Decode(const Json& fields, const std::string& pointer, const std::function<void(Schema&)>& describe,
                          const std::string& path) {
    if (!fields.is_object()) Fail(pointer, path, "expected an object of fields");
    FieldList list;
    describe(list);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldList::Entry* entry = nullptr;
        // The first entry with a matching name wins.
        for (const auto& e : list.entries)
            if (it.key() == e.name) {
                entry = &e;
                break;
            }
        const std::string childPointer = PointerChild(pointer, it.key());
        if (!entry) Fail(childPointer, path + "." + it.key(), "no such field");
        // A described field can be real and still refused: state fields exist for dumps and
        // running code, and a file naming one is an error, not ignored.
        if (entry->field.state) Fail(childPointer, path + "." + it.key(), "run-time state, not set from files");
        DecodeValue(it.value(), childPointer, entry->field, path + "." + it.key());
    }
}

void FieldDecoder::DecodeValue(const Json& v, const std::string& pointer, FieldRef f, const std::string& path) {
    // A number written too large for a float is a mistake in the file; infinity itself is written as "Infinity".
    const bool floats = f.kind == FieldKind::Float || f.kind == FieldKind::Vector2 || f.kind == FieldKind::Vector3 ||
                        f.kind == FieldKind::Quaternion || f.kind == FieldKind::Colour;
    // Done before the kind is checked, so that 1e39 is reported as too large instead of being
    // narrowed to infinity by FloatOf. Double fields are left out and keep such a value.
    if (floats && !FitsFloat(v)) Fail(pointer, path, "the number does not fit in a float");
    switch (f.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) Fail(pointer, path, "expected true or false");
            f.As<bool>() = v.get<bool>();
            return;
        case FieldKind::Int32:
            if (!v.is_number_integer()) Fail(pointer, path, "expected an integer");
            // The parser stores non-negative integers as unsigned, so those are compared as
            // unsigned. Read as signed, 18446744073709551615 would wrap to -1 and pass the range
            // test.
            if (v.is_number_unsigned() ? v.get<std::uint64_t>() > 2147483647u
                                       : (v.get<std::int64_t>() < -2147483648LL || v.get<std::int64_t>() > 2147483647LL))
                Fail(pointer, path, "the integer does not fit in 32 bits");
            f.As<std::int32_t>() = static_cast<std::int32_t>(v.get<std::int64_t>());
            return;
        case FieldKind::Int64:
            if (!v.is_number_integer()) Fail(pointer, path, "expected an integer");
            // Only the unsigned form can exceed the range here: 9223372036854775808 is refused
            // instead of wrapping to a negative number. Integers that fit neither 64-bit form are
            // parsed as floating point and fail the check above.
            if (v.is_number_unsigned() && v.get<std::uint64_t>() > 9223372036854775807ull)
                Fail(pointer, path, "the integer does not fit in 64 bits");
            f.As<std::int64_t>() = v.get<std::int64_t>();
            return;
        case FieldKind::Float:
            if (!NumberOf(v)) Fail(pointer, path, "expected a number");
            // The bounds are applied to the narrowed float, the value that is stored, and not to
            // the double from the file.
            if (FloatBounded(f) && !InBounds(FloatOf(v), f))
                Fail(pointer, path, "expected a number from " + FloatJson(f.min).dump() + " to " + FloatJson(f.max).dump());
            f.As<float>() = FloatOf(v);
            return;
        case FieldKind::Double:
            if (!NumberOf(v)) Fail(pointer, path, "expected a number");
            f.As<double>() = *NumberOf(v);
            return;
        case FieldKind::String:
            if (!v.is_string()) Fail(pointer, path, "expected a string");
            f.As<std::string>() = v.get<std::string>();
            return;
        case FieldKind::Vector2:
            if (!IsNumberArray(v, 2)) Fail(pointer, path, "expected an array of 2 numbers");
            f.As<Vec2>() = {FloatOf(v[0]), FloatOf(v[1])};
            return;
        case FieldKind::Vector3:
            if (!IsNumberArray(v, 3)) Fail(pointer, path, "expected an array of 3 numbers");
            f.As<Vec3>() = {FloatOf(v[0]), FloatOf(v[1]), FloatOf(v[2])};
            return;
        case FieldKind::Quaternion:
            if (IsNumberArray(v, 4)) {
                // Files hold x, y, z, w but the constructor wants w first, hence v[3] in front. A
                // rotation of another length is scaled to unit length: [0, 0, 0, 2] has length 2
                // and is stored as [0, 0, 0, 1].
                const Quat q(FloatOf(v[3]), FloatOf(v[0]), FloatOf(v[1]), FloatOf(v[2]));
                // In double precision, so that large components cannot overflow the length.
                const double length = std::sqrt(glm::dot(glm::dquat(q), glm::dquat(q)));
                // Dividing by a length this close to zero would give a meaningless rotation, so it
                // is refused before the normalising below.
                if (length < 1e-6) Fail(pointer, path, "a rotation cannot be all zeros");
                // Normalising a quaternion that is already unit length can move its last bit, so a
                // dumped or copied rotation is kept as written and reads back exactly.
                f.As<Quat>() = std::abs(length - 1.0) <= 1e-6 ? q : Quat(glm::dquat(q) / length);
            } else if (IsNumberArray(v, 3)) {
                // The array's length alone tells the two forms apart: three numbers are Euler
                // angles, four are a quaternion.
                f.As<Quat>() = Euler({FloatOf(v[0]), FloatOf(v[1]), FloatOf(v[2])});
            } else {
                Fail(pointer, path, "expected [x, y, z, w] or Euler angles [x, y, z] in degrees");
            }
            return;
        case FieldKind::Colour: {
            Color c;
            // Three numbers get an alpha of 1. Components are not clamped, so values above 1 are
            // kept. Only a value that is no such array is tried as a hex string.
            if (IsNumberArray(v, 4) || IsNumberArray(v, 3)) {
                c = {FloatOf(v[0]), FloatOf(v[1]), FloatOf(v[2]), v.size() == 4 ? FloatOf(v[3]) : 1.0f};
            } else if (!v.is_string() || !ParseHexColour(v.get<std::string>(), c)) {
                Fail(pointer, path, "expected [r, g, b], [r, g, b, a] or \"#rrggbb\"");
            }
            f.As<Color>() = c;
            return;
        }
        case FieldKind::Enum: {
            if (!v.is_string()) Fail(pointer, path, "expected a member name");
            const std::string name = v.get<std::string>();
            // Collects the names passed over so far. It is read only when none matched, and by
            // then it lists every member, as in "Open, Closed".
            std::string known;
            for (const EnumMember& m : f.ops->members()) {
                if (name == m.name) {
                    f.ops->setEnum(f.ptr, m.value);
                    return;
                }
                known += known.empty() ? m.name : std::string(", ") + m.name;
            }
            Fail(pointer, path, "\"" + name + "\" is not one of " + known);
        }
        case FieldKind::Ref:
            DecodeRef(v, pointer, f, path);
            return;
        case FieldKind::Template:
            // Null clears the reference, matching what EncodeValue writes for an empty one.
            if (v.is_null()) {
                f.As<TemplateRef>() = {};
                return;
            }
            if (!v.is_string()) Fail(pointer, path, "expected a template name");
            // Only the name is stored, but a missing template is reported here, where the file and
            // field are still known.
            if (!refs_.TemplateExists(v.get<std::string>()))
                Fail(pointer, path, "no template \"" + v.get<std::string>() + "\" in templates/");
            f.As<TemplateRef>() = {v.get<std::string>()};
            return;
        case FieldKind::List: {
            if (!v.is_array()) Fail(pointer, path, "expected an array");
            // Sized once before any element is decoded, so each index exists and the list does not
            // grow while elements are being filled. The file's length replaces the default one; an
            // empty array empties the list.
            f.ops->resize(f.ptr, v.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                DecodeValue(v[i], PointerChild(pointer, i), f.ops->element(f.ptr, i), path + "[" + std::to_string(i) + "]");
            return;
        }
        case FieldKind::Map: {
            if (!v.is_object()) Fail(pointer, path, "expected an object");
            // Without the clear, default entries would survive beside those of the file. It also
            // means entry() is called with keys the map does not hold yet and has to add them.
            f.ops->clear(f.ptr);
            for (auto it = v.begin(); it != v.end(); ++it)
                DecodeValue(it.value(), PointerChild(pointer, it.key()), f.ops->entry(f.ptr, it.key()),
                            path + "[\"" + it.key() + "\"]");
            return;
        }
        // Decodes as a nested set of fields, so unlike a list or map a record keeps the current
        // value of each field the file leaves out. The path grows by one name per level.
        case FieldKind::Record:
            Decode(v, pointer, [&](Schema& s) { f.ops->describe(f.ptr, s); }, path);
            return;
    }
}

// The object of {"object": id, ...}, or with "path" the descendant of it that the path names: the way
// a scene reaches into a template instance, whose own ids are the template's and not the scene's.
SceneObject* FieldDecoder::ResolveDescendant(const Json& v, const std::string& pointer, const std::string& path) {
    // `v` must be an object holding "object": the const operator[] may not be used with a missing
    // key. Both callers check this first.
    SceneObject* o = refs_.ResolveObject(v["object"]);
    if (!o) Fail(pointer, path, "no object has the id " + v["object"].dump());
    // Component references may omit the path, and then mean a component on the named object
    // itself.
    if (!v.contains("path")) return o;
    if (!v["path"].is_string()) Fail(pointer, path, "\"path\" must be a child path such as \"Camera/Lamp\"");
    Transform* child = o->GetTransform().Find(v["path"].get<std::string>());
    if (!child) Fail(pointer, path, "\"" + o->Name() + "\" has no child \"" + v["path"].get<std::string>() + "\"");
    return &child->Owner();
}

void FieldDecoder::DecodeRef(const Json& v, const std::string& pointer, FieldRef f, const std::string& path) {
    const FieldOps& ops = *f.ops;
    // Null is accepted for every kind of reference and stores an empty handle.
    if (v.is_null()) {
        f.SetRef({});
        return;
    }
    switch (ops.refKind) {
        case RefKind::Asset: {
            if (!v.is_string()) Fail(pointer, path, "expected the name of a data asset");
            DataAsset* asset = nullptr;
            // The resolver's error may point into the asset's own file. Rethrowing through Fail
            // puts the position of the referring field in front, so the message shows both who
            // asked and what went wrong.
            try {
                asset = refs_.ResolveAsset(v.get<std::string>());
            } catch (const ContentError& e) {
                Fail(pointer, path, e.what());
            }
            // The asset loaded, but its type must also suit the field; without this test a handle
            // to the wrong type would be stored and later cast unchecked by EncodeValue.
            if (!ops.accepts(asset))
                Fail(pointer, path, "the data asset \"" + v.get<std::string>() + "\" is a " + asset->TypeName() +
                                        ", not a " + RefTypeName(ops));
            f.SetRef(asset->GetHandle());
            return;
        }
        case RefKind::Object:
        case RefKind::Transform: {
            // An id, or {"object": id, "path": "Camera/Lamp"} for a descendant of that object: the way a
            // scene reaches an object inside a template instance, whose own ids are the template's.
            SceneObject* o = nullptr;
            // Exactly these two keys are allowed. A third key, or "object" without "path", falls
            // through to the error below instead of being partly ignored.
            if (v.is_object() && v.contains("object") && v.contains("path") && v.size() == 2) {
                o = ResolveDescendant(v, pointer, path);
            } else {
                if (!v.is_string() && !v.is_number_integer())
                    Fail(pointer, path, "expected an object id or {\"object\": id, \"path\": \"Child/Path\"}");
                o = refs_.ResolveObject(v);
                if (!o) Fail(pointer, path, "no object has the id " + v.dump());
            }
            // A transform is named in files by its object, so both kinds resolve an object first
            // and differ only in whose handle is stored.
            Object* target = ops.refKind == RefKind::Transform ? static_cast<Object*>(&o->GetTransform()) : o;
            f.SetRef(target->GetHandle());
            return;
        }
        case RefKind::Component: {
            if (!v.is_object() || !v.contains("object") || !v.contains("type") || !v["type"].is_string())
                Fail(pointer, path, "expected {\"object\": id, \"type\": \"ComponentType\"}");
            SceneObject* o = ResolveDescendant(v, pointer, path);
            const std::string type = v["type"].get<std::string>();
            // Counts only components of the named type, and 0, the default, is the first of them.
            std::int64_t index = 0;
            if (v.contains("index")) {
                if (!v["index"].is_number_integer()) Fail(pointer, path, "\"index\" must be an integer");
                index = v["index"].get<std::int64_t>();
            }
            for (const auto& c : o->Components()) {
                // The decrement runs only when the type matches, because || stops early. With
                // components Lamp, DoorUse, DoorUse and index 1, Lamp leaves the index alone, the
                // first DoorUse lowers it to 0 and is skipped, and the second is taken.
                if (c->TypeName() != type || index-- != 0) continue;
                // The name in the file picks the component; whether the field may hold it is a
                // separate question, so a wrong type gets its own message instead of "has no".
                if (!ops.accepts(c.get())) Fail(pointer, path, "a " + type + " is not a " + RefTypeName(ops));
                f.SetRef(c->GetHandle());
                return;
            }
            Fail(pointer, path, "\"" + o->Name() + "\" has no " + type + " component");
        }
    }
}

Json ComponentsJson(const SceneObject& object, RefWriter& refs) {
    Json components = Json::array();
    for (const auto& c : object.Components()) {
        // Describe is called through a non-const pointer even though the object is const here,
        // since it hands out references to the live fields. Encoding only reads them.
        Component* raw = c.get();
        components.push_back({{"type", c->TypeName()},
                              {"enabled", c->Enabled()},
                              {"fields", EncodeFields([raw](Schema& s) { raw->Describe(s); }, refs)}});
    }
    return components;
}

Json ComponentRefJson(const Component& component, RefWriter& refs) {
    Json j = Json::object();
    j["object"] = refs.ObjectId(component.Owner());
    j["type"] = component.TypeName();
    // Counts the earlier components of the same type on the owner, mirroring the search in
    // DecodeRef. The second DoorUse gets index 1; the first gets no "index", which reads back as
    // 0.
    int index = 0;
    for (const auto& c : component.Owner().Components()) {
        if (c.get() == &component) break;
        if (c->TypeName() == component.TypeName()) ++index;
    }
    if (index > 0) j["index"] = index;
    return j;
}

Json EncodeValue(FieldRef f, RefWriter& refs) {
    switch (f.kind) {
        case FieldKind::Bool: return f.As<bool>();
        case FieldKind::Int32: return f.As<std::int32_t>();
        case FieldKind::Int64: return f.As<std::int64_t>();
        case FieldKind::Float: return FloatJson(f.As<float>());
        case FieldKind::Double: return std::isfinite(f.As<double>()) ? Json(f.As<double>()) : NonFiniteJson(f.As<double>());
        case FieldKind::String: return f.As<std::string>();
        case FieldKind::Vector2: {
            const Vec2 v = f.As<Vec2>();
            return Json::array({FloatJson(v.x), FloatJson(v.y)});
        }
        case FieldKind::Vector3: {
            const Vec3 v = f.As<Vec3>();
            return Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)});
        }
        case FieldKind::Quaternion: {
            const Quat q = f.As<Quat>();
            return Json::array({FloatJson(q.x), FloatJson(q.y), FloatJson(q.z), FloatJson(q.w)});
        }
        case FieldKind::Colour: {
            const Color c = f.As<Color>();
            return Json::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)});
        }
        case FieldKind::Enum: {
            const std::int64_t value = f.ops->getEnum(f.ptr);
            // If two members share a value, the first one's name is written. A value without a
            // member is written as its number.
            for (const EnumMember& m : f.ops->members())
                if (m.value == value) return m.name;
            return value;
        }
        case FieldKind::Ref: {
            // A handle that no longer finds an object is written as null, just like one that was
            // never set.
            Object* target = ObjectTable::Lookup(f.GetRef());
            if (!target) return nullptr;
            // The casts are unchecked: refKind has to agree with the real type of the target,
            // which DecodeRef ensures for references read from files by asking accepts() first.
            switch (f.ops->refKind) {
                case RefKind::Asset: return static_cast<DataAsset*>(target)->Name();
                case RefKind::Object: return refs.ObjectId(*static_cast<SceneObject*>(target));
                case RefKind::Transform: return refs.ObjectId(static_cast<Transform*>(target)->Owner());
                case RefKind::Component: return ComponentRefJson(*static_cast<Component*>(target), refs);
            }
            return nullptr;
        }
        case FieldKind::Template: {
            const TemplateRef& t = f.As<TemplateRef>();
            return t.Empty() ? Json(nullptr) : Json(t.name);
        }
        case FieldKind::List: {
            Json out = Json::array();
            const std::size_t n = f.ops->size(f.ptr);
            for (std::size_t i = 0; i < n; ++i) out.push_back(EncodeValue(f.ops->element(f.ptr, i), refs));
            return out;
        }
        case FieldKind::Map: {
            Json out = Json::object();
            for (const auto& key : f.ops->keys(f.ptr)) out[key] = EncodeValue(f.ops->entry(f.ptr, key), refs);
            return out;
        }
        case FieldKind::Record:
            return EncodeFields([&](Schema& s) { f.ops->describe(f.ptr, s); }, refs);
    }
    return nullptr;
}

// The reverse of Decode. Every described field is written, run-time state included, whether or not
// it differs from its default.
Json EncodeFields(const std::function<void(Schema&)>& describe, RefWriter& refs) {
    FieldList list;
    describe(list);
    Json out = Json::object();
    // The test comes first, so a masked secret's value is never encoded. The mask is the same text
    // for any value and any kind of field.
    for (const auto& e : list.entries)
        out[e.name] = e.field.secret && refs.HidesSecrets() ? Json(kSecretText) : EncodeValue(e.field, refs);
    return out;
}

}  // namespace gloam
