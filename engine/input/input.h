#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace gloam {

// The keys the game reads. Names (for scripts and bindings) are the enumerators' names.
enum class Key : std::uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape, Return, Tab, Backspace, Delete,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count,
};

std::span<const EnumMember> EnumMembers(Key);
const char* KeyName(Key key);
// Key::None for a name that is no key.
Key KeyByName(std::string_view name);

// One step of a scripted run: at a frame (from 1) or at a time (seconds of unscaled time).
struct ScriptedEvent {
    enum class Kind { KeyDown, KeyUp, PointerMove, PointerPress, PointerRelease, Touch, Pause, Resume, MouseMotion, Scroll };
    std::optional<std::int64_t> frame;
    std::optional<double> time;
    Kind kind = Kind::KeyDown;
    gloam::Key key = gloam::Key::None;
    Vec2 pointer{0.0f};  ///< a pointer position, or the mouse motion in pixels (right and up positive)
    float scroll = 0.0f; ///< wheel steps, away from the user positive
    std::string touch;
};

enum class CursorLock { None, Locked, Confined };

// One key or button as the frames see it: the state the last sample showed, the one before, and the
// changes fed since that have not been shown yet. Each sample shows at most one change, so a tap
// shorter than a frame (down and up between two samples) reads as down in one frame and up in the
// next instead of vanishing. Several taps between two samples show as one.
struct SampledButton {
    bool held = false;
    bool wasHeld = false;

    void Feed(bool down, Vec2 at = Vec2{0.0f});
    // Shows the next pending change, if any. Returns where that change was fed when another one is
    // still pending behind it (the press of a tap), so the frame sees the press where it happened.
    std::optional<Vec2> Sample();

private:
    std::array<bool, 2> pending_{};
    std::array<Vec2, 2> pendingAt_{};
    std::uint8_t count_ = 0;
};

// The input of one frame, sampled at the frame's start. Events fed during a frame (by the window or
// the script) take effect at the next sample, so a key pressed reads as "down" for exactly one frame.
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(World& world) : world_(world) { readFrame_.fill(-1); }
    void SampleInput() override;

    // Scripted events are fed as their frame or time comes, before the frame samples; application
    // pause and resume events go to every live component.
    void SetScript(std::vector<ScriptedEvent> events);
    bool ScriptFinished() const { return scriptDone_ == script_.size(); }

    // Feeding, from the window or the script.
    void FeedKey(Key key, bool down);
    void FeedPointerMove(Vec2 screen);
    void FeedPointerButton(bool down);
    void FeedTouchButton(std::string name);
    // Relative mouse motion in pixels (right and up positive) and wheel steps (away from the user
    // positive), summed until the next sample.
    void FeedMouseMotion(Vec2 pixels);
    void FeedScroll(float steps);

    bool Key(gloam::Key key) const { return keys_[Index(key)].held; }
    bool KeyDown(gloam::Key key) const { return keys_[Index(key)].held && !keys_[Index(key)].wasHeld; }
    bool KeyUp(gloam::Key key) const { return !keys_[Index(key)].held && keys_[Index(key)].wasHeld; }
    bool PointerHeld() const { return pointerButton_.held; }
    bool PointerPressed() const { return pointerButton_.held && !pointerButton_.wasHeld; }
    bool PointerReleased() const { return !pointerButton_.held && pointerButton_.wasHeld; }
    // Screen pixels, origin at the bottom left.
    Vec2 PointerPosition() const { return pointer_; }
    // A full-screen panel of the engine's own (an open ad) covers the scene: while it does, the
    // widgets and the colliders get the pointer as if it pointed at nothing, so a click on the
    // panel presses nothing under it. The immediate-mode GUI that draws the panel still reads it.
    void SetPointerCovered(bool covered) { pointerCovered_ = covered; }
    bool PointerCovered() const { return pointerCovered_; }
    bool TouchButtonPressed(std::string_view name) const { return touches_.count(std::string(name)) > 0; }
    // The named axes "Mouse X", "Mouse Y" (mouse motion of this frame times kMouseSensitivity) and
    // "MouseScrollWheel" (wheel steps of this frame times 0.1); 0 for any other name.
    float Axis(std::string_view name) const;
    // The named button "Exit" is Escape; false for any other name.
    bool Button(std::string_view name) const;
    bool ButtonDown(std::string_view name) const;

    static constexpr float kMouseSensitivity = 0.1f;

    // Whether a component asked about `key` this frame (GetKey, GetKeyDown, GetKeyUp, or a button
    // bound to it): a key that something read counts as handled, so the runner leaves it alone.
    bool KeyReadThisFrame(gloam::Key key) const { return readFrame_[Index(key)] == world_.Clock().frameCount; }
    // Notes that a component read `key`; the Input facade calls it on every query.
    void NoteKeyRead(gloam::Key key) const { readFrame_[Index(key)] = world_.Clock().frameCount; }
    // The key a named button reads ("Exit" is Escape); Key::None for any other name.
    static gloam::Key ButtonKey(std::string_view name) { return name == "Exit" ? gloam::Key::Escape : gloam::Key::None; }

    // What the game asks of the system cursor; the window applies it every frame.
    bool cursorVisible = true;
    CursorLock cursorLock = CursorLock::None;

private:
    static std::size_t Index(gloam::Key k) { return static_cast<std::size_t>(k); }
    void FeedScript();

    World& world_;
    std::vector<ScriptedEvent> script_;
    std::vector<bool> scriptFed_;
    std::size_t scriptDone_ = 0;

    std::array<SampledButton, static_cast<std::size_t>(Key::Count)> keys_{};
    SampledButton pointerButton_;
    Vec2 pointer_{0.0f};
    bool pointerCovered_ = false;
    Vec2 fedPointer_{0.0f};
    std::set<std::string> touches_;
    std::set<std::string> fedTouches_;
    Vec2 motion_{0.0f};
    Vec2 fedMotion_{0.0f};
    float scroll_ = 0.0f;
    float fedScroll_ = 0.0f;
    // The frame in which each key was last read; -1 before any read.
    mutable std::array<std::int64_t, static_cast<std::size_t>(Key::Count)> readFrame_{};
};

// Input of the current world, for components.
class Input {
public:
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool GetPointer();
    static bool GetPointerDown();
    static bool GetPointerUp();
    static Vec2 PointerPosition();
    static bool TouchButtonPressed(std::string_view name);
    static float GetAxis(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);

private:
    static const InputSystem* System();
};

// The system cursor of the current world, for components.
class Cursor {
public:
    static bool Visible();
    static void SetVisible(bool visible);
    static CursorLock LockState();
    static void SetLockState(CursorLock lock);
};

}  // namespace gloam
