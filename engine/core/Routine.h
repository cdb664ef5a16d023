#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/RoutineFramePool.h"

namespace Engine {

class Behaviour;

using RoutineId = std::uint64_t;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until };

// Scheduler bookkeeping of one started routine (owned by the world).
struct RoutineState {
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;  // innermost suspended coroutine (a nested routine, or the root)
    WaitKind wait = WaitKind::None;
    double due = 0;               // game or real time, by wait kind
    std::function<bool()> until;  // for WaitKind::Until
    std::uint64_t suspendFrame = 0;
    bool finished = false;  // ran to its end, failed, or was stopped
    bool running = false;   // inside a resume: its frame cannot be destroyed now
};

// A routine: a coroutine started on a behaviour (`Behaviour::StartRoutine`). It runs synchronously to its
// first suspension, then resumes in step 7 of later frames. `co_await` one of the waits below, or another
// routine to run it nested and continue when it ends.
class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;

        // Frames come from a pool, so that starting a routine again allocates nothing once warm.
        static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            RoutineFramePool::Release(frame, size);
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation && !(p.state && p.state->finished)) return p.continuation;
                if (p.state && !p.continuation) p.state->finished = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // Nested routine: runs at once (inside the awaiting routine's step) and resumes the caller when done.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept {
        handle_.promise().state = caller.promise().state;
        handle_.promise().continuation = caller;
        return handle_;
    }
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

namespace detail {
// Records the wait on the routine's state; the scheduler resumes the routine when it is over.
void SetWait(RoutineState* state, std::coroutine_handle<> at, WaitKind kind, double seconds,
             std::function<bool()> until);
}  // namespace detail

struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

// Resume in the next frame's routine step.
struct NextFrame : WaitBase {
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::SetWait(h.promise().state, h, WaitKind::NextFrame, 0, nullptr);
    }
};

// Resume once this many seconds of game (scaled) time have passed.
struct WaitForSeconds : WaitBase {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::SetWait(h.promise().state, h, WaitKind::GameSeconds, seconds, nullptr);
    }
};

// Resume once this many seconds of real time have passed (time scale and pauses do not matter).
struct WaitForSecondsRealtime : WaitBase {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::SetWait(h.promise().state, h, WaitKind::RealSeconds, seconds, nullptr);
    }
};

// Resume at the first routine step (from the next frame on) in which the condition holds.
struct WaitUntil : WaitBase {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const {
        detail::SetWait(h.promise().state, h, WaitKind::Until, 0, condition);
    }
};

// Resume at the first routine step in which the condition no longer holds.
struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> c) : WaitUntil([c = std::move(c)] { return !c(); }) {}
};

}  // namespace Engine
