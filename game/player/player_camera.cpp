#include "game/player/player_camera.h"

#include <charconv>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/gui.h"

namespace {

using gloam::GuiRect;
using gloam::Input;

void SetLook(const gloam::Ref<gloam::SkyMaterial>& sky, gloam::Color ambient) {
    gloam::RenderSettings::SetSkybox(sky.Get());
    gloam::RenderSettings::SetAmbientLight(ambient);
}

// The battery count as the label shows it: the shortest decimal that reads back as the same
// number, so 3 rather than 3.0, and 100000 rather than 1e+05. The buffer holds the widest float.
std::string ShortestDecimal(float value) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    return std::string(digits, result.ptr);
}

}  // namespace

void PlayerCamera::Describe(gloam::Schema& s) {
    s.Field("text", text);
    s.Field("Battery", Battery);
    s.Field("CenterCameraRight", CenterCameraRight);
    s.Field("CenterCameraLeft", CenterCameraLeft);
    s.Field("BatteryBarCamera", BatteryBarCamera);
    s.Field("BatteryBarSkins", BatteryBarSkins);
    s.Field("Rec", Rec);
    s.Field("BatteryTimer", BatteryTimer);
    s.Field("BatteryTimerDown", BatteryTimerDown);
    s.Field("RecMorg", RecMorg);
    s.Field("i", i);
    s.Field("night", night);
    s.Field("drawRec", drawRec);
    s.Field("cam", cam);
    s.Field("Effects", Effects);
    s.Field("camera", camera);
    s.Field("MaxField", MaxField);
    s.Field("MinField", MinField);
    s.Field("EartStartColor", EartStartColor);
    s.Field("EarthNightColor", EarthNightColor);
    s.Field("EartNight", EartNight);
    s.Field("SkyBoxNormal", SkyBoxNormal);
    s.Field("SkyBoxNight", SkyBoxNight);
    s.Field("SkyNight", SkyNight);
}

void PlayerCamera::OnStart() {
    BatteryTimerDown = BatteryTimer;
    RecMorg = 1.0f;
    SetLook(SkyBoxNormal, EartStartColor);
}

void PlayerCamera::OnFrame() {
    const bool toggled = Input::TouchButtonPressed(kRaiseButton);
    if (toggled) cam = !cam;
    if (toggled && cam) {
        // Lowering always clears `night`, so raising always lands here with it off.
        if (night) SetLook(SkyBoxNormal, EartStartColor);
        else SetLook(SkyBoxNight, EarthNightColor);
        night = !night;
    }
    if (!cam) {
        Lower();
        return;
    }
    Reload();
    Zoom();
    Drain();
    SetEffects(true);
}

void PlayerCamera::Lower() {
    if (gloam::Camera* view = camera.Get()) view->fieldOfView = kNormalFieldOfView;
    SetLook(SkyBoxNormal, EartStartColor);
    SetEffects(false);
    night = false;
}

// A spare battery refills the charge at any level, even a full one, and leaves the running
// segment's countdown where it is.
void PlayerCamera::Reload() {
    if (Battery > 0.0f && Input::TouchButtonPressed(kReloadButton)) {
        i = 3;
        Battery -= 1.0f;
    }
}

// The bound is tested before the step, so the view can end one step beyond it.
void PlayerCamera::Zoom() {
    gloam::Camera* view = camera.Get();
    if (!view) return;
    const float wheel = Input::GetAxis("MouseScrollWheel");
    if (wheel > 0.0f && view->fieldOfView >= MaxField) view->fieldOfView -= kZoomStep;
    if (wheel < 0.0f && view->fieldOfView <= MinField) view->fieldOfView += kZoomStep;
}

void PlayerCamera::Drain() {
    const float dt = gloam::Time::DeltaTime();
    if (cam && !night) BatteryTimerDown -= dt;
    if (night && cam) BatteryTimerDown -= kNightDrainRate * dt;
    if (BatteryTimerDown <= 0.0f) {
        BatteryTimerDown = BatteryTimer;
        --i;
        if (Input::TouchButtonPressed(kReloadButton)) BatteryTimerDown -= dt;
    }
}

void PlayerCamera::SetEffects(bool on) {
    for (const auto& effect : Effects)
        if (gloam::Component* c = effect.Get()) c->SetEnabled(on);
}

void PlayerCamera::OnGui(gloam::Gui& gui) {
    if (cam) DrawDisplay(gui);
    if (night) ApplyNightLook();
    if (drawRec && cam) gui.DrawTexture(GuiRect{1, 5, 120, 50}, Rec);
}

void PlayerCamera::DrawDisplay(gloam::Gui& gui) {
    const float w = static_cast<float>(gui.ScreenWidth());
    const float halfW = static_cast<float>(gui.ScreenWidth() / 2);
    const float halfH = static_cast<float>(gui.ScreenHeight() / 2);

    gui.Label(GuiRect{w - 135, 22, 100, 100}, text + ShortestDecimal(Battery) + "/10");
    RecMorg -= gloam::Time::DeltaTime();
    if (RecMorg <= 0.0f) {
        RecMorg = 1.0f;
        drawRec = !drawRec;
    }
    gui.DrawTexture(GuiRect{halfW - 65, halfH - 50, 25, 120}, CenterCameraLeft);
    gui.DrawTexture(GuiRect{halfW + 45, halfH - 50, 25, 120}, CenterCameraRight);
    gui.DrawTexture(GuiRect{w - 105, 13, 90, 36}, BatteryBarCamera);

    // Every segment shows the picture of the current level. Below one segment none is drawn, so
    // the picture is only looked up for levels 1 to 3.
    if (i < 1) return;
    const gloam::Ref<gloam::Texture> skin =
        static_cast<std::size_t>(i) < BatteryBarSkins.size() ? BatteryBarSkins[static_cast<std::size_t>(i)] : gloam::Ref<gloam::Texture>{};
    gui.DrawTexture(GuiRect{w - 95, 20, 25, 23}, skin);
    if (i >= 2) gui.DrawTexture(GuiRect{w - 68, 20, 25, 23}, skin);
    if (i == 3) gui.DrawTexture(GuiRect{w - 41, 20, 25, 23}, skin);
}

// At 0 segments the bar is empty but the night-vision look holds; below 0 the charge is exhausted.
void PlayerCamera::ApplyNightLook() {
    if (i >= 0) SetLook(SkyBoxNight, EarthNightColor);
    else SetLook(SkyNight, EartNight);
}

void CameraSound::Describe(gloam::Schema& s) {
    s.Field("SwitchAudioSource", SwitchAudioSource);
    s.Field("SwitchSound", SwitchSound);
}

void CameraSound::OnFrame() {
    gloam::AudioSource* source = SwitchAudioSource.Get();
    if (!source || !gloam::Input::TouchButtonPressed(PlayerCamera::kRaiseButton) || source->IsPlaying()) return;
    source->clip = SwitchSound;
    source->Play();
}
