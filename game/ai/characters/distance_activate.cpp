/*
 * Ties a creature to the player's distance and to its spawner. Each frame finds the player if
 * needed, shows or hides the body and runs its clip by distance, then asks the spawner of each
 * flagged kind whether its creatures should go, and if so destroys the owner. `kKinds` links a
 * flag to a spawner's object name, and `spawners_` caches the spawner found under the same index.
 */
#include "game/ai/characters/distance_activate.h"

#include <glm/geometric.hpp>

#include "engine/animation/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/ai/characters/spawner.h"

// The position in this table is also the index into `spawners_`, so both need the same number of
// entries.
const std::array<DistanseActivate::Kind, 7> DistanseActivate::kKinds = {{
    {&DistanseActivate::fly, "SpawnerFly"},
    {&DistanseActivate::butterfly_a, "SpawnerButterfly_a"},
    {&DistanseActivate::butterfly_b, "SpawnerButterfly_b"},
    {&DistanseActivate::dragonfly, "SpawnerDragonfly"},
    {&DistanseActivate::spider, "SpawnerSpider"},
    {&DistanseActivate::cricket, "SpawnerCricket"},
    {&DistanseActivate::rat, "SpawnerRat"},
}};

void DistanseActivate::Describe(gloam::Schema& s) {
    s.Field("butterfly_a", butterfly_a);
    s.Field("butterfly_b", butterfly_b);
    s.Field("dragonfly", dragonfly);
    s.Field("fly", fly);
    s.Field("spider", spider);
    s.Field("cricket", cricket);
    s.Field("rat", rat);
    s.State("mainCamera", mainCamera);
    s.Field("maxdist", maxdist);
    s.Field("target", target);
    s.Field("animdist", animdist);
    s.Field("animtTarget", animtTarget);
    s.ReachesTag(playerTag);
}

void DistanseActivate::OnStart() { mainCamera = gloam::SceneObject::FindWithTag(playerTag); }

void DistanseActivate::OnFrame() {
    // A player that comes later (a level that builds it after the creatures) is found then.
    if (!mainCamera) mainCamera = gloam::SceneObject::FindWithTag(playerTag);
    const gloam::SceneObject* player = mainCamera.Get();
    // Without a player neither the distance nor the recall is looked at, and the creature stays as
    // it is.
    if (!player) return;
    ShowByDistance(glm::distance(player->GetTransform().Position(), GetTransform().Position()));
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        // The flag is tested first, so kinds that aren't ticked cause no scene search and no
        // warning.
        if (!(this->*kKinds[i].flag) || !Recalled(i)) continue;
        GetWorld().Destroy(Owner());
        return;
    }
}

// The two limits work separately: with animdist 10 and maxdist 20, a creature 15 away is shown
// with its clip stopped. Crickets and rats skip the clip part.
void DistanseActivate::ShowByDistance(float d) {
    if (!cricket && !rat) {
        if (gloam::SceneObject* anim = animtTarget.Get()) {
            if (auto* clips = anim->GetComponent<gloam::ClipPlayer>()) {
                if (d <= static_cast<float>(animdist)) clips->Play();
                else clips->Stop();
            }
        }
    }
    if (gloam::SceneObject* body = target.Get()) body->SetActive(d <= static_cast<float>(maxdist));
}

bool DistanseActivate::Recalled(std::size_t index) {
    gloam::Ref<Spawner>& spawner = spawners_[index];
    if (!spawner || !spawner->Owner().ActiveInHierarchy()) {
        // Cleared before the search, so a failed one leaves the reference empty and not on an
        // inactive spawner.
        spawner = nullptr;
        if (gloam::SceneObject* found = gloam::SceneObject::Find(kKinds[index].spawner))
            spawner = found->GetComponent<Spawner>();
    }
    if (!spawner) {
        if (!warned_)
            gloam::Log::Warning(std::string("A creature's spawner \"") + kKinds[index].spawner +
                                "\" is missing from the scene: " + Owner().Name());
        // One flag serves all kinds, so a creature warns once at most. The search still repeats on
        // later frames and picks up a spawner that appears afterwards.
        warned_ = true;
        return false;
    }
    return spawner->destroyobj;
}
