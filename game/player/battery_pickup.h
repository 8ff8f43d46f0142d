#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "game/player/player_camera.h"

// A battery lying in the level, on an object with a collider: pointed at from near enough, it offers
// itself to the night-vision device. BatteryHand tracks the pointer and the distance and shows the
// label; BatteryUse on the same object takes it with the F key.
class BatteryHand : public gloam::Component {
public:
    static constexpr const char* kPlayerTag = "Player";
    static constexpr const char* kTakeLabel = "Взять - F";
    static constexpr const char* kFullLabel = "No Use";

    float MaxDistance = 1.5f;   ///< metres from the player within which it can be taken
    bool cursorenter = false;   ///< the pointer is over it and the player is near
    bool cursor = false;        ///< the pointer is over it
    gloam::Ref<PlayerCamera> pc;  ///< the device that receives the battery

    void Describe(gloam::Schema& s) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    void OnFrame() override;
    void OnGui(gloam::Gui& gui) override;
};

class BatteryUse : public gloam::Component {
public:
    gloam::Ref<PlayerCamera> pc;
    int Battery = 1;  ///< batteries this pickup gives
    gloam::Ref<gloam::AudioClip> pickupSound;  ///< played where the battery lay when it is taken; empty: silent

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};
