#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

// A mesh entry of the 3D chapter-select menu: grey under the pointer, white again when it leaves. A
// release plays the click, then does the step of the first role switch that is on, in field order.
class ChapterSelectMenuManagerNew : public gloam::Component {
public:
    bool isBackToMenu = false;           ///< show BackToMenu and fade the music
    bool isChapterSelect = false;        ///< move from the main camera to the chapter camera
    bool isChapterSelectAccept = false;  ///< end the chapter camera and run the chapter's camera move
    bool isChapterSelectCancel = false;  ///< take the chapter camera back
    gloam::Ref<gloam::SceneObject> BackToMenu;
    gloam::Ref<gloam::Component> MusicFade;  ///< fades the music out when enabled
    gloam::Ref<gloam::SceneObject> CameraMain, CameraAnimation, CameraAnimationBack, CameraLoadChapterAnimation;
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSource;
    gloam::Ref<gloam::AudioClip> ClickSound;

    void Describe(gloam::Schema& s) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    void OnPointerRelease() override;
};

// Keeps VisibleThis active: every frame while it is enabled, it activates it.
class VisibleGameObjectChapterSelectMenu : public gloam::Component {
public:
    gloam::Ref<gloam::SceneObject> VisibleThis;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};

// Keeps InvisibleThis hidden: every frame while it is enabled, it disables the keeper above on it and
// deactivates it.
class InvisibleGameObjectChapterSelectMenu : public gloam::Component {
public:
    gloam::Ref<gloam::SceneObject> InvisibleThis;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};
