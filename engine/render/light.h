#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace gloam {

enum class LightType { Directional, Point, Spot };
std::span<const EnumMember> EnumMembers(LightType);

// A light of the scene. It shines while the component is live; a directional light shines along
// its object's forward axis, a spot light along forward within `spotAngle`.
class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;   ///< >= 0; 1 is the light's colour at full strength
    float range = 10.0f;      ///< metres, point and spot lights; nothing is lit beyond it
    float spotAngle = 30.0f;  ///< degrees, the full angle of a spot light's cone, (0, 179]
    bool shadows = false;     ///< casts shadows at quality levels that draw them

    void Describe(Schema& s) override;
};

}  // namespace gloam
