/*
 * Keeps a stock of creatures that is spent while the player is near and refilled while the player
 * is far. Each frame measures the distance and takes one of the two branches. Every creation or
 * count-back moves one unit between OllObjects and ObjSpawn, so their sum stays constant.
 */
#include "game/ai/characters/spawner.h"

#include <glm/geometric.hpp>

#include "engine/assets/content.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

void Spawner::Describe(gloam::Schema& s) {
    s.Field("spawnPoints", spawnPoints);
    s.Field("enemyPrefabs", enemyPrefabs);
    s.Field("OllObjects", OllObjects);
    s.Field("ObjSpawn", ObjSpawn);
    s.Field("a", a);
    s.Field("b", b);
    s.State("mainCamera", mainCamera);
    s.Field("maxdist", maxdist);
    s.Field("destroyobj", destroyobj);
    s.ReachesTag(playerTag);
}

void Spawner::OnStart() { mainCamera = gloam::SceneObject::FindWithTag(playerTag); }

void Spawner::OnFrame() {
    const gloam::SceneObject* player = mainCamera.Get();
    if (!player) {
        if (!warned_) gloam::Log::Warning("A spawner needs an object tagged \"Player\": " + Owner().Name());
        warned_ = true;
        return;
    }
    const float d = glm::distance(player->GetTransform().Position(), GetTransform().Position());
    if (d <= static_cast<float>(maxdist)) PlayerNear();
    else PlayerFar();
}

void Spawner::PlayerNear() {
    destroyobj = false;
    a = true;
    if (a && b) SpawnOne();
}

// One creature's worth is counted back per far frame; the creatures themselves go at once, each
// on reading destroyobj.
void Spawner::PlayerFar() {
    a = false;
    // Only a far frame allows spawning again after the stock ran out. With 20 created, 5 far
    // frames give OllObjects 5 and ObjSpawn 15, so a returning player meets at most 5 new
    // creatures.
    b = true;
    if (ObjSpawn > 0) {
        destroyobj = true;
        OllObjects += 1;
        ObjSpawn -= 1;
    }
}

void Spawner::SpawnOne() {
    if (OllObjects > 0 && !enemyPrefabs.empty() && !spawnPoints.empty()) {
        const gloam::TemplateRef& prefab = enemyPrefabs[gloam::Random::Index(static_cast<int>(enemyPrefabs.size()))];
        const gloam::Transform* point = spawnPoints[gloam::Random::Index(static_cast<int>(spawnPoints.size()))].Get();
        // An empty point costs no stock; the next near frame draws again.
        if (!point) return;
        if (gloam::Instantiate(prefab, point->Position(), point->Rotation())) {
            OllObjects -= 1;
            ObjSpawn += 1;
        }
    }
    // Also ends spawning for a stock that was zero from the start.
    if (OllObjects <= 0) b = false;
}
