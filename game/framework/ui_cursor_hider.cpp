/*
 * Drives one shared boolean from three inputs: a key read every frame, a change of the pause
 * variable and an event channel. The two subscriptions are made at creation and undone at
 * destruction, and each input ends in ShowCursor or HideCursor, which write the flag and nothing
 * else.
 */
#include "game/framework/ui_cursor_hider.h"

namespace CorvaneFramework {

void UICursorHider::Describe(gloam::Schema& s) {
    s.Field("showCursorEvent", showCursorEvent);
    s.Field("isCursorHided", isCursorHided);
    s.Field("isGamePaused", isGamePaused);
    s.Field("showCursorKey", showCursorKey);
    s.Method("ShowCursor", &UICursorHider::ShowCursor);
    s.Method("HideCursor", &UICursorHider::HideCursor);
}

void UICursorHider::OnCreate() {
    if (BoolVariable* paused = isGamePaused.Get()) {
        pausedListenedTo_ = paused;
        // The new value is not looked at, so resuming shows the pointer just as pausing does.
        pausedListener_ = paused->OnValueChanged.Add([this] { ShowCursor(); });
    }
    if (VoidEventChannel* channel = showCursorEvent.Get()) {
        channelListenedTo_ = channel;
        channelListener_ = channel->AddListener([this] { ShowCursor(); });
    }
}

void UICursorHider::OnFrame() {
    if (!gloam::Input::GetKeyDown(showCursorKey)) return;
    BoolVariable* hidden = isCursorHided.Get();
    if (hidden && hidden->Value()) ShowCursor();
    else HideCursor();
}

void UICursorHider::OnDestroy() {
    ShowCursor();
    // Removal goes through the remembered variable: isGamePaused may refer to another one by now,
    // and the id belongs to the list that issued it.
    if (BoolVariable* paused = pausedListenedTo_.Get()) paused->OnValueChanged.Remove(pausedListener_);
    if (VoidEventChannel* channel = channelListenedTo_.Get()) channel->RemoveListener(channelListener_);
    pausedListenedTo_ = nullptr;
    channelListenedTo_ = nullptr;
}

void UICursorHider::ShowCursor() {
    if (BoolVariable* hidden = isCursorHided.Get()) hidden->SetValue(false);
}

void UICursorHider::HideCursor() {
    if (BoolVariable* hidden = isCursorHided.Get()) hidden->SetValue(true);
}

}  // namespace CorvaneFramework
