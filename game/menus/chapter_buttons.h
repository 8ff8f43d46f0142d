#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/ui/widgets.h"

// The chapter hand-off family: each stores its chapter's background number and scene name in
// ChapterLoadingNew's static fields and loads the loading scene. They differ in what starts them.

// What every member states: the chapter it hands off.
class ChapterHandOff : public gloam::Component {
public:
    std::int32_t BackGround_Int = 0;  ///< the loading scene's background and hint panel, 1..6
    std::string Load_Level;           ///< the chapter scene

    void Describe(gloam::Schema& s) override;

protected:
    void HandOff() const;
    // Hands off, then reports "start_level" with the chapter's scene.
    void HandOffAndReport() const;
};

// An on-screen chapter button of the chapter select: a click plays its sound, hands off and reports.
class ChapterScene_ChapterButton : public ChapterHandOff {
public:
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSource;
    gloam::Ref<gloam::AudioClip> ClickSound;
    gloam::Ref<gloam::Button> startButton;  ///< the button of this object, found before the first frame

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void StartGame();
};

// A clickable chapter object of the 3D menu: a pointer release over its collider does the same.
class Skarrow_LoadLevelNew : public ChapterHandOff {
public:
    gloam::Ref<gloam::AudioSource> ClickMenuButtonSource;
    gloam::Ref<gloam::AudioClip> ClickSound;

    void Describe(gloam::Schema& s) override;
    void OnPointerRelease() override;
};

// A hand-off without a click or a report: in every frame while it is enabled it hands off, so the
// loading scene comes at the end of the first frame in which it is enabled.
class LoadLevelNew : public ChapterHandOff {
public:
    void OnFrame() override;
};
