#pragma once

#include "engine/core/component.h"

// The player's health, on the object the monsters aim at. Damage arrives as the message
// "SubtractHealth"; at 0 or below the player is dead: health reads exactly 0, the object moves to
// layer 9 and, with canRespawn, the scene reloads respawnDelay seconds later.
class PlayerHealth : public gloam::Component {
public:
    static constexpr int kDeadLayer = 9;

    float health = 100.0f;       ///< no upper limit: a negative amount heals
    bool canRespawn = true;      ///< false: death leaves the player on layer 9 and something else ends the level
    float respawnDelay = 3.0f;   ///< scaled seconds from death to the reload, so a pause holds it

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;

    // Unclamped; the next frame sets anything at or below 0 to exactly 0.
    void SubtractHealth(float healthAmount);
    // Waits respawnDelay and reloads the active scene by its build index.
    gloam::Routine Respawn();
};
