/*
 * Resolves dotted paths such as "points.2" to a reference to the live value, and puts field and
 * argument kinds into words. FindFieldByPath hands the path to FindIn, which lists the fields of
 * one description and matches the first segment. Descend then consumes the rest through the
 * type-erased operations, going back to FindIn whenever it meets a record. The output reference is
 * written only on success, so a failed lookup leaves it as it was.
 */
#include "engine/core/describe.h"

#include <charconv>
#include <cstring>

namespace gloam {

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "a boolean";
        case FieldKind::Int32: return "a 32-bit integer";
        case FieldKind::Int64: return "a 64-bit integer";
        case FieldKind::Float: return "a number";
        case FieldKind::Double: return "a number";
        case FieldKind::String: return "a string";
        case FieldKind::Vector2: return "an array of 2 numbers";
        case FieldKind::Vector3: return "an array of 3 numbers";
        case FieldKind::Quaternion: return "an array of 4 numbers (x, y, z, w) or 3 Euler angles";
        case FieldKind::Colour: return "an array of 3 or 4 numbers or \"#rrggbb\"";
        case FieldKind::Enum: return "a member name";
        case FieldKind::Ref: return "a reference";
        case FieldKind::Template: return "a template name";
        case FieldKind::List: return "an array";
        case FieldKind::Map: return "an object";
        case FieldKind::Record: return "an object";
    }
    // Reached only by a value cast from outside the enumeration, since each enumerator returns
    // above.
    return "?";
}

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Float: return "float";
        case ArgKind::Int: return "int";
        case ArgKind::String: return "string";
        case ArgKind::Vector3: return "Vec3";
        case ArgKind::Bool: return "bool";
        case ArgKind::Vector2: return "Vec2";
    }
    return "?";
}

namespace {

bool Descend(FieldRef current, std::string_view rest, FieldRef& out);

bool FindIn(const std::function<void(Schema&)>& describe, std::string_view path, FieldRef& out) {
    const std::size_t dot = path.find('.');
    const std::string_view head = path.substr(0, dot);
    // For "params.speed" the head is "params" and the rest "speed"; without a dot the head is the
    // whole path.
    const std::string_view rest = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    FieldList list;
    describe(list);
    for (const auto& e : list.entries) {
        if (head != e.name) continue;
        if (dot == std::string_view::npos) {
            out = e.field;
            return true;
        }
        // The first field with a matching name decides the result; later entries are not tried if
        // the descent fails.
        return Descend(e.field, rest, out);
    }
    return false;
}

bool Descend(FieldRef current, std::string_view rest, FieldRef& out) {
    const std::size_t dot = rest.find('.');
    const std::string_view head = rest.substr(0, dot);
    const std::string_view tail = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    FieldRef next;
    switch (current.kind) {
        case FieldKind::Record:
            // A record gets the whole of rest, not tail, because FindIn splits off the field name
            // itself.
            return FindIn([&](Schema& s) { current.ops->describe(current.ptr, s); }, rest, out);
        case FieldKind::List: {
            std::size_t index = 0;
            auto [p, ec] = std::from_chars(head.data(), head.data() + head.size(), index);
            // The number must fill the segment, so "2x", "-1" and an empty segment all fail.
            if (ec != std::errc() || p != head.data() + head.size()) return false;
            if (index >= current.ops->size(current.ptr)) return false;
            next = current.ops->element(current.ptr, index);
            break;
        }
        case FieldKind::Map: {
            const std::string key(head);
            bool present = false;
            // Looking the key up first keeps a search from changing the map: entry indexes with
            // operator[], which would insert a missing key.
            for (const auto& k : current.ops->keys(current.ptr)) present = present || k == key;
            if (!present) return false;
            next = current.ops->entry(current.ptr, key);
            break;
        }
        default:
            // Other kinds have nothing inside them, so a path that goes on past one fails.
            return false;
    }
    if (dot == std::string_view::npos) {
        out = next;
        return true;
    }
    return Descend(next, tail, out);
}

}  // namespace

bool FindFieldByPath(const std::function<void(Schema&)>& describe, std::string_view path, FieldRef& out) {
    if (path.empty()) return false;
    return FindIn(describe, path, out);
}

}  // namespace gloam
