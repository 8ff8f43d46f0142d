/*
 * Records one frame's GUI as a list of commands and answers button clicks while the list is being
 * built. `Present` starts the pass with the screen size and pointer, then lets the widgets, the
 * components and the ad panel append in that order, so later elements lie on top. Press state
 * outlives a pass, because a click usually starts in one frame and ends in another; commands and
 * kept styles last only until the next pass.
 */
#include "engine/ui/gui.h"

#include <array>

#include "engine/input/input.h"
#include "engine/platform/ad_mediation_sdk.h"
#include "engine/platform/display.h"
#include "engine/ui/ad_panel.h"
#include "engine/ui/ui_system.h"

namespace gloam {

std::span<const EnumMember> EnumMembers(TextAnchor) {
    static const std::array<EnumMember, 9> members = {{
        {"UpperLeft", TextAnchor::UpperLeft},
        {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},
        {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter},
        {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},
        {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight},
    }};
    return members;
}

void GuiStyle::Describe(Schema& s) {
    s.Field("font", font);
    s.Field("fontSize", fontSize);
    s.Field("normalTextColor", normalTextColor);
    s.Field("hoverTextColor", hoverTextColor);
    s.Field("normalBackground", normalBackground);
    s.Field("hoverBackground", hoverBackground);
    s.Field("alignment", alignment);
    s.Field("wordWrap", wordWrap);
}

void Gui::BeginPass(int screenWidth, int screenHeight, Vec2 pointer, bool pressed, bool released) {
    width_ = screenWidth;
    height_ = screenHeight;
    pointer_ = pointer;
    // `released_` still holds the last pass's value here. The press thus survives the pass of its
    // release, where `Button` needs it, and is dropped one pass later, before a new press is
    // noted.
    if (released_) pressStarted_ = false;
    released_ = released;
    if (pressed) {
        pressStarted_ = true;
        pressPoint_ = pointer;
    }
    // Pointers from `Commands`, `Find` or `KeepStyle` are invalid from here on.
    commands_.clear();
    keptStyles_.clear();
    color = Color{};
}

void Gui::AddCommand(GuiCommand command) {
    // Hover is worked out here whatever the caller set, while the colour stays the caller's own,
    // unlike in `Add`.
    command.hovered = command.rect.Contains(pointer_);
    commands_.push_back(std::move(command));
}

const GuiStyle* Gui::KeepStyle(GuiStyle style) { return &keptStyles_.emplace_back(std::move(style)); }

// The returned reference holds only until the next command, which may reallocate the vector.
GuiCommand& Gui::Add(GuiCommand::Kind kind, const GuiRect& rect, std::string_view text, const GuiStyle* style) {
    GuiCommand& c = commands_.emplace_back();
    c.kind = kind;
    c.rect = rect;
    c.text = std::string(text);
    c.style = style;
    c.color = color;
    c.hovered = rect.Contains(pointer_);
    return c;
}

void Gui::Label(const GuiRect& rect, std::string_view text, const GuiStyle* style) {
    Add(GuiCommand::Kind::Label, rect, text, style);
}

void Gui::Box(const GuiRect& rect, std::string_view text, const GuiStyle* style) {
    Add(GuiCommand::Kind::Box, rect, text, style);
}

bool Gui::Button(const GuiRect& rect, std::string_view text, const GuiStyle* style) {
    const GuiCommand& c = Add(GuiCommand::Kind::Button, rect, text, style);
    // Both ends of the click must lie in this pass's rectangle: with x from 0 to 100, a press at
    // 50 released at 150 is no click.
    return released_ && pressStarted_ && c.hovered && rect.Contains(pressPoint_);
}

void Gui::DrawTexture(const GuiRect& rect, const Ref<Texture>& texture) {
    Add(GuiCommand::Kind::Texture, rect, {}, nullptr).texture = texture;
}

std::vector<const GuiCommand*> Gui::Find(std::string_view text) const {
    std::vector<const GuiCommand*> found;
    for (const GuiCommand& c : commands_)
        if (c.text == text) found.push_back(&c);
    return found;
}

void GuiSystem::Present() {
    const Display* display = world_.GetSystem<Display>();
    // Without a display the pass still runs, at the default size.
    const int w = display ? display->Width() : Display::kDefaultWidth;
    const int h = display ? display->Height() : Display::kDefaultHeight;
    const InputSystem* input = world_.GetSystem<InputSystem>();
    Vec2 pointer{0.0f};
    bool pressed = false;
    bool released = false;
    // With a height of 1080, a pointer 1000 up from the bottom becomes 80 down from the top.
    if (input) {
        // Input keeps the pointer from the bottom left, the GUI from the top left.
        pointer = {input->PointerPosition().x, static_cast<float>(h) - input->PointerPosition().y};
        pressed = input->PointerPressed();
        released = input->PointerReleased();
    }
    gui_.BeginPass(w, h, pointer, pressed, released);
    // The widgets first, so that what components draw in OnGui lies over them.
    if (const UiSystem* ui = world_.GetSystem<UiSystem>()) ui->Draw(gui_);
    world_.RunGui(gui_);
    // Last, so that an open ad covers the game and its menus.
    if (AdMediationSdk* ads = world_.GetSystem<AdMediationSdk>()) DrawAdPanel(gui_, *ads);
}

}  // namespace gloam
