#pragma once

#include "engine/core/component.h"
#include "engine/input/input.h"
#include "game/framework/Modules/Scriptable/event_channels.h"
#include "game/framework/Modules/Scriptable/scriptable_variables.h"

namespace CorvaneFramework {

// Keeps the shared flag that says whether the pointer should be hidden: a key toggles it, and a
// pause change or the show-cursor channel shows the pointer again. Whoever listens to the flag
// shows or hides the pointer itself.
class UICursorHider : public gloam::Component {
public:
    gloam::Ref<VoidEventChannel> showCursorEvent;  ///< may be empty
    gloam::Ref<BoolVariable> isCursorHided;        ///< may be empty: nothing is kept
    gloam::Ref<BoolVariable> isGamePaused;         ///< may be empty
    gloam::Key showCursorKey = gloam::Key::None;   ///< None: no key toggles the flag

    void Describe(gloam::Schema& s) override;
    // On creation rather than when enabled: a disabled hider still shows the pointer on pause.
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

    void ShowCursor();
    void HideCursor();

private:
    gloam::Ref<BoolVariable> pausedListenedTo_;
    gloam::Ref<VoidEventChannel> channelListenedTo_;
    gloam::CallbackList<>::Id pausedListener_ = 0;
    VoidEventChannel::ListenerId channelListener_ = 0;
};

}  // namespace CorvaneFramework
