#pragma once

#include <array>
#include <utility>

#include "engine/input/input.h"

// The movement keys as the player's look and movement components read them: the four direction
// keys, running (left Shift held with a direction key) and a change of running direction.
namespace MovementKeys {

using gloam::Key;

// W, A, S, D: forward, left, back, right.
inline constexpr std::array<Key, 4> kDirections{Key::W, Key::A, Key::S, Key::D};

// The ordered pairs (first, second) of different direction keys whose "first released, second held"
// means the run goes on in the new direction. The order is the one the breath and the wiggle test them in.
inline constexpr std::array<std::pair<Key, Key>, 12> kTurns{{
    {Key::W, Key::A}, {Key::W, Key::D}, {Key::W, Key::S},
    {Key::S, Key::W}, {Key::S, Key::A}, {Key::S, Key::D},
    {Key::A, Key::W}, {Key::A, Key::S}, {Key::A, Key::D},
    {Key::D, Key::W}, {Key::D, Key::S}, {Key::D, Key::A},
}};

inline bool Held(Key key) { return gloam::Input::GetKey(key); }
inline bool Pressed(Key key) { return gloam::Input::GetKeyDown(key); }
inline bool Released(Key key) { return gloam::Input::GetKeyUp(key); }

// The direction key held together with left Shift.
inline bool RunningWith(Key direction) { return Held(direction) && Held(Key::LeftShift); }

// Left Shift held, `turn.first` released and `turn.second` held this frame.
inline bool Turned(const std::pair<Key, Key>& turn) {
    return Held(Key::LeftShift) && Released(turn.first) && Held(turn.second);
}

}  // namespace MovementKeys
