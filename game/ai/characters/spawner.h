#pragma once

#include <vector>

#include "engine/core/component.h"

namespace gloam {
class Transform;
}

// One per creature kind, on an object named after the kind ("SpawnerRat", ...). While the player is
// within maxdist it creates one creature per frame from a random template at a random spawn point
// until OllObjects runs out; once the player is beyond it, it raises destroyobj (which the creatures'
// DistanseActivate reads to remove themselves) and counts one creature's worth back per frame.
class Spawner : public gloam::Component {
public:
    std::vector<gloam::Ref<gloam::Transform>> spawnPoints;  ///< may be empty: nothing spawns
    std::vector<gloam::TemplateRef> enemyPrefabs;          ///< may be empty: nothing spawns
    int OllObjects = 20;  ///< creatures that may still be created
    int ObjSpawn = 0;     ///< creatures created and not yet counted back
    bool a = false;       ///< the player is within range
    bool b = true;        ///< spawning is allowed
    int maxdist = 60;     ///< metres; a player exactly at maxdist is near
    bool destroyobj = false;  ///< the recall signal

    static constexpr const char* playerTag = "Player";

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnFrame() override;

private:
    void PlayerNear();
    void PlayerFar();
    void SpawnOne();

    gloam::Ref<gloam::SceneObject> mainCamera;  ///< the player, found before the first frame
    bool warned_ = false;
};
