/*
 * Reads one JSON value as a bounded float; a non-number becomes NaN, which fails the same finite
 * test as a bad number, so one throw serves both.
 */
#include "engine/assets/scene_settings.h"

#include <cmath>
#include <sstream>

namespace gloam {

float SettingNumber(const Json& value, const std::string& where, double min, double max) {
    const double number = value.is_number() ? value.get<double>() : std::nan("");
    if (std::isfinite(number) && number >= min && number <= max) return static_cast<float>(number);
    std::ostringstream range;
    range << min << " to " << max;
    throw ContentError(where + ": expected a number from " + range.str());
}

}  // namespace gloam
