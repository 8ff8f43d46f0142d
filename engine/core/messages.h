#pragma once

#include <string>
#include <string_view>

#include "engine/core/describe.h"
#include "engine/core/math.h"

namespace gloam {

class SceneObject;

// Whether a message must find at least one receiver; a required message with none logs an error.
enum class Require { None, Receiver };

// The argument of a message: none, a float, an int, a string, a bool, a 2-vector or a 3-vector. Receivers answer only
// a message whose argument has the type they registered. One is built at every send, so a value
// costs two stores; only a string payload holds a std::string, which its argument points at.
class MessagePayload {
public:
    MessagePayload() {}
    MessagePayload(float f) { arg_.kind = ArgKind::Float; arg_.f = f; }
    MessagePayload(double d) : MessagePayload(static_cast<float>(d)) {}
    MessagePayload(int i) { arg_.kind = ArgKind::Int; arg_.i = i; }
    MessagePayload(std::string s) { HoldText(std::move(s)); }
    MessagePayload(const char* s) : MessagePayload(std::string(s)) {}
    MessagePayload(Vec3 v) { arg_.kind = ArgKind::Vector3; arg_.v = v; }
    MessagePayload(bool b) { arg_.kind = ArgKind::Bool; arg_.b = b; }
    MessagePayload(Vec2 v) { arg_.kind = ArgKind::Vector2; arg_.v2 = v; }

    MessagePayload(const MessagePayload& other) { CopyFrom(other); }
    MessagePayload(MessagePayload&& other) noexcept { MoveFrom(other); }
    MessagePayload& operator=(const MessagePayload& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    MessagePayload& operator=(MessagePayload&& other) noexcept {
        if (this != &other) {
            Clear();
            MoveFrom(other);
        }
        return *this;
    }
    ~MessagePayload() {
        if (HoldsText()) text_.~basic_string();
    }

    const MessageArg& Arg() const { return arg_; }

private:
    bool HoldsText() const { return arg_.kind == ArgKind::String; }
    // The argument of a string payload points at this payload's own text, copies included.
    void HoldText(std::string s) {
        ::new (static_cast<void*>(&text_)) std::string(std::move(s));
        arg_.kind = ArgKind::String;
        arg_.s = &text_;
    }
    void CopyFrom(const MessagePayload& other) {
        if (other.HoldsText()) HoldText(other.text_);
        else arg_ = other.arg_;
    }
    void MoveFrom(MessagePayload& other) noexcept {
        if (other.HoldsText()) HoldText(std::move(other.text_));
        else arg_ = other.arg_;
    }
    void Clear() noexcept {
        if (HoldsText()) text_.~basic_string();
        arg_ = MessageArg{};
    }

    MessageArg arg_;
    union {
        std::string text_;  ///< constructed only while arg_.kind is String
    };
};

// A message name interned once. Code that sends the same message often keeps one (a static or a
// member) so that each send is a look-up of its id in the receivers' tables, without hashing text:
//     static const MessageName kGotHit("GotHit");
//     SendMessage(target, kGotHit, 25.0f);
class MessageName {
public:
    explicit MessageName(std::string_view name);
    int Id() const { return id_; }
    const std::string& Text() const;

private:
    int id_;
};

// Calls the operation registered under `name` on every component of `target` (enabled or not)
// whose argument type matches. An inactive target receives nothing. Returns the number of calls.
int SendMessage(SceneObject& target, std::string_view name, const MessagePayload& arg = {},
                Require require = Require::None);
inline int SendMessage(SceneObject& target, std::string_view name, Require require) {
    return SendMessage(target, name, MessagePayload{}, require);
}
// The same on `target` and all its active descendants.
int BroadcastMessage(SceneObject& target, std::string_view name, const MessagePayload& arg = {},
                     Require require = Require::None);
inline int BroadcastMessage(SceneObject& target, std::string_view name, Require require) {
    return BroadcastMessage(target, name, MessagePayload{}, require);
}
// The same on `target` and each of its ancestors.
int SendMessageUpwards(SceneObject& target, std::string_view name, const MessagePayload& arg = {},
                       Require require = Require::None);
inline int SendMessageUpwards(SceneObject& target, std::string_view name, Require require) {
    return SendMessageUpwards(target, name, MessagePayload{}, require);
}

// The same three, by a name interned beforehand.
int SendMessage(SceneObject& target, const MessageName& name, const MessagePayload& arg = {},
                Require require = Require::None);
inline int SendMessage(SceneObject& target, const MessageName& name, Require require) {
    return SendMessage(target, name, MessagePayload{}, require);
}
int BroadcastMessage(SceneObject& target, const MessageName& name, const MessagePayload& arg = {},
                     Require require = Require::None);
inline int BroadcastMessage(SceneObject& target, const MessageName& name, Require require) {
    return BroadcastMessage(target, name, MessagePayload{}, require);
}
int SendMessageUpwards(SceneObject& target, const MessageName& name, const MessagePayload& arg = {},
                       Require require = Require::None);
inline int SendMessageUpwards(SceneObject& target, const MessageName& name, Require require) {
    return SendMessageUpwards(target, name, MessagePayload{}, require);
}

}  // namespace gloam
