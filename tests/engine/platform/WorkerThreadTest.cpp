#include "engine/platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {
namespace {

TEST(WorkerThreadTest, RunsWorkInOrderOnItsOwnThreadAndOutlivesAFailure) {
    LogCapture log;
    WorkerThread worker("Test worker");
    std::vector<int> order;  // written only by the worker
    std::atomic<bool> apart{true};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(worker.Post([&, i] {
            if (std::this_thread::get_id() == caller || !worker.IsCurrent()) apart = false;
            if (i == 3) throw std::runtime_error("broken work");
            order.push_back(i);
        }));
    }
    worker.WaitIdle();
    EXPECT_TRUE(apart);
    EXPECT_FALSE(worker.IsCurrent());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(log.CountContaining(LogType::Error, "Test worker: work failed: broken work"), 1u);
}

TEST(WorkerThreadTest, StopRunsWhatIsPostedThenRefusesMoreAndLeavesItToTheCaller) {
    WorkerThread worker;
    std::atomic<int> ran{0};
    for (int i = 0; i < 20; ++i)
        worker.Post([&] { ++ran; });
    worker.Stop();
    EXPECT_EQ(ran, 20);
    std::function<void()> late = [&] { ran += 100; };
    EXPECT_FALSE(worker.Post(std::move(late)));
    // Refused work stays with the caller: Post moves from it only when it takes it.
    ASSERT_TRUE(late);  // NOLINT(bugprone-use-after-move)
    late();
    EXPECT_EQ(ran, 120);
    worker.WaitIdle();  // a stopped worker is idle
}

TEST(WorkerThreadTest, AWorkerAskedToStopFromItsOwnWorkEndsAfterItsQueue) {
    LogCapture log;
    WorkerThread worker;
    std::atomic<int> ran{0};
    worker.Post([&] {
        worker.Stop();  // refused: it cannot join itself
        worker.RequestStop();
        ++ran;
    });
    worker.Post([&] { ++ran; });  // may be refused once the stop is requested
    worker.Stop();
    EXPECT_GE(ran, 1);
    EXPECT_EQ(log.CountContaining(LogType::Error, "cannot stop itself"), 1u);
}

}  // namespace
}  // namespace Engine
