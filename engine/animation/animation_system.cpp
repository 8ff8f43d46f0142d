/*
 * Moves the registered components on in each frame and physics step. Add lists a component once,
 * and its registered_ flag stays set until Prune drops the entry just before the list is walked.
 * In a frame the clip players go first, so a controller's write lands last where both animate one
 * value. An exception from one component is reported and the pass goes on with the next.
 */
#include "engine/animation/animation_system.h"

#include "engine/animation/animation_controller.h"
#include "engine/animation/clip_player.h"
#include "engine/core/type_registry.h"

namespace gloam {

template <class T>
void AnimationSystem::Prune(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) {
        T* t = r.Get();
        if (t && t->IsLive()) return false;
        if (t) t->registered_ = false;
        return true;
    });
}

void AnimationSystem::Add(ClipPlayer& player) {
    // A component disabled and enabled again between two prunes is still listed; a second entry
    // would advance it twice in one pass.
    if (player.registered_) return;
    player.registered_ = true;
    players_.emplace_back(player);
}

void AnimationSystem::Add(AnimationController& controller) {
    if (controller.registered_) return;
    controller.registered_ = true;
    controllers_.emplace_back(controller);
}

void AnimationSystem::AdvancePlayers(float dt, bool physics) {
    Prune(players_);
    // By index: writing a track may enable another player, which is appended.
    for (std::size_t i = 0; i < players_.size(); ++i) {
        ClipPlayer* p = players_[i].Get();
        // Checked again after Prune, because an earlier player's writes in this same pass may have
        // disabled or destroyed this one.
        if (!p || !p->IsLive() || p->animatePhysics != physics) continue;
        try {
            p->Advance(dt);
        } catch (...) {
            World::ReportCallbackError(*p, "Advance");
        }
    }
}

void AnimationSystem::PhysicsStep(float fixedDt) { AdvancePlayers(fixedDt, true); }

void AnimationSystem::Advance(float dt, float) {
    AdvancePlayers(dt, false);
    Prune(controllers_);
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        AnimationController* c = controllers_[i].Get();
        if (!c || !c->IsLive()) continue;
        try {
            c->Advance(dt);
        } catch (...) {
            World::ReportCallbackError(*c, "Advance");
        }
    }
}

void RegisterAnimationTypes(TypeRegistry& registry) {
    registry.AddFileAsset<AnimationClip>("AnimationClip", "clips", {".json"});
    registry.AddFileAsset<AnimationControllerAsset>("AnimationControllerAsset", "controllers", {".json"});
    registry.AddComponent<ClipPlayer>("ClipPlayer");
    registry.AddComponent<AnimationController>("AnimationController");
}

}  // namespace gloam
