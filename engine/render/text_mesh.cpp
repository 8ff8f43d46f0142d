/*
 * Binds each field of the text to the name a Schema knows it by, for `TextMesh`.
 */
#include "engine/render/text_mesh.h"

namespace gloam {

void TextMesh::Describe(Schema& s) {
    s.Field("text", text);
    s.Field("color", color);
    s.Field("characterSize", characterSize);
    s.Field("fontSize", fontSize);
    s.Field("lineSpacing", lineSpacing);
    s.Field("anchor", anchor);
    s.Field("font", font);
}

}  // namespace gloam
