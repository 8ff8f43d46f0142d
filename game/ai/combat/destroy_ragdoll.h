#pragma once

#include "engine/core/component.h"

// Removes a ragdoll that replaced a dead AI: lifeTime seconds after its death clip has ended, or
// after it appeared when it has no clip player.
class DestroyRagdoll : public gloam::Component {
public:
    float lifeTime = 0.0f;  ///< seconds; the dying AI sets it to its disappearDelay

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnFrame() override;
};
