#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/framework/scene_switches.h"

class CameraSound;
class FlashLight;
class PlayerCamera;
class PlayerRunSound;
class RunHand;

// Pause pollers: pairs that watch the time scale every frame and switch the player's own components,
// which read keys and on-screen buttons directly. The Quick... member of a pair enables them at a
// time scale of exactly 1, the Stop... member disables them at exactly 0; neither acts at any
// other value. A scene carries the pair that fits its player variant.
//
// Each frame a poller first finds what it switches (the pairs with fields fill an empty field by tag
// once and keep it; a field set in the scene is kept as it is; the others look up by tag every
// frame), then switches it. Whatever a poller does not find it skips; its tags are not declared for
// the content check, since a level without a flashlight or a device has no object to carry them.
template <CorvaneFramework::PollerSide Side>
class PausePoller : public gloam::Component {
public:
    void OnFrame() final {
        FindTargets();
        if (const std::optional<bool> enabled = CorvaneFramework::PollerSetting(Side)) Switch(*enabled);
    }

protected:
    virtual void FindTargets() {}
    virtual void Switch(bool enabled) = 0;
};

// The flashlight player: its breath after running and, unless ForValley, the flashlight and the
// running hand.
template <CorvaneFramework::PollerSide Side>
class GamePlayPoller : public PausePoller<Side> {
public:
    bool ForValley = false;  ///< the valley keeps the flashlight and the hand live through a pause
    gloam::Ref<gloam::SceneObject> MainCamera;
    gloam::Ref<::PlayerRunSound> PlayerRunSound;  ///< the one on MainCamera
    gloam::Ref<gloam::SceneObject> FlashLight;
    gloam::Ref<::FlashLight> FlashLightComponent;  ///< the one on FlashLight
    gloam::Ref<gloam::SceneObject> Hand;
    gloam::Ref<::RunHand> RunHand;  ///< the one on Hand

    void Describe(gloam::Schema& s) override;

protected:
    void FindTargets() override;
    void Switch(bool enabled) override;
};

// The night-vision player: its breath after running, the device and the device's switch sound.
template <CorvaneFramework::PollerSide Side>
class GamePlayWHPoller : public PausePoller<Side> {
public:
    gloam::Ref<gloam::SceneObject> MainCamera;
    gloam::Ref<::PlayerRunSound> PlayerRunSound;  ///< the one on MainCamera
    gloam::Ref<gloam::SceneObject> NVD;
    gloam::Ref<::PlayerCamera> PlayerCamera;  ///< the one on NVD
    gloam::Ref<::CameraSound> CameraSound;    ///< the one on NVD

    void Describe(gloam::Schema& s) override;

protected:
    void FindTargets() override;
    void Switch(bool enabled) override;
};

// Chapter three's player: the camera wiggle, up to four hand-light sounds, the device and its four
// switch sounds. An empty first or second light sound is replaced by the fourth.
template <CorvaneFramework::PollerSide Side>
class GamePlayChapterThreePoller : public PausePoller<Side> {
public:
    gloam::Ref<gloam::SceneObject> FlashLightSoundOne;  ///< objects carrying a FonarikSound
    gloam::Ref<gloam::SceneObject> FlashLightSoundTwo;
    gloam::Ref<gloam::SceneObject> FlashLightSoundThree;
    gloam::Ref<gloam::SceneObject> FlashLightSoundFour;
    gloam::Ref<gloam::SceneObject> NVDThreeSound;  ///< objects carrying a CameraSound
    gloam::Ref<gloam::SceneObject> NVDFourSound;

    void Describe(gloam::Schema& s) override;

protected:
    void FindTargets() override;
    void Switch(bool enabled) override;
};

// The companion-arm player: the camera wiggle, the flashlight and the companion arm's running hand.
template <CorvaneFramework::PollerSide Side>
class GamePlayDLCPoller : public PausePoller<Side> {
protected:
    void Switch(bool enabled) override;
};

class QuickGamePlay : public GamePlayPoller<CorvaneFramework::PollerSide::Release> {};
class StopGamePlay : public GamePlayPoller<CorvaneFramework::PollerSide::Freeze> {};
class QuickGamePlayWH : public GamePlayWHPoller<CorvaneFramework::PollerSide::Release> {};
class StopGamePlayWH : public GamePlayWHPoller<CorvaneFramework::PollerSide::Freeze> {};
class QuickGamePlayChapterThree : public GamePlayChapterThreePoller<CorvaneFramework::PollerSide::Release> {};
class StopGamePlayChapterThree : public GamePlayChapterThreePoller<CorvaneFramework::PollerSide::Freeze> {};
class QuickGamePlayDLC : public GamePlayDLCPoller<CorvaneFramework::PollerSide::Release> {};
class StopGamePlayDLC : public GamePlayDLCPoller<CorvaneFramework::PollerSide::Freeze> {};
