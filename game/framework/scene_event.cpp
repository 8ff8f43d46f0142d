#include "game/framework/scene_event.h"

#include "engine/core/messages.h"

namespace CorvaneFramework {

void SceneEvent::Invoke() const {
    // A copy: a call may change the component that owns this event.
    const std::vector<SceneEventCall> now = calls;
    for (const SceneEventCall& call : now)
        if (gloam::SceneObject* target = call.target.Get())
            gloam::SendMessage(*target, call.message, gloam::Require::Receiver);
    listeners.Raise();
}

}  // namespace CorvaneFramework
