#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "engine/core/world.h"

namespace gloam {

// What the operating system does for the game: opening a link in the system browser and quitting.
class AppServices : public EngineSystem {
public:
    static constexpr std::size_t kMaxLinkBytes = 2048;

    // The program that opens links, found on PATH and given the link as its single argument; never
    // a shell. A setting so that tests can point it at a harmless recorder; empty, links are only
    // recorded in OpenedLinks.
    std::string linkOpener = "xdg-open";

    AppServices() = default;
    ~AppServices() override;
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Why `url` is not a link the game may open, or empty when it is: an http or https address of
    // at most kMaxLinkBytes bytes without control characters.
    static std::string LinkProblem(std::string_view url);
    // Opens `url` in the system browser; false, with a warning naming the link, when it is refused
    // or the opener could not be started. Does not wait for the browser.
    bool OpenLink(std::string_view url);
    // Every link handed over (or, without an opener, that would have been), in order.
    const std::vector<std::string>& OpenedLinks() const { return opened_; }

    // The runner stops at the end of the frame in which the game asked to quit.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Collects openers that have exited, so none is left behind as a zombie.
    void SampleInput() override { ReapOpeners(); }

private:
    void ReapOpeners();

    bool quitRequested_ = false;
    std::vector<pid_t> openers_;
    std::vector<std::string> opened_;
};

// The current world's application services, for components. Without them links are not opened and
// quitting does nothing.
class Application {
public:
    static bool OpenURL(std::string_view url);
    static void Quit();
    static bool IsQuitting();
};

}  // namespace gloam
