#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

// The player's stand-in gun for the monster levels: each press of `key` casts a ray along the view of
// `eye` and sends "GotHit" with `damage` to the object it strikes, the way a projectile delivers a
// hit. A monster's body takes the damage; its "HeadCollider" passes the hit on as a head shot (the
// monster dies at once); scenery has no receiver and nothing happens. Trigger volumes and the layer
// "Ignore Raycast" never stop the ray. Nothing is fired while the game is paused.
class TestShooter : public gloam::Component {
public:
    static constexpr const char* kCameraTag = "MainCamera";

    gloam::Key key = gloam::Key::G;
    float damage = 25.0f;                ///< health points per hit
    float range = 60.0f;                 ///< metres
    gloam::Ref<gloam::Transform> eye;    ///< empty: the object tagged "MainCamera", found at each shot
    int shots = 0;                       ///< presses that fired
    std::string lastHit;                 ///< name of the object the last shot struck; empty: it missed

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;

private:
    void Fire(const gloam::Transform& from);
};
