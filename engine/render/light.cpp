/*
 * Pairs each LightType value with its name and passes a Light's fields to a Schema by name; the
 * table is static, so the returned span stays valid.
 */
#include "engine/render/light.h"

#include <array>

namespace gloam {

std::span<const EnumMember> EnumMembers(LightType) {
    static constexpr std::array<EnumMember, 3> members{{
        {"Directional", LightType::Directional},
        {"Point", LightType::Point},
        {"Spot", LightType::Spot},
    }};
    return members;
}

void Light::Describe(Schema& s) {
    s.Field("type", type);
    s.Field("color", color);
    s.Field("intensity", intensity);
    s.Field("range", range);
    s.Field("spotAngle", spotAngle);
    s.Field("shadows", shadows);
}

}  // namespace gloam
