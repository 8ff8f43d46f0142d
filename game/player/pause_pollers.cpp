/*
 * Finds the player's components and sets their enabled flag to the value the pause side dictates.
 * PausePoller::OnFrame calls FindTargets every frame and Switch only on frames where the side has
 * a setting, so the search also goes on between pauses. Both members of a pair share one body
 * here: Side reaches only PollerSetting, and no function below tests it. Two pairs cache their
 * targets in described fields, chapter three mixes objects set in fields with tag lookups, and the
 * last pair looks everything up anew.
 */
#include "game/player/pause_pollers.h"

#include "game/player/camera_wiggle_run.h"
#include "game/player/flash_light.h"
#include "game/player/key_toggles.h"
#include "game/player/player_camera.h"
#include "game/player/player_run_sound.h"
#include "game/player/run_alf_hand.h"
#include "game/player/run_hand.h"

using CorvaneFramework::CacheByTag;
using CorvaneFramework::CacheOn;
using CorvaneFramework::ComponentOfTagged;
using CorvaneFramework::PollerSide;
using CorvaneFramework::SetEnabledIfAny;

namespace {

constexpr const char* kMainCameraTag = "MainCamera";
constexpr const char* kFlashLightTag = "FlashLight";
constexpr const char* kHandTag = "Hand";
constexpr const char* kNVDTag = "NVD";
// Chapter three looks for its switch sounds on objects of their own under these two tags, while
// the night-vision pair takes its CameraSound from the device object itself.
constexpr const char* kNVDSoundTag = "NVDSound";
constexpr const char* kNVDSoundTwoTag = "NVDSoundTwo";

// The T on `object`, when both exist.
template <class T>
T* On(const gloam::Ref<gloam::SceneObject>& object) {
    gloam::SceneObject* o = object.Get();
    // An empty reference and an object without a T both give null, so callers can pass the result
    // straight to SetEnabledIfAny.
    return o ? o->GetComponent<T>() : nullptr;
}

// A cached component counts only while the object it was found on is there too.
template <class T>
T* IfBoth(const gloam::Ref<gloam::SceneObject>& object, const gloam::Ref<T>& component) {
    return object ? component.Get() : nullptr;
}

}  // namespace

template <PollerSide Side>
void GamePlayPoller<Side>::Describe(gloam::Schema& s) {
    s.Field("ForValley", ForValley);
    s.Field("MainCamera", MainCamera);
    s.Field("PlayerRunSound", PlayerRunSound);
    s.Field("FlashLight", FlashLight);
    s.Field("FlashLightComponent", FlashLightComponent);
    s.Field("Hand", Hand);
    s.Field("RunHand", RunHand);
}

template <PollerSide Side>
void GamePlayPoller<Side>::FindTargets() {
    // Each object is looked up before the component on it, because the second call searches the
    // object the first one has just filled in. In the reverse order a newly found object would
    // yield its component only a frame later.
    CacheByTag(MainCamera, kMainCameraTag);
    CacheOn(PlayerRunSound, MainCamera);
    CacheByTag(FlashLight, kFlashLightTag);
    CacheOn(FlashLightComponent, FlashLight);
    CacheByTag(Hand, kHandTag);
    CacheOn(RunHand, Hand);
}

template <PollerSide Side>
void GamePlayPoller<Side>::Switch(bool enabled) {
    SetEnabledIfAny(IfBoth(MainCamera, PlayerRunSound), enabled);
    // Both members of a pair read their own copy of this flag, so they have to agree. Set on
    // QuickGamePlay alone, a pause would still let StopGamePlay disable the flashlight and the
    // hand, and QuickGamePlay would return here without enabling them again.
    if (ForValley) return;
    SetEnabledIfAny(IfBoth(FlashLight, FlashLightComponent), enabled);
    SetEnabledIfAny(IfBoth(Hand, RunHand), enabled);
}

template <PollerSide Side>
void GamePlayWHPoller<Side>::Describe(gloam::Schema& s) {
    s.Field("MainCamera", MainCamera);
    s.Field("PlayerRunSound", PlayerRunSound);
    s.Field("NVD", NVD);
    s.Field("PlayerCamera", PlayerCamera);
    s.Field("CameraSound", CameraSound);
}

template <PollerSide Side>
void GamePlayWHPoller<Side>::FindTargets() {
    CacheByTag(MainCamera, kMainCameraTag);
    CacheOn(PlayerRunSound, MainCamera);
    CacheByTag(NVD, kNVDTag);
    CacheOn(PlayerCamera, NVD);
    CacheOn(CameraSound, NVD);
}

template <PollerSide Side>
void GamePlayWHPoller<Side>::Switch(bool enabled) {
    SetEnabledIfAny(IfBoth(MainCamera, PlayerRunSound), enabled);
    SetEnabledIfAny(IfBoth(NVD, PlayerCamera), enabled);
    SetEnabledIfAny(IfBoth(NVD, CameraSound), enabled);
}

template <PollerSide Side>
void GamePlayChapterThreePoller<Side>::Describe(gloam::Schema& s) {
    s.Field("FlashLightSoundOne", FlashLightSoundOne);
    s.Field("FlashLightSoundTwo", FlashLightSoundTwo);
    s.Field("FlashLightSoundThree", FlashLightSoundThree);
    s.Field("FlashLightSoundFour", FlashLightSoundFour);
    s.Field("NVDThreeSound", NVDThreeSound);
    s.Field("NVDFourSound", NVDFourSound);
}

template <PollerSide Side>
void GamePlayChapterThreePoller<Side>::FindTargets() {
    // The replacement is stored in the field, so it holds for later frames too. If the fourth is
    // empty as well, the field stays empty and Switch skips it. The third has no replacement.
    if (!FlashLightSoundOne) FlashLightSoundOne = FlashLightSoundFour;
    if (!FlashLightSoundTwo) FlashLightSoundTwo = FlashLightSoundFour;
}

template <PollerSide Side>
void GamePlayChapterThreePoller<Side>::Switch(bool enabled) {
    SetEnabledIfAny(ComponentOfTagged<CameraWiggleRun>(kMainCameraTag), enabled);
    // One object may fill several slots. With the first two fields empty and the fourth set, the
    // fourth's FonarikSound gets the same value three times in a frame, which ends in the same
    // state as once.
    for (const auto* sound : {&FlashLightSoundOne, &FlashLightSoundTwo, &FlashLightSoundThree, &FlashLightSoundFour})
        SetEnabledIfAny(On<FonarikSound>(*sound), enabled);
    SetEnabledIfAny(ComponentOfTagged<::PlayerCamera>(kNVDTag), enabled);
    SetEnabledIfAny(ComponentOfTagged<::CameraSound>(kNVDSoundTag), enabled);
    SetEnabledIfAny(ComponentOfTagged<::CameraSound>(kNVDSoundTwoTag), enabled);
    SetEnabledIfAny(On<::CameraSound>(NVDThreeSound), enabled);
    SetEnabledIfAny(On<::CameraSound>(NVDFourSound), enabled);
}

template <PollerSide Side>
void GamePlayDLCPoller<Side>::Switch(bool enabled) {
    // This pair has no fields and no FindTargets of its own. Each lookup starts from the tag, so
    // an object replaced during play by another with the same tag is picked up on the next
    // switching frame.
    SetEnabledIfAny(ComponentOfTagged<CameraWiggleRun>(kMainCameraTag), enabled);
    SetEnabledIfAny(ComponentOfTagged<::FlashLight>(kFlashLightTag), enabled);
    SetEnabledIfAny(ComponentOfTagged<RunAlfHand>(kHandTag), enabled);
}

// The member definitions above are visible only in this source file, so the Quick and Stop classes
// in the header rely on these instantiations to link. A new poller template needs a line here for
// each side.
template class GamePlayPoller<PollerSide::Release>;
template class GamePlayPoller<PollerSide::Freeze>;
template class GamePlayWHPoller<PollerSide::Release>;
template class GamePlayWHPoller<PollerSide::Freeze>;
template class GamePlayChapterThreePoller<PollerSide::Release>;
template class GamePlayChapterThreePoller<PollerSide::Freeze>;
template class GamePlayDLCPoller<PollerSide::Release>;
template class GamePlayDLCPoller<PollerSide::Freeze>;
