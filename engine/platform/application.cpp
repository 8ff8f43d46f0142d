/*
 * Checks links the game wants opened, starts the opener program for each accepted one as a child
 * process, and collects children that have exited. The static Application calls look up the
 * current world's AppServices each time and fall back to false or to nothing without one.
 */
#include "engine/platform/application.h"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/log.h"
#include "engine/platform/http.h"

extern char** environ;

namespace gloam {

// A last collection that doesn't wait: an opener still running is left to finish.
AppServices::~AppServices() { ReapOpeners(); }

std::string AppServices::LinkProblem(std::string_view url) {
    if (url.empty()) return "the link is empty";
    if (url.size() > kMaxLinkBytes) return "the link is longer than " + std::to_string(kMaxLinkBytes) + " bytes";
    for (const char c : url) {
        // Unsigned, because a plain char may be negative, and the bytes of UTF-8 text from 0x80 up
        // would then count as control characters.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f) return "the link holds a control character";
    }
    if (!IsWebAddress(url)) return "only http and https links are opened";
    return {};
}

bool AppServices::OpenLink(std::string_view url) {
    if (const std::string problem = LinkProblem(url); !problem.empty()) {
        // The link itself may be long or hold control characters; the log shows only its start.
        std::string shown(url.substr(0, 80));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        Log::Warning("link not opened (" + problem + "): " + shown);
        return false;
    }
    std::string link(url);
    if (linkOpener.empty()) {
        opened_.push_back(std::move(link));
        return true;
    }
    // The argument array needs writable strings, hence the copies of both program and link.
    std::string program = linkOpener;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    // Returns the error number directly instead of setting errno.
    const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Warning("link not opened: cannot start " + program + ": " + std::strerror(error) + ": " + link);
        return false;
    }
    openers_.push_back(pid);
    opened_.push_back(std::move(link));
    return true;
}

void AppServices::ReapOpeners() {
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // A result of 0 means the child still runs, so its pid stays listed. ECHILD means there is
        // no such child left to wait for, so the pid is dropped too.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

namespace {

AppServices* Current() {
    World* world = World::CurrentOrNull();
    return world ? world->GetSystem<AppServices>() : nullptr;
}

}  // namespace

bool Application::OpenURL(std::string_view url) {
    AppServices* s = Current();
    return s && s->OpenLink(url);
}

void Application::Quit() {
    if (AppServices* s = Current()) s->RequestQuit();
}

bool Application::IsQuitting() {
    const AppServices* s = Current();
    return s && s->QuitRequested();
}

}  // namespace gloam
