/*
 * Buffers key, pointer, touch, motion and scroll events as they are fed and turns them into state
 * that stays fixed between samples. SampleInput is the hand-over point: it first feeds the script
 * events that are due, then moves one pending change per button, and the gathered touches, motion
 * and scroll, into the fields that queries read. The static Input and Cursor functions look up the
 * current world's InputSystem on each call and fall back to neutral values when there is none.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace gloam {

namespace {

// Indexed by the enumerator's numeric value, so the order must match Key exactly; the assertion
// below compares only the lengths.
constexpr const char* kKeyNames[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Escape", "Return", "Tab", "Backspace", "Delete",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

}  // namespace

std::span<const EnumMember> EnumMembers(Key) {
    // Built once on the first call and never changed afterwards, so the returned span stays valid
    // for later callers.
    static const std::vector<EnumMember> members = [] {
        std::vector<EnumMember> m;
        for (std::size_t i = 0; i < std::size(kKeyNames); ++i) m.emplace_back(kKeyNames[i], static_cast<std::int64_t>(i));
        return m;
    }();
    return members;
}

const char* KeyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

Key KeyByName(std::string_view name) {
    // Starts at 1 because "None" gives the same result as a name that isn't found.
    for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return Key::None;
}

void SampledButton::Feed(bool down, Vec2 at) {
    // Compares with the newest known state, pending or shown, so repeats are dropped and the
    // queued changes always alternate, the first one differing from held.
    const bool latest = count_ > 0 ? pending_[count_ - 1] : held;
    if (down == latest) return;
    // With held false and [down, up] queued, another down leaves just [down]: the final state is
    // right, and the position of the first press is kept.
    if (count_ == pending_.size()) {
        // [a, b] and then a again: the tap in between folds into the first change.
        count_ = 1;
        return;
    }
    pending_[count_] = down;
    pendingAt_[count_] = at;
    ++count_;
}

std::optional<Vec2> SampledButton::Sample() {
    // Must run even when nothing is pending: this is what ends a press or release edge after one
    // frame.
    wasHeld = held;
    if (count_ == 0) return std::nullopt;
    held = pending_[0];
    const Vec2 at = pendingAt_[0];
    pending_[0] = pending_[1];
    pendingAt_[0] = pendingAt_[1];
    --count_;
    // For a tap at P followed by a move to Q, the first sample returns P and the second returns
    // nothing, so the caller falls back to Q.
    return count_ > 0 ? std::optional<Vec2>(at) : std::nullopt;
}

void InputSystem::SampleInput() {
    // Runs before the buttons are sampled, so events that are due show in this very frame.
    if (!script_.empty()) FeedScript();
    for (SampledButton& k : keys_) k.Sample();
    pointer_ = pointerButton_.Sample().value_or(fedPointer_);
    touches_.swap(fedTouches_);
    // After the swap this set holds the previous frame's names, which would come back at the next
    // sample if they were kept.
    fedTouches_.clear();
    motion_ = fedMotion_;
    fedMotion_ = Vec2{0.0f};
    scroll_ = fedScroll_;
    fedScroll_ = 0.0f;
}

void InputSystem::FeedMouseMotion(Vec2 pixels) { fedMotion_ += pixels; }

void InputSystem::FeedScroll(float steps) { fedScroll_ += steps; }

float InputSystem::Axis(std::string_view name) const {
    if (name == "Mouse X") return motion_.x * kMouseSensitivity;
    if (name == "Mouse Y") return motion_.y * kMouseSensitivity;
    if (name == "MouseScrollWheel") return scroll_ * 0.1f;
    return 0.0f;
}

bool InputSystem::Button(std::string_view name) const {
    // Inside the class the member function Key hides the enum, hence the qualified name.
    const gloam::Key key = ButtonKey(name);
    return key != gloam::Key::None && Key(key);
}

bool InputSystem::ButtonDown(std::string_view name) const {
    const gloam::Key key = ButtonKey(name);
    return key != gloam::Key::None && KeyDown(key);
}

void InputSystem::FeedKey(gloam::Key key, bool down) {
    // Count would index one past the end of keys_, and dropping None keeps its slot permanently
    // up.
    if (key != gloam::Key::None && key != gloam::Key::Count) keys_[Index(key)].Feed(down);
}

void InputSystem::FeedPointerMove(Vec2 screen) { fedPointer_ = screen; }

// Records the last fed position with the change, so a move has to be fed before the button it
// belongs to.
void InputSystem::FeedPointerButton(bool down) { pointerButton_.Feed(down, fedPointer_); }

void InputSystem::FeedTouchButton(std::string name) { fedTouches_.insert(std::move(name)); }

float Input::GetAxis(std::string_view name) {
    const InputSystem* s = System();
    return s ? s->Axis(name) : 0.0f;
}
bool Input::GetButton(std::string_view name) {
    const InputSystem* s = System();
    // Noted whether or not the key is down; a name with no binding only marks the Key::None slot.
    if (s) s->NoteKeyRead(InputSystem::ButtonKey(name));
    return s && s->Button(name);
}
bool Input::GetButtonDown(std::string_view name) {
    const InputSystem* s = System();
    if (s) s->NoteKeyRead(InputSystem::ButtonKey(name));
    return s && s->ButtonDown(name);
}

const InputSystem* Input::System() {
    World* world = World::CurrentOrNull();
    return world ? world->GetSystem<InputSystem>() : nullptr;
}

bool Input::GetKey(Key key) {
    const InputSystem* s = System();
    if (s) s->NoteKeyRead(key);
    return s && s->Key(key);
}
bool Input::GetKeyDown(Key key) {
    const InputSystem* s = System();
    if (s) s->NoteKeyRead(key);
    return s && s->KeyDown(key);
}
bool Input::GetKeyUp(Key key) {
    const InputSystem* s = System();
    if (s) s->NoteKeyRead(key);
    return s && s->KeyUp(key);
}
bool Input::GetPointer() {
    const InputSystem* s = System();
    return s && s->PointerHeld();
}
bool Input::GetPointerDown() {
    const InputSystem* s = System();
    return s && s->PointerPressed();
}
bool Input::GetPointerUp() {
    const InputSystem* s = System();
    return s && s->PointerReleased();
}
Vec2 Input::PointerPosition() {
    const InputSystem* s = System();
    return s ? s->PointerPosition() : Vec2{0.0f};
}
bool Input::TouchButtonPressed(std::string_view name) {
    const InputSystem* s = System();
    return s && s->TouchButtonPressed(name);
}

void InputSystem::SetScript(std::vector<ScriptedEvent> events) {
    script_ = std::move(events);
    // Kept the same length as script_, since FeedScript indexes both together.
    scriptFed_.assign(script_.size(), false);
    scriptDone_ = 0;
}

void InputSystem::FeedScript() {
    const std::int64_t frame = world_.Clock().frameCount + 1;  // the frame about to begin
    const double now = world_.Clock().unscaledTime;
    // Scans the whole list, so events need not be sorted; those due at the same sample are fed in
    // list order.
    for (std::size_t i = 0; i < script_.size(); ++i) {
        if (scriptFed_[i]) continue;
        const ScriptedEvent& e = script_[i];
        // A frame takes precedence over a time, and overdue events still fire: with frameCount 4,
        // an event for frame 5 or earlier is due. An event with neither is never due and keeps
        // ScriptFinished false.
        const bool due = e.frame ? *e.frame <= frame : e.time && *e.time <= now + kTimeEpsilon;
        if (!due) continue;
        scriptFed_[i] = true;
        ++scriptDone_;
        switch (e.kind) {
            case ScriptedEvent::Kind::KeyDown: FeedKey(e.key, true); break;
            case ScriptedEvent::Kind::KeyUp: FeedKey(e.key, false); break;
            case ScriptedEvent::Kind::PointerMove: FeedPointerMove(e.pointer); break;
            case ScriptedEvent::Kind::PointerPress:
                FeedPointerMove(e.pointer);
                FeedPointerButton(true);
                break;
            case ScriptedEvent::Kind::PointerRelease:
                FeedPointerMove(e.pointer);
                FeedPointerButton(false);
                break;
            case ScriptedEvent::Kind::Touch: FeedTouchButton(e.touch); break;
            case ScriptedEvent::Kind::MouseMotion: FeedMouseMotion(e.pointer); break;
            case ScriptedEvent::Kind::Scroll: FeedScroll(e.scroll); break;
            // Unlike the fed events, pause and resume are sent at once, before this frame's
            // buttons are sampled.
            case ScriptedEvent::Kind::Pause: world_.SendApplicationPause(true); break;
            case ScriptedEvent::Kind::Resume: world_.SendApplicationPause(false); break;
        }
    }
}

}  // namespace gloam

namespace gloam {

namespace {

InputSystem* MutableInput() {
    World* world = World::CurrentOrNull();
    return world ? world->GetSystem<InputSystem>() : nullptr;
}

}  // namespace

bool Cursor::Visible() {
    const InputSystem* s = MutableInput();
    // Without a world the cursor reads as visible, matching the default of the field.
    return !s || s->cursorVisible;
}

void Cursor::SetVisible(bool visible) {
    // With no current world the request is dropped, not remembered for a later one.
    if (InputSystem* s = MutableInput()) s->cursorVisible = visible;
}

CursorLock Cursor::LockState() {
    const InputSystem* s = MutableInput();
    return s ? s->cursorLock : CursorLock::None;
}

void Cursor::SetLockState(CursorLock lock) {
    if (InputSystem* s = MutableInput()) s->cursorLock = lock;
}

}  // namespace gloam
