#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "engine/platform/http.h"
#include "tests/engine/core/core_test_support.h"

namespace {

using gloam::HttpClient;
using gloam::HttpOptions;
using gloam::HttpRequest;

// A loopback server on a free port, answering on its own thread for the length of one test.
class LocalServer {
public:
    LocalServer() {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& r) { r.set_content("online", "text/plain"); });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("not here", "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
            // Holds the answer back until the test is over (or two seconds at most).
            for (int i = 0; i < 200 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            r.set_content("late", "text/plain");
        });
        server.Get("/late", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            r.set_content("late", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(kBigBody, 'x'), "text/plain");
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); });
        // One request per connection, so that stopping never waits on an idle keep-alive.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        stopping = true;
        server.stop();
        thread.join();
    }
    static constexpr std::size_t kBigBody = 6u << 20;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::atomic<bool> stopping{false};
    int port = 0;
    std::thread thread;
};

// Polls as the frame loop does, once per "frame", until the request is done or `frames` have passed.
int PollUntilDone(HttpClient& client, const HttpRequest& request, int frames = 500) {
    int n = 0;
    for (; n < frames && !request.Done(); ++n) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return n;
}

TEST(HttpGet, ReadsTheBodyAsTextOverFrames) {
    LocalServer server;
    HttpClient client;
    const auto request = client.Get(server.Url("/hello"));
    // Starting a request never waits for it.
    EXPECT_FALSE(request->Done());
    PollUntilDone(client, *request);
    ASSERT_TRUE(request->Done());
    EXPECT_EQ(request->Text(), "online");
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(client.Running(), 0u);
}

TEST(HttpGet, AnEmptyBodyAndAnErrorStatusAreAnswersNotFailures) {
    LocalServer server;
    HttpClient client;
    const auto empty = client.Get(server.Url("/empty"));
    const auto missing = client.Get(server.Url("/missing"));
    PollUntilDone(client, *empty);
    PollUntilDone(client, *missing);
    ASSERT_TRUE(empty->Done());
    EXPECT_EQ(empty->Text(), "");
    EXPECT_EQ(empty->Error(), "");
    EXPECT_EQ(empty->Status(), 200);
    ASSERT_TRUE(missing->Done());
    EXPECT_EQ(missing->Text(), "not here");
    EXPECT_EQ(missing->Status(), 404);
}

TEST(HttpGet, ATimeoutCompletesTheRequestEmpty) {
    LocalServer server;
    HttpClient client;
    HttpOptions quick;
    quick.totalTimeout = 0.2f;
    const auto request = client.Get(server.Url("/slow"), quick);
    PollUntilDone(client, *request);
    ASSERT_TRUE(request->Done());
    EXPECT_EQ(request->Text(), "");
    EXPECT_NE(request->Error(), "");
}

// Timeouts that do not fit libcurl's milliseconds are clamped: a huge or infinite one waits for a
// late answer, not a value wrapped round to almost nothing; one that is not a number is the default;
// zero or less is the shortest limit, never libcurl's "no limit".
TEST(HttpGet, TimeoutsOutOfRangeAreClamped) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float seconds;
        const char* path;
        bool answered;
    } cases[] = {
        {inf, "/late", true},  {1e30f, "/late", true}, {3e9f, "/late", true}, {std::nanf(""), "/late", true},
        {0.0f, "/slow", false}, {-5.0f, "/slow", false}, {-inf, "/slow", false},
    };
    LocalServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " " + c.path);
        HttpClient client;
        HttpOptions options;
        options.connectTimeout = options.totalTimeout = c.seconds;
        const auto request = client.Get(server.Url(c.path), options);
        PollUntilDone(client, *request);
        ASSERT_TRUE(request->Done());
        EXPECT_EQ(request->Text(), c.answered ? "late" : "");
        EXPECT_EQ(request->Error().empty(), c.answered) << request->Error();
    }
}

// A large body that is all there at once still comes in a share per poll, so no frame pays for it
// whole; it is complete in the end.
TEST(HttpGet, ALargeBodyComesInAShareEachPoll) {
    LocalServer server;
    HttpClient client;
    const auto request = client.Get(server.Url("/big"));
    std::size_t before = 0, largestStep = 0;
    int polls = 0;
    for (; polls < 2000 && !request->Done(); ++polls) {
        // Long enough between polls for the socket to hold far more than one share.
        std::this_thread::sleep_for(std::chrono::milliseconds(polls < 5 ? 50 : 2));
        client.Poll();
        const std::size_t now = request->Done() ? request->Text().size() : request->Received();
        largestStep = std::max(largestStep, now - before);
        before = now;
    }
    ASSERT_TRUE(request->Done());
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Text().size(), LocalServer::kBigBody);
    // One piece as libcurl hands it over (16 KiB) may go past the share.
    EXPECT_LE(largestStep, HttpClient::kBodyPerPoll + (16u << 10));
    EXPECT_GE(polls, static_cast<int>(LocalServer::kBigBody / (HttpClient::kBodyPerPoll + (16u << 10))));
}

TEST(HttpGet, NothingListeningCompletesTheRequestEmpty) {
    int port = 0;
    {
        LocalServer gone;
        port = gone.port;
    }
    HttpClient client;
    const auto request = client.Get("http://127.0.0.1:" + std::to_string(port) + "/hello");
    PollUntilDone(client, *request);
    ASSERT_TRUE(request->Done());
    EXPECT_EQ(request->Text(), "");
    EXPECT_NE(request->Error(), "");
}

TEST(HttpGet, OnlyHttpAndHttpsAreFetchedRedirectsIncluded) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "127.0.0.1/hello", "http://", ""}) {
        HttpClient client;
        const auto request = client.Get(url);
        EXPECT_TRUE(request->Done()) << url << ": refused at once";
        EXPECT_EQ(request->Text(), "") << url;
        EXPECT_NE(request->Error(), "") << url;
        EXPECT_EQ(client.Running(), 0u) << url;
    }
    LocalServer server;
    HttpClient client;
    const auto redirected = client.Get(server.Url("/to-file"));
    PollUntilDone(client, *redirected);
    ASSERT_TRUE(redirected->Done());
    EXPECT_EQ(redirected->Text(), "");
    EXPECT_NE(redirected->Error(), "");
}

TEST(HttpGet, ARequestStillRunningWhenTheClientGoesIsDoneAndEmpty) {
    LocalServer server;
    std::shared_ptr<const HttpRequest> request;
    {
        HttpClient client;
        request = client.Get(server.Url("/slow"));
        client.Poll();
    }
    EXPECT_TRUE(request->Done());
    EXPECT_EQ(request->Text(), "");
}

// An online check as a menu entry makes it: a routine that waits, frame after frame, for the answer.
class OnlineCheck : public gloam::Component {
public:
    std::string url;
    std::string answer = "(waiting)";
    int framesWaited = 0;

    void OnStart() override { StartRoutine(Check()); }

private:
    gloam::Routine Check() {
        const auto request = gloam::Http::Get(url);
        co_await gloam::Until([&] {
            ++framesWaited;
            return request->Done();
        });
        answer = request->Text();
    }
};

class HttpInTheFrameLoop : public gloam::test::CoreTest {};

TEST_F(HttpInTheFrameLoop, AComponentWaitsForTheAnswerWhileFramesGoOn) {
    LocalServer server;
    auto& check = Make("InternetCheck").AddComponent<OnlineCheck>();
    check.url = server.Url("/hello");
    for (int i = 0; i < 500 && check.answer == "(waiting)"; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(check.answer, "online");
    EXPECT_GE(check.framesWaited, 1);
}

}  // namespace
