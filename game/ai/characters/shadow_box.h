#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

// A volume of shadow the player hides in: whatever enters or stays in it carrying a Detectable (the
// player) becomes undetectable to the hostile AIs until it leaves. A hostile AI that walks in makes
// its main target detectable again: in the shadow with the player, it sees them.
class ShadowBox : public gloam::Component {
public:
    gloam::Color boxColor{0.0f, 1.0f, 0.0f, 1.0f};  ///< the colour the editor draws the box in; the game never reads it

    // The hostile controllers whose main target an entering AI clears, by registered type name.
    static constexpr const char* kHostileTypes[] = {"AdvancedAiEnemy", "AdvancedAiNpcAggressive"};

    void Describe(gloam::Schema& s) override;
    void OnTriggerEnter(gloam::Collider& other) override;
    void OnTriggerStay(gloam::Collider& other) override;
    void OnTriggerLeave(gloam::Collider& other) override;

private:
    // Makes the main target (generalParameters.mainTarget) of the hostile AI on `object` detectable.
    static void RevealTargetOf(const gloam::SceneObject& object);

    bool onetime = false;  ///< the stay has hidden what is inside since the last leave
};
