#pragma once

#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"

// The handheld night-vision device on the object tagged "NVD". The touch button "NVD" raises and
// lowers it; raising turns the night-vision look on. While raised it drains a charge of three
// segments, one every BatteryTimer / 10 seconds, and "NVDReload" spends a spare battery to refill
// it. The GUI pass draws the viewfinder, the charge bar and the battery count, and switches to the
// exhausted look once the charge has gone below empty. Disabled, it keeps its state, does not drain
// and draws nothing.
class PlayerCamera : public gloam::Component {
public:
    static constexpr const char* kRaiseButton = "NVD";
    static constexpr const char* kReloadButton = "NVDReload";
    static constexpr float kNormalFieldOfView = 60.0f;
    static constexpr float kZoomStep = 3.0f;       ///< degrees per wheel notch
    static constexpr float kNightDrainRate = 10.0f;  ///< drain with night vision, times the base rate
    static constexpr float kFullBattery = 10.0f;

    std::string text;  ///< prefix of the battery label
    float Battery = 0.0f;  ///< spare batteries; whole numbers in practice, full at 10
    gloam::Ref<gloam::Texture> CenterCameraRight;
    gloam::Ref<gloam::Texture> CenterCameraLeft;
    gloam::Ref<gloam::Texture> BatteryBarCamera;  ///< frame of the charge bar
    // Segment picture by charge level; indices 1 to 3 are drawn, so it holds at least 4 entries.
    std::vector<gloam::Ref<gloam::Texture>> BatteryBarSkins;
    gloam::Ref<gloam::Texture> Rec;  ///< the blinking recording mark
    float BatteryTimer = 0.0f;       ///< seconds of one segment at the base drain rate

    // The running state, described so that dumps and tests can read it.
    float BatteryTimerDown = 0.0f;  ///< seconds left of the current segment, at the base rate
    float RecMorg = 1.0f;           ///< seconds to the recording mark's next blink
    int i = 3;                      ///< charge segments left; goes below 0 once exhausted
    bool night = false;             ///< the night-vision look is on
    bool drawRec = false;           ///< the recording mark shows in this blink phase
    bool cam = false;               ///< the device is raised

    std::vector<gloam::Ref<gloam::Component>> Effects;  ///< image effects, on exactly while raised
    gloam::Ref<gloam::Camera> camera;                   ///< the camera the zoom acts on
    float MaxField = 0.0f;  ///< degrees, the narrow end of the zoom
    float MinField = 0.0f;  ///< degrees, the wide end of the zoom
    gloam::Color EartStartColor;   ///< normal ambient light
    gloam::Color EarthNightColor;  ///< ambient light of the night-vision look
    gloam::Color EartNight;        ///< ambient light once the charge is exhausted
    gloam::Ref<gloam::SkyMaterial> SkyBoxNormal;
    gloam::Ref<gloam::SkyMaterial> SkyBoxNight;
    gloam::Ref<gloam::SkyMaterial> SkyNight;  ///< the sky once the charge is exhausted

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnFrame() override;
    void OnGui(gloam::Gui& gui) override;

private:
    void Lower();
    void Reload();
    void Zoom();
    void Drain();
    void DrawDisplay(gloam::Gui& gui);
    void ApplyNightLook();
    void SetEffects(bool on);
};

// The device's switch sound: each "NVD" press plays it unless it is still playing.
class CameraSound : public gloam::Component {
public:
    gloam::Ref<gloam::AudioSource> SwitchAudioSource;
    gloam::Ref<gloam::AudioClip> SwitchSound;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};
