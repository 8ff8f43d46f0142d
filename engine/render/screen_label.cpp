/*
 * Names the label's text, rectangle and style to the schema, and draws the text from those same
 * fields.
 */
#include "engine/render/screen_label.h"

namespace gloam {

void ScreenLabel::Describe(Schema& s) {
    s.Field("text", text);
    s.Field("x", x);
    s.Field("y", y);
    s.Field("width", width);
    s.Field("height", height);
    s.Field("style", style);
}

void ScreenLabel::OnGui(Gui& gui) { gui.Label(GuiRect{x, y, width, height}, text, &style); }

}  // namespace gloam
