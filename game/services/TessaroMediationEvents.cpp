/*
 * Carries work from other threads to the main thread through two locked lists, immediate and
 * delayed, that Update drains each frame. Awake publishes the component and its queues as current;
 * Post takes a shared copy of the queues, which keeps them alive if the component goes meanwhile.
 * The statics outlast a world, so run ids tell whether they belong to the present one. RunAsync
 * stands apart, using detached threads and an atomic count.
 */
#include "game/services/TessaroMediationEvents.h"

#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Game::Services {

void TessaroMediationEvents::Initialize() {
    if (initialized()) return;
    Engine::GameObject::Create(std::string(kObjectName))->AddComponent<TessaroMediationEvents>();
}

// Stays true for the rest of the run even after OnDisable, which leaves s_initializedRun alone, so
// Initialize does not make a second dispatcher.
bool TessaroMediationEvents::initialized() {
    const Engine::World* world = Engine::World::Current();
    return world != nullptr && s_initializedRun == world->runId();
}

TessaroMediationEvents* TessaroMediationEvents::Current() {
    const Engine::World* world = Engine::World::Current();
    if (world == nullptr || s_currentRun != world->runId()) return nullptr;
    return s_current.get();
}

void TessaroMediationEvents::Awake() {
    const std::uint64_t run = gameObject()->world()->runId();
    s_current = this;
    s_currentRun = run;
    s_initializedRun = run;
    {
        std::lock_guard lock(s_currentMutex);
        s_currentQueues = queues_;
    }
    Engine::DontDestroyOnLoad(gameObject());
}

void TessaroMediationEvents::OnDisable() {
    // A dispatcher that was replaced, or that belongs to an earlier run, must not withdraw the
    // queues of the current one.
    if (Current() != this) return;
    s_current.reset();
    std::lock_guard lock(s_currentMutex);
    s_currentQueues.reset();
}

void TessaroMediationEvents::QueueOnMainThread(std::function<void()> action) {
    QueueOnMainThread(std::move(action), 0.0f);
}

void TessaroMediationEvents::QueueOnMainThread(std::function<void()> action, float time) {
    if (time != 0.0f) {
        std::lock_guard lock(queues_->delayedMutex);
        // With game time 10.0 and a delay of 2.5 the item is due at 12.5. A negative delay also
        // lands here and is due at the next Update.
        queues_->delayed.push_back(DelayedQueueItem{Engine::Time::timeAsDouble() + time, std::move(action)});
        return;
    }
    std::lock_guard lock(queues_->actionsMutex);
    queues_->actions.push_back(std::move(action));
}

bool TessaroMediationEvents::Post(std::function<void()> action) {
    std::shared_ptr<Queues> queues;
    {
        std::lock_guard lock(s_currentMutex);
        // Only the pointer is copied under this lock, so the two mutexes are never held together.
        // True from Post means queued, not run: the dispatcher may be disabled before its next
        // Update.
        queues = s_currentQueues;
    }
    if (!queues) {
        Engine::Log::Warning(
            "TessaroMediationEvents: no dispatcher; a callback of the ad plug-in is dropped");
        return false;
    }
    std::lock_guard lock(queues->actionsMutex);
    queues->actions.push_back(std::move(action));
    return true;
}

void TessaroMediationEvents::Update() {
    {
        std::lock_guard lock(queues_->actionsMutex);
        // currentActions_ is empty here, since RunAll clears it, so the swap leaves an empty
        // queue. Running after the unlock lets an action queue another without deadlocking on the
        // non-recursive mutex.
        currentActions_.swap(queues_->actions);
    }
    RunAll(currentActions_);

    const double now = Engine::Time::timeAsDouble();
    {
        std::lock_guard lock(queues_->delayedMutex);
        std::vector<DelayedQueueItem>& delayed = queues_->delayed;
        std::size_t kept = 0;
        // Moves due items out and closes the gaps, keeping the order of both groups. With due
        // times 3, 9, 4 and now at 5, the first and third are taken, 9 slides to index 0 and the
        // size becomes 1.
        for (std::size_t i = 0; i < delayed.size(); ++i) {
            if (now >= delayed[i].time) {
                currentDelayed_.push_back(std::move(delayed[i].action));
            } else {
                if (kept != i) delayed[kept] = std::move(delayed[i]);
                ++kept;
            }
        }
        delayed.resize(kept);
    }
    RunAll(currentDelayed_);
}

void TessaroMediationEvents::RunAll(std::vector<std::function<void()>>& actions) {
    for (std::function<void()>& action : actions) {
        try {
            if (action) action();
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("TessaroMediationEvents: a queued action failed: ") + e.what());
        } catch (...) {
            Engine::Log::Error("TessaroMediationEvents: a queued action failed");
        }
    }
    actions.clear();
}

void TessaroMediationEvents::RunAsync(std::function<void()> a) {
    int running = s_numThreads.load();
    for (;;) {
        if (running >= maxThreads) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Reserves a slot before the thread starts. A failed exchange reloads `running`, so
            // the limit is tested again: of two callers that both see 7, one makes it 8 and the
            // other sleeps. The wait blocks the calling thread.
            running = s_numThreads.load();
        } else if (s_numThreads.compare_exchange_weak(running, running + 1)) {
            break;
        }
    }
    std::thread([work = std::move(a)]() mutable {
        try {
            if (work) work();
        } catch (...) {
            // Swallowed: nothing waits for the outcome.
        }
        // Destroys the action's captures before the slot is given back, so their cleanup still
        // counts as part of the running work.
        work = nullptr;
        --s_numThreads;
    }).detach();
}

}  // namespace Game::Services
