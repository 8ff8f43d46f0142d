/*
 * Passes control between nested routines and notes what a suspended one waits for. Nested routines
 * share one instance, whose leaf names the innermost. The awaiters write their wait there, stamped
 * with the current frame.
 */
#include "engine/core/routine.h"

#include "engine/core/world.h"

namespace gloam {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    // The caller resumes directly from here; an outermost routine has none, so control returns to
    // whoever resumed it.
    if (p.continuation) {
        if (p.instance) p.instance->leaf = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& p = handle_.promise();
    // Awaiters inside the child reach the instance through this copy; without one they record no
    // wait.
    p.instance = parent.promise().instance;
    p.continuation = parent;
    if (p.instance) p.instance->leaf = handle_;
    return handle_;
}

void SecondsAwaiter::await_suspend(Routine::Handle h) const {
    RoutineInstance* r = h.promise().instance;
    if (!r) return;
    const TimeState& clock = r->world->Clock();
    r->wait.kind = scaled ? WaitKind::ScaledTime : WaitKind::UnscaledTime;
    // Seconds(2) at time 10.5 gives 12.5.
    r->wait.resumeAt = (scaled ? clock.time : clock.unscaledTime) + seconds;
    r->wait.fromFrame = clock.frameCount;
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const {
    RoutineInstance* r = h.promise().instance;
    if (!r) return;
    r->wait.kind = WaitKind::NextFrame;
    r->wait.fromFrame = r->world->Clock().frameCount;
}

void UntilAwaiter::await_suspend(Routine::Handle h) {
    RoutineInstance* r = h.promise().instance;
    if (!r) return;
    r->wait.kind = WaitKind::Until;
    r->wait.fromFrame = r->world->Clock().frameCount;
    // await_ready has already had its false answer, so the awaiter can give the predicate up.
    r->wait.until = std::move(predicate);
}

}  // namespace gloam
