/*
 * Records in the shared RoutineState what a suspended coroutine waits for, and logs exceptions
 * that escape one.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed");
    }
    // Nested routines share this state, so FinalAwaiter sees the flag and does not resume the
    // awaiting routine.
    if (state) state->finished = true;
}

void detail::SetWait(RoutineState* state, std::coroutine_handle<> at, WaitKind kind, double seconds,
                     std::function<bool()> until) {
    if (!state) return;
    World& w = World::Get();
    state->leaf = at;
    state->wait = kind;
    state->until = std::move(until);
    state->suspendFrame = w.time().frameCount;
    // Due times are absolute: waiting 2 seconds at time 10 gives 12.
    if (kind == WaitKind::GameSeconds) state->due = w.time().time + seconds;
    if (kind == WaitKind::RealSeconds) state->due = w.realtime() + seconds;
}

}  // namespace Engine
