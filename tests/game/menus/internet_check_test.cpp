// The internet check against a loopback server that answers, answers with nothing, and never
// answers; and an address where nothing listens. The frames run on while the check waits.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

#include "engine/physics/colliders.h"
#include "game/menus/internet_check.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using Clock = std::chrono::steady_clock;

class CheckServer {
public:
    CheckServer() {
        server.Get("/online", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
        server.Get("/silent", [this](const httplib::Request&, httplib::Response& r) {
            while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            r.set_content("too late", "text/plain");
        });
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CheckServer() {
        stopping = true;
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::atomic<bool> stopping{false};
    int port = 0;
    std::thread thread;
};

class InternetCheck : public GameTest {
public:
    InternetCheck() {
        Scene("Menu", R"({"objects": [{"name": "Menu Floor"}]})");
        Scene("Intro", R"({"objects": [{"name": "Intro Floor"}]})");
        Start();
        runtime->LoadSceneOrThrow("Menu");
        warning = &World().CreateObject("Warning");
        warning->SetActive(false);
        gloam::SceneObject& entry = World().CreateObject("Check");
        collider = &entry.AddComponent<gloam::BoxCollider>();
        check = &entry.AddComponent<InfoManagerInternetCheckV>();
        check->Warning = *warning;
        check->LevelName = "Intro";
    }

    struct Outcome {
        std::string scene;   ///< the active scene when the check ended
        bool warned = false;
        int frames = 0;      ///< frames run while the check waited
        double seconds = 0;  ///< real time from the click to the outcome
    };
    // Releases the pointer on the entry and runs frames (about 5 ms of real time each) until the
    // scene changed or the warning shows, or 10 s passed.
    Outcome Release(const std::string& url) {
        check->LinkForInternetCheck = url;
        check->OnPointerRelease();
        EXPECT_FALSE(collider->Enabled());
        const Clock::time_point start = Clock::now();
        Outcome out;
        while (Clock::now() - start < std::chrono::seconds(10)) {
            runtime->Frame(0.02f);
            ++out.frames;
            if (World().ActiveScene().name != "Menu" || (World().Find("Warning") != nullptr)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        out.scene = World().ActiveScene().name;
        out.warned = World().Find("Warning") != nullptr;
        return out;
    }

    gloam::SceneObject* warning = nullptr;
    gloam::BoxCollider* collider = nullptr;
    InfoManagerInternetCheckV* check = nullptr;
};

TEST_F(InternetCheck, AnAnswerLoadsTheNextScene) {
    CheckServer server;
    const Outcome out = Release(server.Url("/online"));
    EXPECT_EQ(out.scene, "Intro");
    EXPECT_FALSE(out.warned);
}

TEST_F(InternetCheck, AnEmptyAnswerOrNoServerShowsTheWarningAndLeavesTheEntryOff) {
    CheckServer server;
    // A closed port: the server of this test is stopped before the check.
    std::string refused;
    {
        CheckServer gone;
        refused = gone.Url("/online");
    }
    for (const std::string& url : {server.Url("/empty"), refused, std::string("ftp://127.0.0.1/online")}) {
        SCOPED_TRACE(url);
        warning->SetActive(false);
        collider->SetEnabled(true);
        const Outcome out = Release(url);
        EXPECT_EQ(out.scene, "Menu");
        EXPECT_TRUE(out.warned);
        EXPECT_FALSE(collider->Enabled());
    }
}

TEST_F(InternetCheck, AServerThatNeverAnswersCountsAsOfflineWithinTheLimitWhileFramesRun) {
    CheckServer server;
    check->CheckTimeLimit = 0.5f;
    const Outcome out = Release(server.Url("/silent"));
    EXPECT_TRUE(out.warned);
    EXPECT_EQ(out.scene, "Menu");
    // The limit is 0.5 s; the frames went on meanwhile (about one per 5 ms on a quick machine).
    EXPECT_GE(out.seconds, 0.4);
    EXPECT_LT(out.seconds, 3.0);
    EXPECT_GT(out.frames, 5);
}

}  // namespace
}  // namespace game_test
