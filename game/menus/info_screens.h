#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

// A mesh entry of an information screen: grey under the pointer, white when it leaves. A release
// plays the click, then quits, moves on to the next screen or loads LevelName, by the first role
// switch that is on in that order; each of them first switches off UseObject's box collider.
class InfoManagerNew : public gloam::Component {
public:
    bool isContinueButton = false;  ///< show SensitivityTip and NextButton, hide this screen
    bool isQuitButton = false;      ///< quit the application
    bool isGoToLoadScreen = false;  ///< load LevelName
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSound;
    gloam::Ref<gloam::AudioClip> ClickSound;
    gloam::Ref<gloam::SceneObject> UseObject;  ///< its box collider is switched off on use
    gloam::Ref<gloam::SceneObject> SensitivityTip, NextButton, ThisScreen;
    std::string LevelName;

    void Describe(gloam::Schema& s) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    void OnPointerRelease() override;
};
