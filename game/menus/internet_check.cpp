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
    co_await gloam::Until([request] { return request->Done(); });
    if (request->Text().empty()) CorvaneFramework::SetActiveIfAny(Warning.Get(), true);
    else gloam::Scenes::Load(LevelName);
}
