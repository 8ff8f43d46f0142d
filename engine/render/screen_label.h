#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/gui.h"

namespace gloam {

// A line of text at a fixed pixel rectangle of the screen (origin top left), drawn in the GUI pass:
// captions and notices for scenes that have no menu of their own.
class ScreenLabel : public Component {
public:
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    float width = 200.0f;
    float height = 40.0f;
    GuiStyle style;

    void Describe(Schema& s) override;
    void OnGui(Gui& gui) override;
};

}  // namespace gloam
