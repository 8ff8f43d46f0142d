// The analytics provider over the SDK stand-in: the exact JSON text of the game's events, what is
// not forwarded, the secret key, and the analytics trigger.

#include "engine/assets/dump.h"
#include "engine/platform/analytics_sdk.h"
#include "game/services/analytic_events.h"
#include "game/services/analytic_trigger.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using namespace CorvaneFramework;

TEST(AnalyticEvents, TheParametersSerialiseInTheOrderTheyWereAdded) {
    AdInfo info;
    info.adUnit = "Interstitial";
    info.auctionId = "a1";
    info.country = "DE";
    info.ab = "A";
    info.segmentName = "s";
    info.adNetwork = "net";
    info.instanceName = "iname";
    info.instanceId = "7";
    info.revenue = 0.25;
    info.precision = "BID";
    info.encryptedCPM = "xyz";
    // A fragment without braces, so that it can be set between an event's other keys.
    // lifetimeRevenue is the one field not assigned above, and it is written as null instead of
    // being left out.
    const char* adInfoJson =
        R"("adUnit":"Interstitial","auctionId":"a1","country":"DE","ab":"A","segmentName":"s","adNetwork":"net",)"
        R"("instanceName":"iname","instanceId":"7","revenue":0.25,"precision":"BID","lifetimeRevenue":null,)"
        R"("encryptedCPM":"xyz")";
    struct Case {
        const char* name;
        AnalyticParameters parameters;
        std::string json;
    };
    // An absent argument leaves its keys out altogether: nullopt gives no placementId, and nullptr
    // none of the ad fields. Comparing text and not parsed JSON makes the order of the keys part
    // of the check.
    const Case cases[] = {
        {"finish_level", FinishLevelParameters("Sewers", true), R"({"level_num":"Sewers","complete":true})"},
        {"quit", FinishLevelParameters("Sewers", false), R"({"level_num":"Sewers","complete":false})"},
        {"level_trigger", LevelTriggerParameters("Sewers", "deadByGas2"), R"({"level_num":"Sewers","id":"deadByGas2"})"},
        {"ad_event, interstitial", AdEventParameters(AnalyticAdAction::SHOWED, info, std::string("LEVEL_START_Sewers")),
         std::string(R"({"action":"SHOWED",)") + adInfoJson + R"(,"placementId":"LEVEL_START_Sewers"})"},
        {"ad_event, banner", AdEventParameters(AnalyticAdAction::CLICKED, info, std::nullopt),
         std::string(R"({"action":"CLICKED",)") + adInfoJson + "}"},
        {"add_error_event, load", AdErrorEventParameters(AnalyticAdAction::LOAD_FAILED, 509, AnalyticAdType::REWARDED, nullptr),
         R"({"action":"LOAD_FAILED","errorCode":509,"adType":"REWARDED"})"},
        {"add_error_event, show", AdErrorEventParameters(AnalyticAdAction::SHOW_FAILED, 1, AnalyticAdType::INTERSTITIAL, &info),
         std::string(R"({"action":"SHOW_FAILED","errorCode":1,"adType":"INTERSTITIAL",)") + adInfoJson + "}"},
        {"no parameters", {}, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParametersJson(c.parameters), c.json);
    }
}

TEST(AnalyticEvents, EnumerationsKeepTheirNumbersAndNames) {
    // The numbers are pinned apart from the names, so an action inserted ahead of these two breaks
    // the test.
    EXPECT_EQ(static_cast<int>(AnalyticAdAction::LOAD_FAILED), 7);
    EXPECT_EQ(static_cast<int>(AnalyticAdAction::ERROR), 3);
    EXPECT_STREQ(NameOf(AnalyticAdAction::LOAD_FAILED), "LOAD_FAILED");
    EXPECT_STREQ(NameOf(AnalyticAdType::BANNER), "BANNER");
}

class MobileAnalytics : public GameTest {
protected:
    // Writes the asset without starting, since the trigger test has a scene to add before Start().
    MobileAnalytics() {
        Asset("Analytics", R"({"type": "MobileAnalyticProvider", "fields": {"apiKey": "k-3141-secret"}})");
    }
    // Nothing here clears the SDK's record, so a comparison covers all that was sent since the
    // start.
    const std::vector<std::string>& Sent() { return World().GetSystem<gloam::AnalyticsSdk>()->Recorded(); }
};

TEST_F(MobileAnalytics, EventsGoToTheSdkAndAdStepsDoNot) {
    Start();
    auto& analytics = GlobalData::Analytics();
    EXPECT_TRUE(World().GetSystem<gloam::AnalyticsSdk>()->Activated());
    analytics.SendDesignEvent("start_game");
    analytics.SendDesignEvent("finish_level", FinishLevelParameters("Sewers", true));
    // Not forwarded by this provider: the expected list goes straight from finish_level to the
    // revenue.
    analytics.SendAdEvent(AnalyticAdType::INTERSTITIAL, AnalyticAdAction::SHOWED, "EDITOR", "INTER");
    analytics.SendAdRevenue(0.5, "USD");
    // An event sent without parameters has no "parameters" key at all, and revenue is recorded as
    // an entry of its own kind, not as an event.
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          R"({"event":"start_game"})",
                          R"({"event":"finish_level","parameters":{"level_num":"Sewers","complete":true}})",
                          R"({"revenue":{"amount":0.5,"currency":"USD"}})"}));
}

TEST_F(MobileAnalytics, TheKeyIsReadButNeverDumpedOrLogged) {
    Start();
    auto& provider = Load<MobileAnalyticProvider>("Analytics");
    // Reading the real value first shows that the mask below comes from the dump and not from a
    // key that failed to load.
    EXPECT_EQ(provider.apiKey, "k-3141-secret");
    const std::string dump = gloam::DumpWorld(World()).dump();
    EXPECT_EQ(dump.find("k-3141-secret"), std::string::npos);
    EXPECT_EQ(content_test::DumpedAsset(gloam::DumpWorld(World()), "Analytics")["fields"]["apiKey"], "<secret>");
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("k-3141-secret"), std::string::npos);
}

TEST_F(MobileAnalytics, TheTriggerReportsEachEntryOfThePlayer) {
    // Two volumes far apart; the player and a rat carry kinematic bodies, so their entries report.
    Scene("Sewers", R"({"objects": [
        {"id": "end", "name": "End", "position": [0, 0, 20], "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
            {"type": "AnalyticTrigger", "fields": {"levelEnd": true}}]},
        {"id": "gas", "name": "Gas", "position": [0, 0, 10], "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
            {"type": "AnalyticTrigger", "fields": {"ID": "deadByGas"}}]},
        {"id": "p", "name": "Alf", "tag": "Player", "components": [
            {"type": "SphereCollider"}, {"type": "PhysicsBody", "fields": {"isKinematic": true}}]},
        {"id": "r", "name": "Rat", "position": [0, 0, -10], "components": [
            {"type": "SphereCollider"}, {"type": "PhysicsBody", "fields": {"isKinematic": true}}]}
    ]})");
    Start();
    ASSERT_TRUE(runtime->LoadScene("Sewers"));
    gloam::Transform& player = World().Find("Alf")->GetTransform();
    gloam::Transform& rat = World().Find("Rat")->GetTransform();
    // Setting a position reports nothing by itself; the frames after it let physics notice the
    // entry.
    const auto moveTo = [&](gloam::Transform& t, float z) {
        t.SetPosition({0, 0, z});
        Step(2);
    };
    moveTo(rat, 20);     // not the player: nothing
    moveTo(player, 10);  // into the gas
    moveTo(player, 20);  // out of the gas, into the end
    // Back outside both volumes, which reach from z 9 to 11 and from 19 to 21, so that the next
    // move is a new entry.
    moveTo(player, 0);
    moveTo(player, 20);  // the end again: it stays armed
    // Five moves give three events, and level_num is the loaded scene's name. The gas volume
    // reports its ID, while the one with levelEnd set sends finish_level with complete true.
    EXPECT_EQ(Sent(), (std::vector<std::string>{
                          R"({"event":"level_trigger","parameters":{"level_num":"Sewers","id":"deadByGas"}})",
                          R"({"event":"finish_level","parameters":{"level_num":"Sewers","complete":true}})",
                          R"({"event":"finish_level","parameters":{"level_num":"Sewers","complete":true}})"}));
}

}  // namespace
}  // namespace game_test
