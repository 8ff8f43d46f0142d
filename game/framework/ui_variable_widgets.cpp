/*
 * Ties shared variables to widgets on screen. The counter listens to its variable and rewrites its
 * text on each change; the other class listens to the slider and writes the variable, so a change
 * made to that variable elsewhere is picked up at the next enable. Both remember what they
 * subscribed to, so that disabling unsubscribes from that same object even if the public reference
 * has changed.
 */
#include "game/framework/ui_variable_widgets.h"

#include <string>

#include "engine/core/scene_object.h"

namespace CorvaneFramework {

void UIIntVariableCounter::Describe(gloam::Schema& s) {
    s.Field("textMesh", textMesh);
    s.Field("variable", variable);
    s.Method("Refresh", &UIIntVariableCounter::Refresh);
}

void UIIntVariableCounter::OnEnable() {
    if (!textMesh) textMesh = Owner().GetComponent<gloam::Text>();
    if (IntVariable* v = variable.Get()) {
        listenedTo_ = v;
        listener_ = v->OnValueChanged.Add([this] { Refresh(); });
    }
    // The listener reports later changes, so the current value has to be shown by hand.
    Refresh();
}

void UIIntVariableCounter::OnDisable() {
    if (IntVariable* v = listenedTo_.Get()) v->OnValueChanged.Remove(listener_);
    listenedTo_ = nullptr;
    listener_ = 0;
}

void UIIntVariableCounter::Refresh() {
    IntVariable* v = variable.Get();
    gloam::Text* text = textMesh.Get();
    if (v && text) text->text = std::to_string(v->Value());
}

void UIFloatVariableSlider::Describe(gloam::Schema& s) {
    s.Field("OnMaxValue", OnMaxValue);
    s.Field("OnMinValue", OnMinValue);
    s.Field("slider", slider);
    s.Field("sliderHandle", sliderHandle);
    s.Field("handleActiveColor", handleActiveColor);
    s.Field("handleInactiveColor", handleInactiveColor);
    s.Field("sliderVariable", sliderVariable);
}

void UIFloatVariableSlider::OnEnable() {
    gloam::Slider* s = slider.Get();
    if (!s) return;
    listenedTo_ = s;
    s->onValueChanged.AddListener(*this, &UIFloatVariableSlider::Refresh);
    // Without notifying: the one Refresh below shows the value, so an end event is raised once.
    if (FloatVariable* v = sliderVariable.Get()) s->SetValueWithoutNotify(v->Value());
    Refresh(s->Value());
}

void UIFloatVariableSlider::OnDisable() {
    if (gloam::Slider* s = listenedTo_.Get()) s->onValueChanged.RemoveListener(*this, &UIFloatVariableSlider::Refresh);
    listenedTo_ = nullptr;
}

void UIFloatVariableSlider::Refresh(float value) {
    // Stored before the events are raised, so that their handlers read the new value.
    if (FloatVariable* v = sliderVariable.Get()) v->SetValue(value);
    gloam::Image* handle = sliderHandle.Get();
    // 0.5 gives the active colour and no event, 1.0 the active colour and OnMaxValue, 0 the
    // inactive colour and OnMinValue. The previous value is not kept, so a repeated call at an end
    // raises the event again.
    if (value > 0.0f) {
        if (handle) handle->color = handleActiveColor;
        if (value >= 1.0f) OnMaxValue.Invoke();
    }
    if (value <= 0.0f) {
        if (handle) handle->color = handleInactiveColor;
        OnMinValue.Invoke();
    }
}

}  // namespace CorvaneFramework
