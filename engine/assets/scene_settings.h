#pragma once

#include <string>

#include "engine/assets/json_document.h"

namespace gloam {

// One number of a scene's "settings" block (gravity, agent sizes, cell sizes...). The value must be
// a JSON number, finite, and within [min, max], the range that makes sense for what it sets; it is
// checked as a double before it is narrowed, since a float conversion of an out-of-range value is
// undefined. Throws ContentError "<where>: expected a number from <min> to <max>".
float SettingNumber(const Json& value, const std::string& where, double min, double max);

}  // namespace gloam
