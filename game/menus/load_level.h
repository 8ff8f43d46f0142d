#pragma once

#include <string>

#include "engine/core/component.h"

// Loads its scene before its first frame: placed disabled, it loads the scene once something
// enables it (the credits, when their video ends).
class LoadLevel : public gloam::Component {
public:
    std::string LevelName;

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
};
