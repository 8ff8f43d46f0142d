#include "engine/core/countdown_timer.h"

#include <algorithm>

namespace gloam {

void CountdownTimer::Start() {
    remaining = duration;
    if (World* world = World::CurrentOrNull())
        if (auto* system = world->GetSystem<CountdownTimers>()) system->Track(*this);
    if (running_) return;
    running_ = true;
    started.Raise();
}

void CountdownTimer::Stop() {
    if (!running_) return;
    running_ = false;
    stopped.Raise();
}

void CountdownTimer::Tick(float dt) {
    if (!running_) return;
    remaining -= dt;
    if (Finished()) Stop();
}

void CountdownTimers::Track(const CountdownTimer& timer) {
    const Handle h = timer.GetHandle();
    if (std::find(timers_.begin(), timers_.end(), h) == timers_.end()) timers_.push_back(h);
}

void CountdownTimers::Advance(float dt, float) {
    // By index and by handle: a stopped notification may start or destroy timers. Timers started
    // during this pass begin counting next frame.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (auto* timer = static_cast<CountdownTimer*>(ObjectTable::Lookup(timers_[i]))) timer->Tick(dt);
    std::erase_if(timers_, [](Handle h) {
        auto* timer = static_cast<CountdownTimer*>(ObjectTable::Lookup(h));
        return !timer || !timer->Running();
    });
}

}  // namespace gloam
