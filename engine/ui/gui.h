#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/describe.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace gloam {

// A rectangle of the immediate-mode GUI, in pixels from the top-left corner of the screen.
struct GuiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool Contains(Vec2 topLeftPoint) const {
        return topLeftPoint.x >= x && topLeftPoint.x < x + width && topLeftPoint.y >= y && topLeftPoint.y < y + height;
    }
    bool operator==(const GuiRect&) const = default;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
std::span<const EnumMember> EnumMembers(TextAnchor);

// How a GUI element looks: a component's style field. A font size of 0 and an empty font take the
// skin's defaults for the element's kind; a style without backgrounds draws none.
struct GuiStyle {
    std::string font;  ///< a font file of the content's fonts/ folder, without extension
    int fontSize = 0;
    Color normalTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color hoverTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    Ref<Texture> normalBackground;
    Ref<Texture> hoverBackground;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;

    void Describe(Schema& s);
};

// One element drawn by the GUI pass, in the order it was drawn. `style` is null for the skin's
// default of the kind; `hovered` says the pointer is over the element.
struct GuiCommand {
    enum class Kind { Label, Box, Button, Texture };
    Kind kind = Kind::Label;
    GuiRect rect;
    std::string text;
    const GuiStyle* style = nullptr;
    Ref<Texture> texture;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  ///< the GUI colour when the element was drawn
    bool hovered = false;
};

// The immediate-mode GUI of one pass. Components draw into it from OnGui; the pass keeps the
// elements as a draw list that the renderer paints over the frame and that tests read.
class Gui {
public:
    // Starts a pass for a screen of that size. The pointer is in screen pixels from the top left;
    // `pressed` and `released` say whether the primary button went down or up this frame.
    void BeginPass(int screenWidth, int screenHeight, Vec2 pointer, bool pressed, bool released);

    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    // The pointer of this pass, in screen pixels from the top left.
    Vec2 Pointer() const { return pointer_; }

    void Label(const GuiRect& rect, std::string_view text, const GuiStyle* style = nullptr);
    void Box(const GuiRect& rect, std::string_view text, const GuiStyle* style = nullptr);
    // Draws a button; true when it was clicked in this pass: the primary button went up over it
    // after going down over it.
    bool Button(const GuiRect& rect, std::string_view text, const GuiStyle* style = nullptr);
    void DrawTexture(const GuiRect& rect, const Ref<Texture>& texture);

    // For the retained widgets, which draw into the same list: adds a finished command, and keeps a
    // style alive until the next pass so that a command may point at it.
    void AddCommand(GuiCommand command);
    const GuiStyle* KeepStyle(GuiStyle style);

    // The tint of every element drawn after it is set, for the rest of the pass.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    const std::vector<GuiCommand>& Commands() const { return commands_; }
    // The commands that show `text`, for tests and tools.
    std::vector<const GuiCommand*> Find(std::string_view text) const;

private:
    GuiCommand& Add(GuiCommand::Kind kind, const GuiRect& rect, std::string_view text, const GuiStyle* style);

    int width_ = 0;
    int height_ = 0;
    Vec2 pointer_{0.0f};
    bool released_ = false;
    bool pressStarted_ = false;  ///< the primary button is down since a press
    Vec2 pressPoint_{0.0f};
    std::vector<GuiCommand> commands_;
    std::deque<GuiStyle> keptStyles_;  ///< a deque, so earlier styles stay where they are
};

// Runs the GUI pass once per frame at the start of step 8, before the renderer presents: reads the
// screen size and the pointer, runs every live component's OnGui and keeps the draw list.
class GuiSystem : public EngineSystem {
public:
    explicit GuiSystem(World& world) : world_(world) {}
    void Present() override;
    const Gui& LastPass() const { return gui_; }

private:
    World& world_;
    Gui gui_;
};

}  // namespace gloam
