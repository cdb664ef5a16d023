#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Game::Services {

// The dispatcher: runs on the main thread, once a frame, what other threads queued for it. It lives on its
// own object "TessaroMediationEvents", kept across scene loads, made once a run by Initialize().
//
// Actions queued for now run in the next frame's Update in arrival order; one queued while the frame's
// actions run waits for the next frame. Delayed actions run in the first frame whose game time has reached
// their due time. The main thread holds a queue's lock only to take its content, never while running it.
// An action that throws is logged as an error and the others still run.
class TessaroMediationEvents : public Engine::Behaviour {
  public:
    static constexpr int maxThreads = 8;
    static constexpr std::string_view kObjectName = "TessaroMediationEvents";

    // The first time in a run: a new object with the dispatcher, which becomes Current.
    static void Initialize();
    // Main thread: the dispatcher, or null (none made yet, or it was disabled while current).
    static TessaroMediationEvents* Current();
    static bool initialized();

    // Main thread (on Current()).
    void QueueOnMainThread(std::function<void()> action);
    // Due at game time now + `time` (game seconds); 0 queues for now.
    void QueueOnMainThread(std::function<void()> action, float time);

    // Any thread: queues an action for now on the current dispatcher. False, with a warning, when there is
    // none (the action is dropped).
    static bool Post(std::function<void()> action);

    // Runs the action on a thread of its own, at most maxThreads at a time (waiting in 1 ms sleeps for a
    // free one); an exception it throws is swallowed.
    static void RunAsync(std::function<void()> a);
    static int numThreads() { return s_numThreads.load(); }

  protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct DelayedQueueItem {
        double time;
        std::function<void()> action;
    };
    // Shared with the other threads that post, so a post never touches a destroyed component.
    struct Queues {
        std::mutex actionsMutex;
        std::vector<std::function<void()>> actions;
        std::mutex delayedMutex;
        std::vector<DelayedQueueItem> delayed;
    };

    static void RunAll(std::vector<std::function<void()>>& actions);

    std::shared_ptr<Queues> queues_ = std::make_shared<Queues>();
    std::vector<std::function<void()>> currentActions_;
    std::vector<std::function<void()>> currentDelayed_;

    static inline std::atomic<int> s_numThreads{0};
    // Current(): main thread. The current dispatcher's queues: any thread, under the mutex.
    static inline Engine::Ref<TessaroMediationEvents> s_current;
    static inline std::uint64_t s_currentRun = 0;
    static inline std::uint64_t s_initializedRun = 0;
    static inline std::mutex s_currentMutex;
    static inline std::shared_ptr<Queues> s_currentQueues;
};

}  // namespace Game::Services
