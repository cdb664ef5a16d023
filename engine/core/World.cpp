/*
 * Runs the frame in a fixed order and keeps the chain of living worlds behind the static look-ups.
 * Tick moves the clocks first, because the steps after it read them, and carries out queued
 * destructions near the end, before rendering. Behaviours are reached through step lists that can
 * grow or get holes during a walk, so the loops go by index and compaction waits until a walk is
 * over. The dispatch scope around the frame keeps destroyed memory valid while its steps run.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace Engine {
namespace {
World* g_current = nullptr;
std::uint64_t g_nextRunId = 0;
}  // namespace

World::World(std::unique_ptr<IRealClock> clock) : clock_(std::move(clock)) {
    if (!clock_) clock_ = std::make_unique<SteadyRealClock>();
    runId_ = ++g_nextRunId;
    // realtime() subtracts this, so it starts near 0 whatever the clock's own origin is.
    realOrigin_ = clock_->Now();
    previous_ = g_current;
    g_current = this;
    activeScene_ = CreateScene("Main");
    dontDestroyScene_ = CreateScene("DontDestroyOnLoad");
}

World::~World() {
    shuttingDown_ = true;
    DestroyAll();
    while (!services_.empty()) {
        // Taken off the list before it is destroyed, so a service destructor that looks up other
        // services sees a consistent list. A service made there is appended and destroyed by a
        // later pass.
        ServiceSlot slot = std::move(services_.back());
        services_.pop_back();
        slot.instance.reset();
    }
    if (g_current == this) g_current = previous_;
}

World* World::Current() {
    return g_current;
}

World& World::Get() {
    if (!g_current) {
        std::fprintf(stderr, "engine: no world exists\n");
        std::abort();
    }
    return *g_current;
}

std::size_t World::behaviourCount() const {
    std::size_t count = 0;
    for (const auto& o : objects_) {
        count += static_cast<std::size_t>(
            std::count_if(o->components_.begin(), o->components_.end(), [](const auto& c) {
                return c->IsAlive() && dynamic_cast<const Behaviour*>(c.get()) != nullptr;
            }));
    }
    return count;
}

void World::AddSystem(IWorldSystem* system) {
    // A system added twice is kept once, so it gets each hook once per frame.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::RemoveSystem(IWorldSystem* system) {
    std::erase(systems_, system);
}

void World::Tick(float unscaledDt) {
    DispatchScope scope(*this);
    // 1. Clocks. A negative or NaN frame time counts as 0, so it can never poison the clocks.
    if (!(unscaledDt > 0.0f)) unscaledDt = 0.0f;
    // The clock gets the whole frame time, game time a capped one: with the default maximum, a 2 s
    // hitch advances unscaledTime by about 0.333.
    clock_->OnTick(unscaledDt);
    const float unscaled = std::min(unscaledDt, std::max(time_.maximumDeltaTime, 0.0f));
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += unscaled;
    ++time_.frameCount;

    // 2. Scene loads.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnSceneLoads();
    // 3. First-frame steps.
    ProcessStarts();
    // 4. Fixed steps.
    RunFixedSteps();
    // 5. Input.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnInput();
    // 6. Update.
    ForEachRunnable(updates_, [](Behaviour* b) { b->Update(); });
    // 7. Routines, then delayed calls.
    scheduler_.ResumeRoutines(time_.frameCount, time_.time, realtime());
    scheduler_.RunInvokes(time_.time);
    // 8. LateUpdate.
    ForEachRunnable(lateUpdates_, [](Behaviour* b) { b->LateUpdate(); });
    // 9. End of frame.
    ProcessDestroys();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnEndOfFrame();
    ProcessDestroys();  // what the end-of-frame systems destroyed (scene unloads)
    // Closes the holes left by both destroy passes, now that no walk of this frame is using the
    // lists.
    fixedUpdates_.Compact();
    updates_.Compact();
    lateUpdates_.Compact();
    // 10. Render.
    const float fraction = fixedStepFraction();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->OnRender(fraction);
}

float World::fixedStepFraction() const {
    const double step = time_.fixedDeltaTime;
    if (!(step > 0)) return 0.0f;
    // With 0.005 s banked and a step of 0.02 s the fraction is 0.25.
    return static_cast<float>(std::clamp(time_.fixedAccumulator / step, 0.0, 1.0));
}

template <typename F>
void World::ForEachRunnable(const BehaviourList& list, F&& f) {
    // Index loop: the list may grow while we walk it; new behaviours have not started and are skipped.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (b != nullptr && b->runnable_ && b->started_) f(b);
    }
}

void World::ProcessStarts() {
    if (pendingStart_.empty()) return;
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        // A behaviour that is not runnable yet stays queued and is looked at again next frame.
        if (b == nullptr || b->started_ || !b->runnable_) continue;
        // Marked and taken off the queue before the call, so Start cannot run twice, even if it
        // throws.
        b->started_ = true;
        pendingStart_.Vacate(i);
        b->startQueued_ = false;
        b->Start();
    }
    pendingStart_.Compact();
}

void World::RunFixedSteps() {
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    for (;;) {
        // Read every pass: a change made inside a step applies from the next step on.
        const float step = time_.fixedDeltaTime;
        if (time_.timeScale <= 0 || step <= 0) break;
        // The most steps one frame may take: 0.333 / 0.02 gives 16. At least one is allowed when
        // the maximum is shorter than the step, and the 1e9 test keeps the cast within int.
        const double ratio = static_cast<double>(time_.maximumDeltaTime) / step;
        const int maxSteps = ratio >= 1e9 ? 1000000000 : std::max(1, static_cast<int>(ratio));
        if (steps >= maxSteps) {
            // Too far behind: drop whole steps rather than spiral.
            time_.fixedAccumulator = std::fmod(time_.fixedAccumulator, static_cast<double>(step));
            break;
        }
        if (time_.fixedAccumulator < step) break;
        time_.fixedAccumulator -= step;
        time_.fixedTime += step;
        ++steps;
        time_.inFixedStep = true;
        fixedStepPoses_.BeginStep();
        ForEachRunnable(fixedUpdates_, [](Behaviour* b) { b->FixedUpdate(); });
        fixedStepPoses_.EndStep();
        time_.inFixedStep = false;
    }
    // Without a fixed step the banked time has no use, and keeping it would cause a burst of steps
    // once one is set again.
    if (time_.fixedDeltaTime <= 0) time_.fixedAccumulator = 0;
}

RoutineId World::StartRoutine(Behaviour* owner, Routine routine) {
    // An id of 0 means that nothing was started, here and in the refusal below.
    if (!routine.valid()) return 0;
    if (!owner->gameObject_->activeInHierarchy_ || owner->destroyed_ || owner->gameObject_->destroying_) {
        Log::Warning("A routine cannot start on the inactive object \"" + owner->gameObject_->name() + "\"");
        return 0;
    }
    DispatchScope scope(*this);
    return scheduler_.StartRoutine(owner, std::move(routine));
}

}  // namespace Engine
