#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets.h"

// The disclaimer panel of the start scene: hidden when the scene opens, shown by the intro
// animation, and left through its continue button.
class StartScene_Disclamer : public gloam::Component {
public:
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSound;
    gloam::Ref<gloam::AudioClip> ClickSound;
    gloam::Ref<gloam::Button> ContinueButton;
    std::string LevelName = "ChapterSelect";  ///< the scene loaded on continue

    void Describe(gloam::Schema& s) override;
    // The panel starts hidden: its own object is switched off as soon as it exists.
    void OnCreate() override;
    // Runs on the panel's first showing, so the continue button does nothing before it.
    void OnStart() override;
    void ContinueClick();
};

// On the intro's animated object: the intro's animation event shows the disclaimer panel.
class MenuDisclamerAnimation : public gloam::Component {
public:
    gloam::Ref<gloam::SceneObject> disclamer;

    void Describe(gloam::Schema& s) override;
    void ShowDisclamer();
};
