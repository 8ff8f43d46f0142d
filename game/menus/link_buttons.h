#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/ui/widgets.h"

// Entries that open a web page in the system browser. Every link goes through the engine's opener,
// which takes http and https addresses only and refuses (with a warning) anything else.

// A mesh entry: red under the pointer, white otherwise; a release, or AlternativeClick from a
// designer-wired event, opens URL after the click sound.
class OpenURL : public gloam::Component {
public:
    std::string URL;  ///< the page to open
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSound;
    gloam::Ref<gloam::AudioClip> ClickSound;

    void Describe(gloam::Schema& s) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    void OnPointerRelease() override;
    void AlternativeClick();
};

// The on-screen button of its own object opens the privacy-policy page.
class PPLink : public gloam::Component {
public:
    static constexpr const char* kDefaultPrivacyPolicy = "https://gloam.example/privacy";

    gloam::Ref<gloam::Button> btn;  ///< found on its own object at start
    std::string privacyPolicyURL = kDefaultPrivacyPolicy;

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void LinkClick();
};

// The hidden link of the pause screen: A, N, I, M and E held together while the game is paused open
// URL once, after which the component switches itself off until the scene loads again.
class CheatOpenAnimeChannel : public gloam::Component {
public:
    gloam::Ref<gloam::AudioSource> LinkOpenSoundSource;
    gloam::Ref<gloam::AudioClip> LinkOpenSound;
    std::string URL;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;
};
