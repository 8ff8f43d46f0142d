#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_event.h"
#include "engine/ui/widgets.h"
#include "game/framework/Modules/Scriptable/scriptable_variables.h"

namespace CorvaneFramework {

// Shows an int variable as decimal text, kept up to date while enabled.
class UIIntVariableCounter : public gloam::Component {
public:
    gloam::Ref<gloam::Text> textMesh;  ///< empty: the text on the counter's own object
    gloam::Ref<IntVariable> variable;  ///< may be empty: the text is left alone

    void Describe(gloam::Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    void Refresh();

private:
    gloam::Ref<IntVariable> listenedTo_;
    gloam::CallbackList<>::Id listener_ = 0;
};

// Binds a float variable to a 0..1 slider: moving the slider writes the variable, the handle shows
// the active colour above 0 and the inactive one at 0, and reaching either end raises its event.
class UIFloatVariableSlider : public gloam::Component {
public:
    gloam::SceneEvent<> OnMaxValue;  ///< at 1 or above; may be empty
    gloam::SceneEvent<> OnMinValue;  ///< at 0 or below; may be empty
    gloam::Ref<gloam::Slider> slider;
    gloam::Ref<gloam::Image> sliderHandle;  ///< may be empty: no colouring
    gloam::Color handleActiveColor{1.0f, 1.0f, 1.0f, 1.0f};
    gloam::Color handleInactiveColor{1.0f, 1.0f, 1.0f, 1.0f};
    gloam::Ref<FloatVariable> sliderVariable;  ///< may be empty: the slider keeps its own value

    void Describe(gloam::Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    void Refresh(float value);

private:
    gloam::Ref<gloam::Slider> listenedTo_;
};

}  // namespace CorvaneFramework
