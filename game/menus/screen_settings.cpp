/*
 * Takes a screen resolution from a request to the screen and keeps it in the preference store. A
 * request waits in two static numbers until the settings component's OnFrame writes it to the
 * store; Apply then reads the store, sets the screen and clears the request. OnStart applies the
 * stored size in the same way, after writing the defaults on a first run.
 */
#include "game/menus/screen_settings.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/display.h"
#include "engine/platform/preferences.h"
#include "game/menus/menu_clicks.h"

using gloam::Preferences;

std::int32_t SettingSSave::X = 0;
std::int32_t SettingSSave::Y = 0;

void SettingSSave::ResetStatics() { X = Y = 0; }

void SettingSSave::Describe(gloam::Schema& s) {
    s.Field("XDefaultResEqual", XDefaultResEqual);
    s.Field("YDefaultResEqual", YDefaultResEqual);
}

void SettingSSave::OnStart() {
    // Only a copy already made persistent counts. Of two that arrive together, the first to start
    // finds none and stays, and the second finds the first and goes.
    for (SettingSSave* other : gloam::FindObjectsOfType<SettingSSave>())
        if (other != this && other->Owner().Persistent()) {
            gloam::Destroy(*this);
            return;
        }
    gloam::DontDestroyOnLoad(Owner());
    // The key's presence is what counts here, not its text, which is "1280x720" with the default
    // fields.
    if (!Preferences::HasKey(kDefaultKey)) {
        Preferences::SetInt(kXKey, XDefaultResEqual);
        Preferences::SetInt(kYKey, YDefaultResEqual);
        Preferences::SetString(kDefaultKey, std::to_string(XDefaultResEqual) + "x" + std::to_string(YDefaultResEqual));
        Preferences::Save();
    }
    Apply();
}

void SettingSSave::OnFrame() {
    if (X == 0 || Y == 0) return;
    // Stored before Apply is called, because Apply takes the size from the store and not from X
    // and Y.
    Preferences::SetInt(kXKey, X);
    Preferences::SetInt(kYKey, Y);
    Preferences::Save();
    Apply();
}

namespace {

constexpr int kMaxPixels = 16384;

// The stored size under `key`, or 0 after one warning naming the store's file and the key when the
// stored value is not a number of pixels (a hand-edited or damaged file).
int StoredPixels(const char* key) {
    const int pixels = Preferences::GetInt(key, 0);
    // Both ends are allowed: 1 and 16384 pass, 0 and 16385 do not.
    if (pixels >= 1 && pixels <= kMaxPixels) return pixels;
    const auto* store = gloam::World::Current().GetSystem<gloam::PreferenceStore>();
    const std::string file = store && !store->File().empty() ? store->File().string() : "preferences";
    gloam::Log::Warning(file + ": " + key + ": expected a whole number of pixels from 1 to " +
                        std::to_string(kMaxPixels) + "; the default resolution is used");
    return 0;
}

}  // namespace

void SettingSSave::Apply() {
    if (!Preferences::HasKey(kXKey) || !Preferences::HasKey(kYKey)) return;
    // A broken stored size is left in the store as it is, and this run takes the defaults.
    int width = StoredPixels(kXKey);
    int height = StoredPixels(kYKey);
    // One bad value discards both, so a stored width is not paired with a default height: 1920 by
    // 0 becomes 1280 by 720 with the default fields.
    if (width == 0 || height == 0) {
        width = XDefaultResEqual;
        height = YDefaultResEqual;
    }
    gloam::Screen::SetResolution(width, height, true);
    // Without this, OnFrame would store and apply the same request again in each frame.
    X = Y = 0;
}

void ScreenResolutionSelector::Describe(gloam::Schema& s) {
    s.Field("X", X);
    s.Field("Y", Y);
    s.Field("ClickMenuButtonSource", ClickMenuButtonSource);
    s.Field("ClickSound", ClickSound);
}

void ScreenResolutionSelector::OnPointerPress() {
    Menus::PlayClick(ClickMenuButtonSource, ClickSound);
    SettingSSave::Request(X, Y);
}

void RunTime::OnStart() { gloam::Time::SetTimeScale(1.0f); }

namespace Tesslar::Scripts::Debug {

void EnableLogger::OnEnable() { gloam::Log::Info("Enable"); }

void EnableLogger::OnDisable() { gloam::Log::Info("Disable"); }

}  // namespace Tesslar::Scripts::Debug
