/*
 * Runs HTTP GET requests without blocking, on one libcurl multi handle that moves forward only
 * when Poll is called. Get starts a transfer and returns a shared request at once; OnBody gathers
 * the answer during later polls, and Finish copies the outcome into the request and marks it done.
 * A request that cannot start comes back already done with an error, so callers handle every
 * failure in the same way.
 */
#include "engine/platform/http.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include <curl/curl.h>

namespace gloam {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

void InitCurlOnce() {
    static std::once_flag once;
    // libcurl's global setup should run once before its other calls, however many clients are
    // made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Seconds as libcurl's milliseconds: at least 1 (0 would mean no limit at all) and at most an hour,
// clamped before the conversion, which is undefined for a value that does not fit.
long Milliseconds(float seconds, float fallback) {
    // NaN would pass through clamp unchanged, so it takes the fallback instead. As examples, 2.5
    // gives 2500 ms, while 0 or a negative value gives 1 ms.
    const double s = std::isnan(seconds) ? fallback : std::clamp(static_cast<double>(seconds), 0.001, 3600.0);
    return std::max(1L, std::lround(s * 1000.0));
}

}  // namespace

bool IsWebAddress(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else return false;
    // A host must follow the scheme.
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

// Kept on the heap through unique_ptr: libcurl holds its raw address as callback and private data,
// which must stay the same when running_ grows.
struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    std::string body;
    std::size_t takenThisPoll = 0;
    bool paused = false;  ///< the body callback paused it for this poll
    bool tooLarge = false;
};

HttpClient::HttpClient() {
    InitCurlOnce();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Callers may hold their requests longer than the client lives, so each unfinished one is
    // marked done with an error. The easy handles have to leave the multi handle before it is
    // cleaned up.
    for (auto& t : running_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_easy_cleanup(t->easy);
        t->request->error_ = "cancelled: the game stopped";
        t->request->done_ = true;
    }
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpRequest> HttpClient::Failed(std::string_view url, std::string why) {
    auto request = std::make_shared<HttpRequest>();
    request->url_ = std::string(url);
    request->error_ = std::move(why);
    request->done_ = true;
    return request;
}

// Called by libcurl with each piece of the body. Returning anything but the piece's size, apart
// from the pause code, makes the transfer fail.
std::size_t HttpClient::OnBody(char* data, std::size_t size, std::size_t count, void* transfer) {
    auto* t = static_cast<Transfer*>(transfer);
    const std::size_t n = size * count;
    if (t->body.size() + n > kMaxBody) {
        // Lets Finish name the real cause, since libcurl reports only a write error.
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    // Tested before the piece is added and pieces are taken whole, so one poll can go past
    // kBodyPerPoll by less than one piece.
    if (t->takenThisPoll >= kBodyPerPoll) {
        // libcurl keeps this piece and hands it over again when the next poll resumes the transfer.
        t->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (t->body.empty()) {
        // One allocation for a body of known length, rather than copies of a growing one.
        curl_off_t length = -1;
        // The length stays -1 when the server names none, and then nothing is reserved. The cap
        // keeps a huge announced length from reserving more than kMaxBody.
        if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
            t->body.reserve(std::min(static_cast<std::size_t>(length), kMaxBody));
    }
    t->body.append(data, n);
    t->takenThisPoll += n;
    t->request->received_ = t->body.size();
    return n;
}

std::shared_ptr<const HttpRequest> HttpClient::Get(std::string_view url, const HttpOptions& options) {
    if (!IsWebAddress(url)) return Failed(url, "refused: only http and https addresses are fetched");
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) return Failed(url, "the HTTP client could not start a request");
    auto request = std::make_shared<HttpRequest>();
    request->url_ = std::string(url);

    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // The address check above sees only the first URL; this holds redirects to the same two
    // schemes.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.connectTimeout, HttpOptions{}.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.totalTimeout, HttpOptions{}.totalTimeout));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    // Poll gets the Transfer back from the bare easy handle through this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        // Transfer does not free its handle, so every path that drops one must clean it up.
        curl_easy_cleanup(easy);
        return Failed(url, "the HTTP client could not start a request");
    }
    running_.push_back(std::move(t));
    return request;
}

void HttpClient::Poll() {
    if (running_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    for (const auto& t : running_) {
        t->takenThisPoll = 0;
        if (t->paused) {
            // Cleared before resuming, as libcurl may call OnBody from inside curl_easy_pause and
            // that call can pause the transfer again. The poll's byte count is reset first for the
            // same reason.
            t->paused = false;
            curl_easy_pause(t->easy, CURLPAUSE_CONT);
        }
    }
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // Finish frees the easy handle, after which msg must not be read; the result code is
        // passed by value.
        if (t) Finish(*t, msg->data.result);
    }
}

void HttpClient::Finish(Transfer& t, int curlCode) {
    HttpRequest& r = *t.request;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status_);
    // CURLE_OK means that an answer arrived, whatever its status: a 404 also ends here, with its
    // body and no error. After a failure the partial body is dropped.
    if (curlCode == CURLE_OK) {
        r.body_ = std::move(t.body);
    } else if (t.tooLarge) {
        r.error_ = "the answer is larger than " + std::to_string(kMaxBody) + " bytes";
    } else {
        r.error_ = curl_easy_strerror(static_cast<CURLcode>(curlCode));
    }
    r.done_ = true;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    // Destroys t, so this must stay the last step.
    std::erase_if(running_, [&](const std::unique_ptr<Transfer>& p) { return p.get() == &t; });
}

std::shared_ptr<const HttpRequest> Http::Get(std::string_view url, const HttpOptions& options) {
    World* world = World::CurrentOrNull();
    if (HttpClient* client = world ? world->GetSystem<HttpClient>() : nullptr) return client->Get(url, options);
    // No client in this world: a request that failed at once, so callers waiting on it go on.
    return HttpClient::Failed(url, "no HTTP client in this run");
}

}  // namespace gloam
