#pragma once

#include <string>

#include "engine/core/component.h"

// Loads its scene before its first frame: placed enabled, at the scene's start; placed disabled,
// when another component enables it (the credits do when their video ends).
class LoadLevel : public gloam::Component {
public:
    std::string LevelName;

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
};
