// The HTTP client's share of a frame while a large body comes in. Each iteration fetches a body
// near the client's size limit from a loopback server, polling once per "frame" as the frame loop
// does; the time reported is the longest single poll, the frame the download cost the most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <httplib.h>

#include "engine/platform/http.h"

namespace {

void BM_HttpLongestPollOfALargeBody(benchmark::State& state) {
    const std::string body(gloam::HttpClient::kMaxBody - 1, 'x');
    httplib::Server server;
    server.Get("/big", [&](const httplib::Request&, httplib::Response& r) { r.set_content(body, "text/plain"); });
    server.set_keep_alive_max_count(1);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/big";

    gloam::HttpClient client;
    for (auto _ : state) {
        const auto request = client.Get(url);
        double longest = 0.0;
        while (!request->Done()) {
            // A frame's worth of other work, during which the socket fills.
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            const auto start = std::chrono::steady_clock::now();
            client.Poll();
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        if (request->Text().size() != body.size()) state.SkipWithError(("download failed: " + request->Error()).c_str());
        state.SetIterationTime(longest);
    }
    server.stop();
    thread.join();
}
BENCHMARK(BM_HttpLongestPollOfALargeBody)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
