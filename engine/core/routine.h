#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/block_pool.h"

namespace gloam {

struct RoutineInstance;

// A routine: a C++20 coroutine run by the world's scheduler over several frames. It waits with
// `co_await Seconds(t)` (scaled time), `co_await UnscaledSeconds(t)`, `co_await NextFrame()`,
// `co_await Until(pred)`, or `co_await Other()` to run another routine to its end first.
// A routine object does nothing until a component starts it.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineInstance* instance = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        // A routine's frame is made when it starts and freed when it ends: its storage is reused by size.
        static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { BlockPool::Free(frame, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle GetHandle() const { return handle_; }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it inside the caller's instance; it ends with its caller.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    Handle handle_;
};

enum class WaitKind : std::uint8_t { None, ScaledTime, UnscaledTime, NextFrame, Until };

// What a suspended routine waits for; kept in its instance and checked once per frame.
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double resumeAt = 0.0;       ///< seconds on the matching clock
    std::int64_t fromFrame = 0;  ///< never resumes in the frame it suspended
    std::function<bool()> until;
};

struct SecondsAwaiter {
    double seconds;
    bool scaled;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waits t seconds of scaled time: a time scale of 0 holds the routine; resumes no earlier than the next frame.
inline SecondsAwaiter Seconds(double t) { return {t, true}; }
inline SecondsAwaiter UnscaledSeconds(double t) { return {t, false}; }
inline NextFrameAwaiter NextFrame() { return {}; }
// Resumes in the first frame in which pred() is true, checked once per frame after the frame callbacks.
inline UntilAwaiter Until(std::function<bool()> pred) { return {std::move(pred)}; }

// Identifies one started routine, for StopRoutine.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace gloam
