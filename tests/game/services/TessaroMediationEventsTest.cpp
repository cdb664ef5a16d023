// The dispatcher that carries work from other threads to the main thread.
#include "game/services/TessaroMediationEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Game::Services {
namespace {

class DispatcherTest : public ::testing::Test {
  protected:
    // The world member is built before this body runs, so the dispatcher is made in the fixture's
    // own world.
    DispatcherTest() { TessaroMediationEvents::Initialize(); }
    void Tick() { world.Tick(0.1f); }
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    std::vector<std::string> journal;
};

TEST_F(DispatcherTest, ActionsRunInArrivalOrderAndOnesQueuedMeanwhileWaitAFrame) {
    TessaroMediationEvents* events = TessaroMediationEvents::Current();
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(TessaroMediationEvents::initialized());
    EXPECT_EQ(events->gameObject()->scene(), world.dontDestroyOnLoadScene());
    // "a" queues "c" while the frame's actions are running. "c" must wait for the next frame, so
    // an action that keeps queueing itself cannot hold up a frame for ever.
    events->QueueOnMainThread([&] {
        journal.push_back("a");
        TessaroMediationEvents::Current()->QueueOnMainThread([&] { journal.push_back("c"); });
    });
    // The join puts "b" in the queue before the first frame and after "a", which fixes the
    // expected order.
    std::thread([&] { EXPECT_TRUE(TessaroMediationEvents::Post([&] { journal.push_back("b"); })); }).join();
    EXPECT_TRUE(journal.empty());
    Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(DispatcherTest, DelayedActionsRunInTheFirstFrameTheirGameTimeHasCome) {
    Tick();  // game time 0.1
    // A delay counts from the game time at queueing: 0.1 + 0.35 = 0.45 and 0.1 + 0.15 = 0.25. Both
    // due times fall halfway between two frames, so rounding in the summed ticks cannot move an
    // action to another frame. The later one is queued first to show that due time decides, not
    // arrival.
    TessaroMediationEvents::Current()->QueueOnMainThread([&] { journal.push_back("late"); }, 0.35f);
    TessaroMediationEvents::Current()->QueueOnMainThread([&] { journal.push_back("soon"); }, 0.15f);
    Tick();  // 0.2
    EXPECT_TRUE(journal.empty());
    Tick();  // 0.3: "soon" was due at 0.25
    EXPECT_EQ(journal, std::vector<std::string>{"soon"});
    Tick();  // 0.4
    EXPECT_EQ(journal, std::vector<std::string>{"soon"});
    Tick();  // 0.5: "late" was due at 0.45
    EXPECT_EQ(journal, (std::vector<std::string>{"soon", "late"}));
}

TEST_F(DispatcherTest, AFailingActionIsLoggedAndTheOthersStillRun) {
    Engine::LogCapture log;
    // The throwing action goes first, so "after" can only run if the dispatcher carries on past
    // the exception.
    TessaroMediationEvents::Post([] { throw std::runtime_error("broken callback"); });
    TessaroMediationEvents::Post([&] { journal.push_back("after"); });
    Tick();
    EXPECT_EQ(journal, std::vector<std::string>{"after"});
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "broken callback"), 1u);
}

TEST_F(DispatcherTest, ADisabledDispatcherIsNoLongerCurrentAndPostsAreDropped) {
    TessaroMediationEvents* events = TessaroMediationEvents::Current();
    events->SetEnabled(false);
    EXPECT_EQ(TessaroMediationEvents::Current(), nullptr);
    // The capture starts after the disabling, so the single warning counted belongs to the dropped
    // post.
    Engine::LogCapture log;
    EXPECT_FALSE(TessaroMediationEvents::Post([&] { journal.push_back("lost"); }));
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1u);
    // Made once a run: no second dispatcher.
    TessaroMediationEvents::Initialize();
    std::vector<TessaroMediationEvents*> all;
    // A disabled dispatcher still counts as made, although Current() returned null for it above.
    world.FindObjectsOfType(all, true);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(DispatcherTest, ANewRunHasNoDispatcherUntilItMakesOne) {
    // The fixture's world is still alive here; making another one is enough to clear the
    // dispatcher's static state.
    Engine::World next(std::make_unique<Engine::ManualRealClock>());
    EXPECT_FALSE(TessaroMediationEvents::initialized());
    EXPECT_EQ(TessaroMediationEvents::Current(), nullptr);
    TessaroMediationEvents::Initialize();
    EXPECT_NE(TessaroMediationEvents::Current(), nullptr);
}

TEST(DispatcherRunAsync, RunsAtMostEightAtATimeAndSwallowsExceptions) {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> done{0};
    for (int i = 0; i < 24; ++i) {
        TessaroMediationEvents::RunAsync([&, i] {
            const int now = ++running;
            int seen = most.load();
            // Raises the maximum without a lock. A failed exchange reloads `seen`: with now = 5
            // and seen = 3, if another thread has just stored 6, the exchange fails, seen becomes
            // 6 and the loop ends.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            // Keeps each action busy long enough for others to overlap it, which the lower bound
            // of 2 at the end relies on.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --running;
            ++done;
            // Thrown after both counters have changed, so the five failing actions (0, 5, 10, 15,
            // 20) still count towards the 24.
            if (i % 5 == 0) throw std::runtime_error("swallowed");
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The actions hold references to the local counters, so the test waits for the threads to
    // finish before it reads them and returns. The deadline turns a hang into a failed
    // expectation.
    while (TessaroMediationEvents::numThreads() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(TessaroMediationEvents::numThreads(), 0);
    EXPECT_EQ(done, 24);
    EXPECT_LE(most, TessaroMediationEvents::maxThreads);
    EXPECT_GE(most, 2);
}

}  // namespace
}  // namespace Game::Services
