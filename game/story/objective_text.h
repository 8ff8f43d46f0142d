#pragma once

#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace gloam {
class Text;
}

// The objective display has two labels: the first holds the heading and the start of the first
// objective, the second (placed below it) the rest. The story triggers that move the objective on
// rewrite both at once; some also resize a label or move the second one.

// What a trigger writes into one label: always its text; the font size and the anchored position
// (canvas units, on the label's RectTransform) only where given, otherwise they stay as authored.
struct ObjectiveLabel {
    ObjectiveLabel(std::string_view labelText, std::optional<int> size = {}, std::optional<gloam::Vec2> position = {})
        : text(labelText), fontSize(size), anchoredPosition(position) {}

    std::string_view text;
    std::optional<int> fontSize;
    std::optional<gloam::Vec2> anchoredPosition;
};

// Writes both labels. A missing label (or a label without a RectTransform, for the position) skips
// its part; the other is still written.
void WriteObjective(gloam::Text* first, const ObjectiveLabel& firstLabel, gloam::Text* second,
                    const ObjectiveLabel& secondLabel);
