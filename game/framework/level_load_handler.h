#pragma once

#include "engine/core/component.h"

namespace CorvaneFramework {

// In every playable level: before its first frame it reports the level load and asks for the
// level-start ad.
class LevelLoadHandler : public gloam::Component {
public:
    void OnStart() override;
};

}  // namespace CorvaneFramework
