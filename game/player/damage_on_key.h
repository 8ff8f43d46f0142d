#pragma once

#include "engine/core/component.h"
#include "engine/input/input.h"

// A stand-in for a monster in the player's test rooms: each press of `key` sends "SubtractHealth"
// with `amount` to `target` (the object tagged "Player" when empty), as a monster's blow would.
class DamageOnKey : public gloam::Component {
public:
    static constexpr const char* kPlayerTag = "Player";

    gloam::Key key = gloam::Key::K;
    float amount = 25.0f;
    gloam::Ref<gloam::SceneObject> target;  ///< empty: the object tagged "Player", found at each press

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};
