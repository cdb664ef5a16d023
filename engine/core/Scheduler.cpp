/*
 * Runs coroutine routines and delayed calls on behalf of behaviours, both driven from outside
 * through ResumeRoutines and RunInvokes. StartRoutine lists a record in routines_ and runs it
 * through Resume to its first suspension; later passes test the record's wait and call Resume
 * again once it is over. Stopping a routine marks its record finished, but the record stays listed
 * until the next pass moves it to spareStates_. Delayed calls are entries in invokes_, found again
 * by id because a callback may add or cancel entries during a pass.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace Engine {

Scheduler::~Scheduler() {
    Clear();
}

RoutineId Scheduler::StartRoutine(Behaviour* owner, Routine routine) {
    std::unique_ptr<RoutineState> state;
    if (spareStates_.empty()) {
        state = std::make_unique<RoutineState>();
    } else {
        state = std::move(spareStates_.back());
        spareStates_.pop_back();
        *state = RoutineState();
    }
    RoutineState* s = state.get();
    s->id = ++nextRoutineId_;
    s->owner = owner;
    // The record takes over the coroutine handle: from here on, destroying root is what frees the
    // frame.
    Routine::Handle h = routine.release();
    h.promise().state = s;
    s->root = h;
    s->leaf = h;
    // Listed before the first run, so that StopRoutine finds a routine that stops itself during
    // that run.
    routines_.push_back(std::move(state));
    Resume(s);
    return s->id;
}

// Continues at leaf but judges the end by root. While running is set, the stop methods only mark
// the record, because a coroutine must not be destroyed while it executes; its frame is destroyed
// here once control is back.
void Scheduler::Resume(RoutineState* state) {
    state->wait = WaitKind::None;
    state->running = true;
    state->leaf.resume();
    state->running = false;
    if (state->root && state->root.done()) state->finished = true;
    if (state->finished && state->root) {
        state->root.destroy();
        state->root = {};
    }
}

void Scheduler::ResumeRoutines(std::uint64_t frameCount, double gameTime, double realTime) {
    if (routines_.empty()) return;
    // Routines started during this pass already ran to their first wait; they resume from the next frame on.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        // This pointer survives a resumed routine starting others: routines_ may reallocate, but
        // it holds only owning pointers to the records.
        RoutineState* s = routines_[i].get();
        // A routine that suspended in frame 10 is passed over in frame 10 and first considered in
        // frame 11.
        if (s->finished || s->suspendFrame >= frameCount) continue;
        bool ready = false;
        switch (s->wait) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::GameSeconds:
                ready = gameTime >= s->due;
                break;
            case WaitKind::RealSeconds:
                ready = realTime >= s->due;
                break;
            case WaitKind::Until:
                ready = !s->until || s->until();
                break;
        }
        // The until condition is caller code and may have stopped this very routine, so finished
        // is tested again.
        if (ready && !s->finished) Resume(s);
    }
    // Ended routines leave the list in order; their records are kept for reuse.
    std::size_t kept = 0;
    // With A, ended B and C, A stays in place, B goes to the spares and C moves from slot 2 to
    // slot 1; the test on kept avoids moving a pointer onto itself.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i]->finished && !routines_[i]->root)
            spareStates_.push_back(std::move(routines_[i]));
        else if (kept++ != i)
            routines_[kept - 1] = std::move(routines_[i]);
    }
    routines_.resize(kept);
}

void Scheduler::StopRoutine(const Behaviour* owner, RoutineId id) {
    for (auto& r : routines_) {
        if (r->id != id || r->owner != owner || r->finished) continue;
        r->finished = true;
        if (!r->running && r->root) {
            r->root.destroy();
            r->root = {};
        }
    }
}

void Scheduler::StopRoutinesOf(const Behaviour* owner) {
    for (auto& r : routines_) {
        if (r->owner != owner || (r->finished && !r->root)) continue;
        r->finished = true;
        if (!r->running && r->root) {
            r->root.destroy();
            r->root = {};
        }
    }
}

bool Scheduler::IsRoutineRunning(const Behaviour* owner, RoutineId id) const {
    for (const auto& r : routines_) {
        if (r->id == id && r->owner == owner) return !r->finished;
    }
    return false;
}

std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r->finished; }));
}

void Scheduler::AddInvoke(const Behaviour* owner, std::shared_ptr<LifeToken> life, std::string name,
                          double due, float repeatRate, std::function<void()> fn) {
    invokes_.push_back(InvokeEntry{++nextInvokeId_, owner, std::move(life), std::move(name), due, repeatRate,
                                   std::move(fn)});
}

void Scheduler::RunInvokes(double gameTime) {
    if (invokes_.empty()) return;
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.life->alive; });
    const std::uint64_t lastId = nextInvokeId_;  // calls added while these run wait for the next pass
    auto& due = scratchDue_;
    due.clear();
    for (const InvokeEntry& e : invokes_) {
        if (e.id <= lastId && e.due <= gameTime) due.emplace_back(e.due, e.id);
    }
    if (due.empty()) return;
    std::sort(due.begin(), due.end());
    // Earlier callbacks may have cancelled this call or shifted the entries, so each one is looked
    // up afresh by id.
    for (const auto& [when, id] : due) {
        auto it = std::find_if(invokes_.begin(), invokes_.end(),
                               [id = id](const InvokeEntry& e) { return e.id == id; });
        if (it == invokes_.end() || !it->life->alive) continue;
        // Copied because the callback may cancel its own entry or make invokes_ grow, which would
        // destroy the function while it runs.
        std::function<void()> fn = it->fn;
        if (it->repeatRate > 0) {
            // A late repeating call fires once per pass: with due 1.0, rate 0.5 and game time 2.2
            // it runs once and becomes due at 1.5, so the next pass runs it again.
            it->due += it->repeatRate;
        } else {
            invokes_.erase(it);
        }
        if (fn) fn();
    }
}

void Scheduler::CancelInvoke(const Behaviour* owner, const std::string* name) {
    std::erase_if(invokes_, [&](const InvokeEntry& e) {
        return e.owner == owner && (name == nullptr || e.name == *name);
    });
}

bool Scheduler::IsInvoking(const Behaviour* owner, const std::string* name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        // Calls of a dead owner stay listed until the next RunInvokes, so they are filtered out
        // here.
        return e.owner == owner && e.life->alive && (name == nullptr || e.name == *name);
    });
}

void Scheduler::Clear() {
    for (auto& r : routines_) {
        if (r->root) r->root.destroy();
        r->root = {};
    }
    routines_.clear();
    invokes_.clear();
}

}  // namespace Engine
