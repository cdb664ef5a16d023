/*
 * These tests run coroutines and named delayed calls inside a World and move time by hand with
 * Tick. A Host behaviour supplies routines that append a word to its trace at each step, so a test
 * reads the trace to see how far a routine got and in which tick. The fixture owns the world and
 * keeps raw pointers to its clock and to the one Host. Several tests also check routineCount to
 * see that ended routines are no longer counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace Engine;

namespace {

class Host : public Behaviour {
  public:
    std::vector<std::string> trace;

    Routine Steps() {
        trace.push_back("begin");
        co_await NextFrame{};
        trace.push_back("frame");
        co_await WaitForSeconds(0.5f);
        trace.push_back("game");
        co_await WaitForSecondsRealtime(1.0f);
        trace.push_back("real");
    }
    // The tag is taken by value, so the coroutine frame holds its own copy across the suspension.
    Routine Child(std::string tag) {
        trace.push_back(tag + ".in");
        co_await NextFrame{};
        trace.push_back(tag + ".out");
    }
    Routine Parent() {
        trace.push_back("parent.in");
        co_await Child("child");
        trace.push_back("parent.after");
        co_await Child("second");
        trace.push_back("parent.out");
    }
    Routine Forever() {
        for (;;) {
            trace.push_back("tick");
            co_await NextFrame{};
        }
    }
    // It suspends first, so the exception comes out during a Tick and not inside StartRoutine.
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    Routine DestroysItsObject() {
        trace.push_back("before");
        co_await NextFrame{};
        DestroyImmediate(gameObject());
        trace.push_back("after");  // the behaviour's memory outlives the routine's own resume
        co_await NextFrame{};
        trace.push_back("never");
    }
    // The stop is asked for while this body is still on the stack: it runs on to its next co_await
    // and is then not resumed.
    Routine StopsItself() {
        trace.push_back("a");
        StopAllRoutines();
        co_await NextFrame{};
        trace.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    RoutineTest() : world(MakeClock()) { host = GameObject::Create("H")->AddComponent<Host>(); }
    std::unique_ptr<IRealClock> MakeClock() {
        auto c = std::make_unique<ManualRealClock>();
        clock = c.get();
        return c;
    }
    // Not owned: the world takes the clock. It must stay declared before world, because MakeClock
    // sets it while world is being constructed, and a later initializer would put it back to null.
    ManualRealClock* clock = nullptr;
    World world;
    Host* host = nullptr;
};

using Trace = std::vector<std::string>;

TEST_F(RoutineTest, RunsToFirstSuspensionThenWaitsInGameAndRealTime) {
    host->StartRoutine(host->Steps());
    EXPECT_EQ(host->trace, (Trace{"begin"}));
    world.Tick(0.1f);
    EXPECT_EQ(host->trace, (Trace{"begin", "frame"}));
    Time::SetTimeScale(0.5f);
    // The half-second wait began in the tick that traced "frame". At time scale 0.5 each tick adds
    // 0.05 s of game time, so nine fall short and the tenth ends it.
    for (int i = 0; i < 9; ++i)
        world.Tick(0.1f);  // 0.45 s of game time
    EXPECT_EQ(host->trace.size(), 2u);
    world.Tick(0.1f);  // 0.5 s
    EXPECT_EQ(host->trace.back(), "game");
    // Real time goes on at time scale 0.
    Time::SetTimeScale(0);
    // From here ticks leave the real clock alone and only Advance moves it: 0.99 s is short of the
    // one-second wait, 1.01 s is past it.
    clock->followFrames = false;
    world.Tick(0.1f);
    clock->Advance(0.99);
    world.Tick(0.1f);
    EXPECT_EQ(host->trace.back(), "game");
    clock->Advance(0.02);
    world.Tick(0.1f);
    EXPECT_EQ(host->trace.back(), "real");
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutinesResumeTheirCaller) {
    host->StartRoutine(host->Parent());
    EXPECT_EQ(host->trace, (Trace{"parent.in", "child.in"}));
    // One tick carries control from the finished child back into the parent and on into the second
    // child, with no extra frame in between.
    world.Tick(0.1f);
    EXPECT_EQ(host->trace, (Trace{"parent.in", "child.in", "child.out", "parent.after", "second.in"}));
    world.Tick(0.1f);
    EXPECT_EQ(host->trace.back(), "parent.out");
}

TEST_F(RoutineTest, WaitUntilChecksFromTheNextFrame) {
    bool flag = true;
    bool done = false;
    // The closure is a named local because a coroutine lambda reaches its captures through the
    // closure object; calling a temporary one would leave them dangling after the first
    // suspension.
    auto routine = [&]() -> Routine {
        co_await WaitUntil([&] { return flag; });
        done = true;
    };
    host->StartRoutine(routine());
    EXPECT_FALSE(done);  // never completes in the frame it started
    flag = false;
    world.Tick(0.1f);
    EXPECT_FALSE(done);
    flag = true;
    world.Tick(0.1f);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, StopDeactivationAndDestructionEndRoutines) {
    RoutineId id = host->StartRoutine(host->Forever());
    world.Tick(0.1f);
    // One "tick" comes from StartRoutine itself, which runs up to the first suspension, and one
    // from the frame.
    EXPECT_EQ(host->trace.size(), 2u);
    host->StopRoutine(id);
    EXPECT_FALSE(host->IsRoutineRunning(id));
    world.Tick(0.1f);
    EXPECT_EQ(host->trace.size(), 2u);

    host->StartRoutine(host->Forever());
    host->SetEnabled(false);  // disabling alone does not stop it
    world.Tick(0.1f);
    // The new routine adds one entry when started and one in the tick, although the behaviour is
    // disabled by then.
    EXPECT_EQ(host->trace.size(), 4u);
    host->gameObject()->SetActive(false);
    world.Tick(0.1f);
    EXPECT_EQ(host->trace.size(), 4u);
    EXPECT_EQ(world.routineCount(), 0u);

    // Starting on an inactive object is refused.
    LogCapture log;
    // An id of 0 stands for no routine started.
    EXPECT_EQ(host->StartRoutine(host->Forever()), 0u);
    EXPECT_EQ(log.Count(LogType::Warning), 1u);

    host->gameObject()->SetActive(true);
    host->StartRoutine(host->Forever());
    Destroy(host->gameObject());
    // Destroy is carried out by the time this tick ends, so host must not be used after it.
    world.Tick(0.1f);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    LogCapture log;
    host->StartRoutine(host->Throws());
    world.Tick(0.1f);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineMayStopItselfWhileRunning) {
    host->StartRoutine(host->StopsItself());
    world.Tick(0.1f);
    EXPECT_EQ(host->trace, (Trace{"a"}));
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsByNameFireInGameTimeOrderAndCancel) {
    std::vector<std::string> calls;
    // Queued out of order on purpose: one tick of 0.3 s passes both due times, and the calls must
    // run by due time, not in the order they were added. "c" would be due too, had it not been
    // cancelled.
    host->Invoke("b", 0.2f, [&] { calls.push_back("b"); });
    host->Invoke("a", 0.1f, [&] { calls.push_back("a"); });
    host->Invoke("c", 0.3f, [&] { calls.push_back("c"); });
    EXPECT_TRUE(host->IsInvoking("a"));
    host->CancelInvoke("c");
    EXPECT_FALSE(host->IsInvoking("c"));
    world.Tick(0.3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    // Without a name it asks about any pending call.
    EXPECT_FALSE(host->IsInvoking());

    // Fires on an inactive object; dropped for a destroyed one.
    host->Invoke("x", 0.1f, [&] { calls.push_back("x"); });
    host->gameObject()->SetActive(false);
    world.Tick(0.1f);
    EXPECT_EQ(calls.back(), "x");
    host->Invoke("y", 0.1f, [&] { calls.push_back("y"); });
    Destroy(host->gameObject());
    // A tick of zero length lets the destruction happen before "y" is due; the next one passes its
    // 0.1 s delay.
    world.Tick(0.0f);
    world.Tick(0.2f);
    EXPECT_EQ(calls.back(), "x");
}

TEST_F(RoutineTest, RepeatingDelayedCallAndInvokeFromInsideACall) {
    int repeats = 0;
    host->InvokeRepeating("r", 0.1f, 0.1f, [&] { ++repeats; });
    int nested = 0;
    // Both delays are zero, so only the moment of adding decides which frame "inner" runs in.
    host->Invoke("outer", 0.0f, [&] { host->Invoke("inner", 0.0f, [&] { ++nested; }); });
    world.Tick(0.1f);
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(nested, 0);  // added during the pass: waits for the next frame
    world.Tick(0.1f);
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(nested, 1);
    host->CancelInvoke("r");
    world.Tick(0.1f);
    EXPECT_EQ(repeats, 2);
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectEndsCleanly) {
    host->StartRoutine(host->DestroysItsObject());
    // A Ref can be tested after its target is gone, while the raw host pointer would dangle.
    Ref<Host> ref = host;
    world.Tick(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.routineCount(), 0u);
    world.Tick(0.1f);
    EXPECT_EQ(world.objectCount(), 0u);
}

}  // namespace
