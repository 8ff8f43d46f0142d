#pragma once

#include "engine/core/component.h"

// Removes an impact decal destructionTime seconds after it first runs.
class DecalsAutoDestruct : public gloam::Component {
public:
    float destructionTime = 10.0f;  ///< seconds

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
};
