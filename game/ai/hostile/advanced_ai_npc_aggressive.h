#pragma once

#include "game/ai/hostile/advanced_ai_enemy.h"

// The creature that lives peacefully beside the player until provoked. It starts neutral (isNpc):
// it only patrols, listens and turns toward the player's noises, and never looks for the player.
// Struck, alerted by a hostile creature, or at the end of its own first hit reaction it turns
// hostile for good and from then on behaves as the hostile AI without second targets.
//
// It is the hostile AI's code: the storage is AdvancedAiEnemy's members and the shared steps ask
// IsAggressiveNpc() where this creature differs. What is its own lives in its files:
//   advanced_ai_npc_aggressive.cpp         constructor, Describe with its own group and field names
//   advanced_ai_npc_aggressive_mode.cpp    the neutral mode, the alerts it receives, its per-frame order
//
// Its parameter groups hold the same values as the hostile AI's and describe them under this
// creature's names: the wander clip speed is `wanderingAnimSpeed`, the alert volume `AlertVolume`
// (listed first), the layers only `mainTarget` and `viewObstruction`, the general group has no
// death messages, the navigation group is `navigationMovement`, and the ranged group lists
// `shootRangeMin` before `shootRangeMax`. It answers the messages GotHit, Damage and GoDeath only.
class AdvancedAiNpcAggressive : public AdvancedAiEnemy {
public:
    using attackM = AdvancedAiEnemy::attackM;
    using intelMode = AdvancedAiEnemy::intelMode;
    using patmode = AdvancedAiEnemy::patmode;

    // The groups as this creature describes them. Each is a view over the hostile AI's group of the
    // same meaning in this component (it holds no value of its own).
    using animogroup = AdvancedAiEnemy::animgroup;
    using songroup = AdvancedAiEnemy::soundgroup;
    using meleee = AdvancedAiEnemy::meleeA;
    using navigmovi = AdvancedAiEnemy::navmov;  ///< only arrivalDistance's default differs
    struct animparamo {
        AdvancedAiEnemy::animpara& g;
        void Describe(gloam::Schema& s);
    };
    struct soundvol {
        AdvancedAiEnemy::soundpara& g;
        void Describe(gloam::Schema& s);
    };
    struct laye {
        AdvancedAiEnemy::layergroup& g;
        void Describe(gloam::Schema& s);
    };
    struct genpara {
        AdvancedAiEnemy::general& g;
        void Describe(gloam::Schema& s);
    };
    struct rang {
        AdvancedAiEnemy::rangedA& g;
        void Describe(gloam::Schema& s);
    };

    // isNpc true (neutral), arrivalDistance 1, projectileDestroyDelay 2; the rest as the hostile AI.
    AdvancedAiNpcAggressive();
    AdvancedAiNpcAggressive(const AdvancedAiNpcAggressive&) = delete;
    AdvancedAiNpcAggressive& operator=(const AdvancedAiNpcAggressive&) = delete;

    void Describe(gloam::Schema& s) override;
    // The per-frame step in this creature's order: no second targets, no defender.
    void OnFrame() override;

    // Neutral: no sight test, only the patrol and the neutral hearing. Hostile: as the hostile AI.
    void TriggerStay() override;
    // Both turn the creature hostile.
    void AlertOnSight() override;
    void AlertOnHit(gloam::Transform& hitenemy) override;

private:
    animparamo animationParametersNames_{animationParameters};
    soundvol soundsVolumeNames_{soundsVolume};
    laye layersNames_{layers};
    genpara generalParametersNames_{generalParameters};
    rang rangedAttackNames_{rangedAttack};
};
