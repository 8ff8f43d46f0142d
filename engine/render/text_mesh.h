#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/gui.h"

namespace gloam {

// Text drawn in the world on the object's own X-Y plane, read by a camera looking along the
// object's +Z. A line is `characterSize` x `fontSize` / 10 metres tall (1 m with the defaults).
class TextMesh : public Component {
public:
    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float characterSize = 1.0f;
    int fontSize = 0;  ///< 0 means 10
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;  ///< which point of the text sits at the object's origin
    std::string font;  ///< a font of the content's fonts/ folder; empty for the default

    void Describe(Schema& s) override;
    float LineHeight() const { return characterSize * static_cast<float>(fontSize > 0 ? fontSize : 10) / 10.0f; }
};

}  // namespace gloam
