/*
 * Applies a pair of label descriptions to the objective display, first label before second,
 * through one helper that treats the text as required and the size and position as optional.
 */
#include "game/story/objective_text.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/widgets.h"

namespace {

void WriteLabel(gloam::Text* label, const ObjectiveLabel& written) {
    if (!label) return;
    label->text = std::string(written.text);
    if (written.fontSize) label->fontSize = *written.fontSize;
    // Text and size are already written here, so returning skips only the layout lookup.
    if (!written.anchoredPosition) return;
    if (auto* layout = label->Owner().GetComponent<gloam::RectTransform>()) layout->anchoredPosition = *written.anchoredPosition;
}

}  // namespace

void WriteObjective(gloam::Text* first, const ObjectiveLabel& firstLabel, gloam::Text* second,
                    const ObjectiveLabel& secondLabel) {
    WriteLabel(first, firstLabel);
    WriteLabel(second, secondLabel);
}
