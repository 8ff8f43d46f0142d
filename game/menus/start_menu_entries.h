#pragma once

#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/widgets.h"

// The entries of the start scene's main menu. Each clickable object carries one of them, and its
// role switches say which menu step it does; the first switch that is on wins. Every reference may
// be empty: an empty one skips its step.

// The on-screen start button: starts the menu's end cut, once.
class StartScene_Menu : public gloam::Component {
public:
    gloam::Ref<gloam::SceneObject> MenuEndCut;        ///< the cutscene that follows the start
    gloam::Ref<gloam::SceneObject> MainCameraActive;  ///< the menu camera
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSource;
    gloam::Ref<gloam::AudioClip> ClickSound;
    gloam::Ref<gloam::Button> startButton;

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    // Takes itself off the button and hides its own object, so a second click cannot happen.
    void StartGame();
};

// A 3D-text entry: red under the pointer, white otherwise.
class Skarrow_Menu : public gloam::Component {
public:
    bool isStartButton = false;
    bool isAnotherButton = false;  ///< switch from the active camera to the inactive one
    bool isQuitButton = false;
    bool isQualityButtonFastest = false;
    bool isQualityButtonFast = false;
    bool isQualityButtonGood = false;
    bool isQualityButtonSimple = false;
    bool isQualityButtonBeautiful = false;
    bool isQualityButtonFantastic = false;
    std::vector<gloam::Ref<gloam::SceneObject>> MenuTexts = std::vector<gloam::Ref<gloam::SceneObject>>(2);
    gloam::Ref<gloam::SceneObject> MenuEndCut;
    gloam::Ref<gloam::SceneObject> MainCameraActive;
    gloam::Ref<gloam::Camera> CameraActive;  ///< used when MainCameraActive is empty
    gloam::Ref<gloam::SceneObject> MainCameraInactive;
    gloam::Ref<gloam::Camera> CameraInactive;  ///< used when MainCameraInactive is empty
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSource;
    gloam::Ref<gloam::AudioClip> ClickSound;
    gloam::Ref<gloam::TextMesh> ThisButtonText;

    void Describe(gloam::Schema& s) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    void OnPointerRelease() override;
};

// On an animated object of the menu's end cut: once active, it removes the object's animation
// controller and then itself, so the object stays in its last pose.
class Skarrow_MenuCut : public gloam::Component {
public:
    void OnFrame() override;
};

// A mesh entry: grey under the pointer, white otherwise. Its pages are camera moves, the states of
// CameraAnimationS; the page's content shows the button set and the camera object again.
class MenuManagerNew : public gloam::Component {
public:
    bool isRealIntroButton = false;
    bool isRealIntroBackButton = false;
    bool isStartButton = false;
    bool isOptionsButton = false;
    bool isOptionsBackButton = false;
    bool isDeveloperSButton = false;
    bool isDeveloperSBackButton = false;
    bool isInputInfoButton = false;
    bool isInputInfoBackButton = false;
    bool isQualityButtonFastest = false;
    bool isQualityButtonFast = false;
    bool isQualityButtonGood = false;
    bool isQualityButtonSimple = false;
    bool isQualityButtonBeautiful = false;
    bool isQualityButtonFantastic = false;
    bool isQuitButton = false;
    gloam::Ref<gloam::SceneObject> CameraActive;
    gloam::Ref<gloam::SceneObject> ButtonSActive;  ///< the visible button set
    gloam::Ref<gloam::AnimationController> CameraAnimationS;  ///< the menu camera's moves
    gloam::Ref<gloam::SceneObject> RealIntro;
    gloam::Ref<gloam::SceneObject> MainTextSAndButtonS;
    gloam::Ref<gloam::AnimationController> MusicFade;  ///< fades the music out once enabled
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSource;
    gloam::Ref<gloam::AudioClip> ClickSound;

    void Describe(gloam::Schema& s) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    void OnPointerRelease() override;

private:
    // The camera move to a page: the camera object and the button set go, the state plays.
    void MoveToPage(const char* state, bool leavesCamera);
};

// Marks the objects under which the pointer is shown or hidden; they have no behaviour.
class CursorVisible : public gloam::Component {};
class CursorInvisible : public gloam::Component {};
