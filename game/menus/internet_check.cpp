#include "game/menus/internet_check.h"

#include "engine/core/world.h"
#include "engine/platform/http.h"
#include "game/framework/scene_switches.h"
#include "game/menus/menu_clicks.h"

void InfoManagerInternetCheckV::Describe(gloam::Schema& s) {
    s.Field("LinkForInternetCheck", LinkForInternetCheck);
    s.Field("Warning", Warning);
    s.Field("LevelName", LevelName);
    s.Field("ClickMenuButtonSound", ClickMenuButtonSound);
    s.Field("ClickSound", ClickSound);
    s.Field("CheckTimeLimit", CheckTimeLimit, 0.1f, 30.0f);
    s.Routine("CheckInternet", &InfoManagerInternetCheckV::CheckInternet);
    s.ReachesScene({"LevelName", LevelName});
}

void InfoManagerInternetCheckV::OnPointerRelease() {
    Menus::PlayClick(ClickMenuButtonSound, ClickSound);
    Menus::DisableBoxCollider(&Owner());
    StartRoutine("CheckInternet");
}

gloam::Routine InfoManagerInternetCheckV::CheckInternet() {
    gloam::HttpOptions limit;
    limit.connectTimeout = CheckTimeLimit;
    limit.totalTimeout = CheckTimeLimit;
    const auto request = gloam::Http::Get(LinkForInternetCheck, limit);
    // A frame at a time rather than Until(a lambda holding the request): this compiler destroys such
    // a temporary of a co_await twice, releasing the request while it is still read.
    while (!request->Done()) co_await gloam::NextFrame();
    if (request->Text().empty()) CorvaneFramework::SetActiveIfAny(Warning.Get(), true);
    else gloam::Scenes::Load(LevelName);
}
