#pragma once

#include <array>

#include "engine/core/component.h"

class Spawner;

// On each creature: shows its body within maxdist of the player and plays its clip within animdist
// (crickets and rats excepted, their clips belong to their own components), and removes the creature
// when the spawner of its kind raises its recall signal. Nothing happens while the player is missing.
class DistanseActivate : public gloam::Component {
public:
    bool butterfly_a = false;
    bool butterfly_b = false;
    bool dragonfly = false;
    bool fly = false;
    bool spider = false;
    bool cricket = false;
    bool rat = false;
    int maxdist = 30;  ///< metres within which `target` is active (a player exactly at it is near)
    gloam::Ref<gloam::SceneObject> target;       ///< the creature's body; may be empty
    int animdist = 30;  ///< metres within which the clip plays
    gloam::Ref<gloam::SceneObject> animtTarget;  ///< whose clip player is started and stopped; may be empty

    static constexpr const char* playerTag = "Player";

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnFrame() override;

private:
    // Each kind flag with the name of the spawner it listens to, in the order they are tested.
    struct Kind {
        bool DistanseActivate::*flag;
        const char* spawner;
    };
    static const std::array<Kind, 7> kKinds;

    void ShowByDistance(float d);
    // Whether the spawner of the kind at `index` is recalling; a missing spawner is warned of once.
    bool Recalled(std::size_t index);

    gloam::Ref<gloam::SceneObject> mainCamera;  ///< the player
    std::array<gloam::Ref<Spawner>, 7> spawners_;  ///< found by name, looked for again once gone
    bool warned_ = false;
};
