#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

// The loading scene "LoadingChapterS" and the hand-off that leads to it. A scene load discards every
// scene object, so the chosen chapter crosses it in the two static fields below; they keep their
// values for the whole run (ResetStatics puts them back for a new run or test).
class ChapterLoadingNew : public gloam::Component {
public:
    static constexpr const char* kLoadingScene = "LoadingChapterS";
    // Where the loading scene goes when no chapter was handed off in this run.
    static constexpr const char* kNoChapterScene = "ChapterSelect";

    static std::int32_t BackGround;  ///< the background and hint panel to show, 1..6; 6 at start
    static std::string Level_Name;   ///< the chapter scene to load next; empty until a hand-off

    static void ResetStatics();
    // Stores the chapter in the static fields and loads the loading scene (at the end of the frame).
    static void HandOff(std::int32_t backGround, const std::string& levelName);

    // Six background images and six hint panels, all inactive in the scene.
    gloam::Ref<gloam::SceneObject> BackGround_1, BackGround_2, BackGround_3, BackGround_4, BackGround_5, BackGround_6;
    gloam::Ref<gloam::SceneObject> Help_1, Help_2, Help_3, Help_4, Help_5, Help_6;

    void Describe(gloam::Schema& s) override;
    // Shows the background and hint panel of BackGround.
    void OnCreate() override;
    // Loads the handed-off chapter; without one, goes back to the chapter select with one warning.
    void OnStart() override;
};
