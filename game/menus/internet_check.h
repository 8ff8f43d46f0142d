#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

// An information-screen entry that goes on only when the device is online. A release plays the click,
// switches off the entry's own box collider (it cannot be pressed again, even after a failed check)
// and sends an HTTP GET to LinkForInternetCheck through the engine's client. The frames keep running
// while the answer is awaited. A non-empty body loads LevelName; an empty one, which every failed
// request and every request not answered within CheckTimeLimit gets, shows Warning instead, and the
// warning screen offers its own way on. The HTTP status is not looked at.
class InfoManagerInternetCheckV : public gloam::Component {
public:
    static constexpr float kDefaultTimeLimit = 5.0f;

    std::string LinkForInternetCheck;  ///< an http or https address; any other is offline at once
    gloam::Ref<gloam::SceneObject> Warning;
    std::string LevelName;
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSound;
    gloam::Ref<gloam::AudioClip> ClickSound;
    float CheckTimeLimit = kDefaultTimeLimit;  ///< [Limit: 0.1 .. 30] real seconds before counting as offline

    void Describe(gloam::Schema& s) override;
    void OnPointerRelease() override;

private:
    gloam::Routine CheckInternet();
};
