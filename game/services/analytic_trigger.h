#pragma once

#include <string>

#include "engine/core/component.h"

namespace Tesslar {

// A trigger volume that reports the player passing: the level's end ("finish_level", complete) or a
// scripted point ("level_trigger" with ID). It stays armed, so each entry reports again.
class AnalyticTrigger : public gloam::Component {
public:
    static constexpr const char* playerTag = "Player";

    std::string ID;         ///< sent as "id"
    bool levelEnd = false;  ///< the volume marks the end of the level

    void Describe(gloam::Schema& s) override;
    // Only the player's entry counts.
    void OnTriggerEnter(gloam::Collider& other) override;
};

}  // namespace Tesslar
