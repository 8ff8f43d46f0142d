#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace gloam {

// Limits of one request, in seconds of real time. Each is clamped to [0.001, 3600]; a value that is
// not a number takes the default.
struct HttpOptions {
    float connectTimeout = 10.0f;  ///< [Limit: > 0] to reach the server
    float totalTimeout = 10.0f;    ///< [Limit: > 0] for the whole request, connecting included
};

// One GET request. It completes over frames; until then Done() is false and the body is empty.
// A request that failed (refused address, no answer, timeout, too large a body) is done with an
// empty body and an error text; the HTTP status is whatever the server answered (0 for none).
class HttpRequest {
public:
    const std::string& Url() const { return url_; }
    bool Done() const { return done_; }
    // The response body as text; empty until done and after a failure.
    const std::string& Text() const { return body_; }
    long Status() const { return status_; }
    // Empty when the request got an answer.
    const std::string& Error() const { return error_; }
    // Bytes of the body received so far, for progress; the body itself is given when done.
    std::size_t Received() const { return received_; }

private:
    friend class HttpClient;
    std::string url_;
    std::string body_;
    std::string error_;
    long status_ = 0;
    std::size_t received_ = 0;
    bool done_ = false;
};

// HTTP GET for the game, only to http and https addresses (redirects too). Requests run on libcurl's
// multi interface: the client drives them a little at the start of every frame and never blocks
// the frame loop.
class HttpClient : public EngineSystem {
public:
    // Bodies larger than this fail rather than fill memory.
    static constexpr std::size_t kMaxBody = 16u << 20;
    // What one poll takes in of each request's body (give or take one piece as libcurl hands it
    // over); the rest waits, paused, for the next frames, so a large body costs no frame more than
    // a millisecond or two.
    static constexpr std::size_t kBodyPerPoll = 512u << 10;

    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<const HttpRequest> Get(std::string_view url, const HttpOptions& options = {});
    // Moves every running request on without waiting, and completes those that finished.
    void Poll();
    void SampleInput() override { Poll(); }
    std::size_t Running() const { return running_.size(); }

    // A request that is done at once with `why` as its error.
    static std::shared_ptr<HttpRequest> Failed(std::string_view url, std::string why);

private:
    struct Transfer;
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* transfer);
    void Finish(Transfer& t, int curlCode);

    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> running_;
};

// The current world's HTTP client, for components. Without one a request is done at once, failed.
class Http {
public:
    static std::shared_ptr<const HttpRequest> Get(std::string_view url, const HttpOptions& options = {});
};

// Whether `url` is an http or https address (scheme compared without case).
bool IsWebAddress(std::string_view url);

}  // namespace gloam
