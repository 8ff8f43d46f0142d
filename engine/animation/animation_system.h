#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace gloam {

class AnimationController;
class ClipPlayer;
class TypeRegistry;

// Moves the live clip players and animation controllers on by scaled time at the animation step
// of the frame; clip players that animate in step with physics move in each physics step instead.
// A paused game (time scale 0) therefore freezes every clip and state.
class AnimationSystem : public EngineSystem {
public:
    void PhysicsStep(float fixedDt) override;
    void Advance(float dt, float unscaledDt) override;

    // Called by the components when they go live; they leave by themselves once no longer live.
    void Add(ClipPlayer& player);
    void Add(AnimationController& controller);

private:
    void AdvancePlayers(float dt, bool physics);
    // Drops the entries that are gone or no longer live, clearing their flag so that they can come back.
    template <class T>
    static void Prune(std::vector<Ref<T>>& list);

    std::vector<Ref<ClipPlayer>> players_;
    std::vector<Ref<AnimationController>> controllers_;
};

void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace gloam
