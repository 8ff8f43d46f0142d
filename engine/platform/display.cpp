/*
 * Holds the screen size, full-screen flag and quality level that the game and the window share. A
 * requested resolution takes effect in the stored size at once and also stays pending until the
 * window takes it; a later ReportSize overwrites the size with the real one. Screen and
 * QualitySettings forward to the current world's Display.
 */
#include "engine/platform/display.h"

#include <algorithm>

namespace gloam {

namespace {

Display* Current() {
    World* world = World::CurrentOrNull();
    return world ? world->GetSystem<Display>() : nullptr;
}

}  // namespace

void Display::ReportSize(int width, int height) {
    // At least 1 each way, so a report of 0 by 0 is stored as 1 by 1.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void Display::RequestResolution(int width, int height, bool fullScreen) {
    // A newer request replaces one not yet taken; only the latest reaches the window.
    request_ = {std::max(width, 1), std::max(height, 1), fullScreen};
    requestPending_ = true;
    // Headless there is no window to follow the request, so the screen takes it at once; a window
    // reports its real size when it has changed.
    width_ = request_.width;
    height_ = request_.height;
    fullScreen_ = fullScreen;
}

Display::Resolution Display::TakeResolutionRequest() {
    requestPending_ = false;
    // The values stay after taking, so only HasResolutionRequest tells a new request from an old
    // one.
    return request_;
}

void Display::SetQualityLevel(int level) { quality_ = std::clamp(level, 0, 5); }

int Screen::Width() {
    const Display* d = Current();
    return d ? d->Width() : Display::kDefaultWidth;
}

int Screen::Height() {
    const Display* d = Current();
    return d ? d->Height() : Display::kDefaultHeight;
}

bool Screen::FullScreen() {
    const Display* d = Current();
    return d && d->FullScreen();
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (Display* d = Current()) d->RequestResolution(width, height, fullScreen);
}

const std::array<std::string, 6>& QualitySettings::Names() {
    static const std::array<std::string, 6> names = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    return names;
}

int QualitySettings::GetQualityLevel() {
    const Display* d = Current();
    return d ? d->QualityLevel() : 5;
}

void QualitySettings::SetQualityLevel(int level) {
    if (Display* d = Current()) d->SetQualityLevel(level);
}

}  // namespace gloam
