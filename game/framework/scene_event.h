#pragma once

#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/describe.h"
#include "engine/core/scene_object.h"

namespace CorvaneFramework {

// One designer-wired call: the operation registered under `message` (no argument) on every component
// of `target`.
struct SceneEventCall {
    gloam::Ref<gloam::SceneObject> target;
    std::string message;

    void Describe(gloam::Schema& s) {
        s.Field("target", target);
        s.Field("message", message);
    }
};

// A scene event without arguments, as designers wire it in scene files:
//     "OnEvent": {"calls": [{"target": "door", "message": "Open"}]}
// Code adds listeners too. Invoking makes the calls in order, then the listeners; a call whose target
// is gone is skipped, and a message that finds no receiver logs an error naming it.
struct SceneEvent {
    std::vector<SceneEventCall> calls;
    gloam::CallbackList<> listeners;  ///< not authored

    void Describe(gloam::Schema& s) { s.Field("calls", calls); }
    bool Empty() const { return calls.empty() && listeners.Empty(); }
    void Invoke() const;
};

}  // namespace CorvaneFramework
