#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

// The chosen screen resolution, kept in the device's preference store under "XRes" and "YRes"
// ("DefaultScreenResolution" marks that the defaults were written once). A resolution is requested
// by setting the static X and Y; the settings component picks the request up in its next frame,
// stores it and applies it in full screen. Its object survives scene loads; a second settings
// component arriving with a later scene leaves the one already kept to do the work and removes
// itself, so that visiting a menu scene again does not pile up copies.
class SettingSSave : public gloam::Component {
public:
    static constexpr const char* kXKey = "XRes";
    static constexpr const char* kYKey = "YRes";
    static constexpr const char* kDefaultKey = "DefaultScreenResolution";

    static std::int32_t X;  ///< requested width in pixels; 0: no request
    static std::int32_t Y;  ///< requested height in pixels; 0: no request
    static void ResetStatics();
    static void Request(std::int32_t width, std::int32_t height) {
        X = width;
        Y = height;
    }

    std::int32_t XDefaultResEqual = 1280;  ///< pixels, stored on the first run
    std::int32_t YDefaultResEqual = 720;

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Apply();
};

// A clickable object that requests its resolution when the pointer is pressed on it.
class ScreenResolutionSelector : public gloam::Component {
public:
    std::int32_t X = 0;
    std::int32_t Y = 0;
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSource;
    gloam::Ref<gloam::AudioClip> ClickSound;

    void Describe(gloam::Schema& s) override;
    void OnPointerPress() override;
};

// Starts its scene unpaused: sets the time scale to 1 before its first frame.
class RunTime : public gloam::Component {
public:
    void OnStart() override;
};

namespace Tesslar::Scripts::Debug {

// Writes "Enable" and "Disable" to the log as its object comes and goes, to follow a scene's
// switches in the log.
class EnableLogger : public gloam::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Tesslar::Scripts::Debug
