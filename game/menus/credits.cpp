#include "game/menus/credits.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/video_player.h"
#include "game/framework/scene_switches.h"
#include "game/menus/load_level.h"

void TitlesPlayingEnd::Describe(gloam::Schema& s) {
    s.Field("EndLevel", EndLevel);
    s.Method("OnVideoEnd", &TitlesPlayingEnd::OnVideoEnd);
    s.ReachesScene({"EndLevel", EndLevel});
}

void TitlesPlayingEnd::OnFrame() {
    // Adding the same listener again keeps one entry, so this holds however the player was set up.
    if (auto* video = Owner().GetComponent<gloam::VideoPlayer>())
        video->loopPointReached.Add(*this, [this](gloam::VideoPlayer&) { OnVideoEnd(); });
    if (gloam::Input::GetButtonDown("Exit")) gloam::Scenes::Load(EndLevel);
}

void TitlesPlayingEnd::OnVideoEnd() { CorvaneFramework::SetEnabledIfAny(Owner().GetComponent<LoadLevel>(), true); }
