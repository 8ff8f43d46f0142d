#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/physics/colliders.h"
#include "game/framework/scene_switches.h"

// Guards that keep pressable things from reacting while the game is paused: at a time scale of
// exactly 0 they switch their targets off, at exactly 1 back on, and at other values leave them.
// The last target stands in for the empty ones before it; when the last one is empty the guard
// disables itself (after switching what it has this frame).
template <class Target>
class PauseGuard : public gloam::Component {
public:
    void OnFrame() override {
        gloam::Ref<Target>& last = *targets_.back();
        for (gloam::Ref<Target>* target : targets_)
            if (!*target) *target = last;
        if (!last) SetEnabled(false);
        const std::optional<bool> live = CorvaneFramework::LiveAtTimeScale();
        if (!live) return;
        for (gloam::Ref<Target>* target : targets_)
            if (Target* t = target->Get()) Switch(*t, *live);
    }

protected:
    // The member's target fields in declaration order; the last is the stand-in.
    PauseGuard(std::initializer_list<gloam::Ref<Target>*> targets) : targets_(targets) {}

private:
    static void Switch(gloam::SceneObject& o, bool live) { o.SetActive(live); }
    static void Switch(gloam::Collider& c, bool live) { c.SetEnabled(live); }

    std::vector<gloam::Ref<Target>*> targets_;
};

// The on-screen buttons of a level.
class ButtonSTFGOff : public PauseGuard<gloam::SceneObject> {
public:
    gloam::Ref<gloam::SceneObject> ButtonOne;
    gloam::Ref<gloam::SceneObject> ButtonTwo;
    gloam::Ref<gloam::SceneObject> ButtonThree;
    gloam::Ref<gloam::SceneObject> ButtonFour;

    ButtonSTFGOff() : PauseGuard({&ButtonOne, &ButtonTwo, &ButtonThree, &ButtonFour}) {}
    void Describe(gloam::Schema& s) override;
};

// The pressable card, door and button of the sewers.
class DeleteInteractiveCanalizationOnPause : public PauseGuard<gloam::BoxCollider> {
public:
    gloam::Ref<gloam::BoxCollider> Card;
    gloam::Ref<gloam::BoxCollider> Door;
    gloam::Ref<gloam::BoxCollider> Button;

    DeleteInteractiveCanalizationOnPause() : PauseGuard({&Card, &Door, &Button}) {}
    void Describe(gloam::Schema& s) override;
};

// The electrical box of the upper sewers.
class DeleteInteractiveCanalizationUpOnPause : public PauseGuard<gloam::BoxCollider> {
public:
    gloam::Ref<gloam::BoxCollider> ElectroShit;

    DeleteInteractiveCanalizationUpOnPause() : PauseGuard({&ElectroShit}) {}
    void Describe(gloam::Schema& s) override;
};

// The documents of the catacombs.
class DeleteInteractiveCatacombSOnPause : public PauseGuard<gloam::BoxCollider> {
public:
    gloam::Ref<gloam::BoxCollider> DocumentS;

    DeleteInteractiveCatacombSOnPause() : PauseGuard({&DocumentS}) {}
    void Describe(gloam::Schema& s) override;
};
