/*
 * Pins down in which frame and in which order the tutorial manager enters, executes and leaves the
 * steps of a timeline. A test builds a timeline, hands it to StartTutorial, which enters step 0 at
 * once, and then ticks the world, which executes steps. NextStep and GoToLabel move between steps
 * immediately, outside the frame. Step callbacks and the finished handler write to one journal, so
 * each comparison fixes both the order of the calls and the frame they belong to.
 */
#include "framework/ui/TutorialManager.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/TutorialSteps.h"

using namespace Engine;
using namespace TessaroPlatform::UI;
using Journal = std::vector<std::string>;

namespace {

class TutorialTest : public ::testing::Test {
  protected:
    TutorialTest() { manager = GameObject::Create("Tutorials")->AddComponent<TutorialManager>(); }

    void Frame(float dt = 0.25f) { world.Tick(dt); }

    // Step makers that write to the journal.
    std::unique_ptr<TutorialStep> Exec(const std::string& name) {
        // The name is captured by value because the step keeps the callback long after this call
        // has returned.
        return std::make_unique<TutorialStepExecute>(
            [this, name](const std::any&) { journal.push_back(name); });
    }
    std::unique_ptr<TutorialStep> Wait(const std::string& name, float seconds, bool realtime) {
        return std::make_unique<TutorialStepWaitSeconds>(
            seconds, realtime, [this, name](const std::any&) { journal.push_back(name + ".begin"); },
            [this, name](const std::any&) { journal.push_back(name + ".end"); });
    }
    // A custom-event step whose subscribe calls are journaled.
    std::unique_ptr<TutorialStep> Custom(const std::string& name) {
        // The step subscribes when it is entered and unsubscribes when it is left, so its two
        // lines make entering and leaving visible. It never finishes by itself, which also makes
        // it useful for holding a timeline in place.
        return std::make_unique<TutorialStepCustomEvent>([this, name](bool subscribe, const std::any&) {
            journal.push_back(name + (subscribe ? ".subscribe" : ".unsubscribe"));
        });
    }
    Journal Take() {
        Journal j;
        // Swapping leaves the journal empty, so the next comparison covers only what happened
        // after this one.
        j.swap(journal);
        return j;
    }
    void WatchFinish() {
        manager->OnTutorialFinished.Add([this](TutorialTimeline* t) {
            // The suffix records whether the timeline still counts as running while its finished
            // handler is called. It does, and it is removed afterwards.
            journal.push_back("finished:" + t->Name() + (manager->IsTutorialRunning(t) ? "(running)" : ""));
        });
    }

    World world{std::make_unique<ManualRealClock>()};
    TutorialManager* manager = nullptr;
    Journal journal;
};

TEST_F(TutorialTest, CallbackStepsRunInTheFirstFrameAndTheFinishComesOneFrameLater) {
    auto timeline = std::make_shared<TutorialTimeline>("intro");
    timeline->AddTutorialStep(Exec("a"));
    timeline->AddTutorialStep(Exec("b"));
    timeline->AddTutorialStep(Exec("c"));
    // Adding a step also links it back to its timeline.
    EXPECT_EQ(timeline->Steps()[1]->Timeline(), timeline.get());
    WatchFinish();
    int started = 0;
    manager->OnTutorialStart.Add([&started](TutorialTimeline*) { ++started; });

    // The start event fires inside this call, not in the next frame.
    manager->StartTutorial(timeline);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(manager->IsTutorialRunning(timeline.get()));
    EXPECT_TRUE(Take().empty()) << "step 0 is first executed by the next run";
    // A step that finishes lets the next one run in the same frame, so three callback steps take
    // one frame and not three.
    Frame();
    EXPECT_EQ(Take(), (Journal{"a", "b", "c"}));
    // One past the last index: the timeline has left its final step but stays registered until the
    // finished event has been sent.
    EXPECT_EQ(manager->GetCurrentStep(timeline.get()), 3);
    Frame();
    EXPECT_EQ(Take(), (Journal{"finished:intro(running)"}));
    EXPECT_FALSE(manager->IsTutorialRunning(timeline.get()));
    // -1 means not running, which keeps it distinct from step 0 and from the position past the
    // end.
    EXPECT_EQ(manager->GetCurrentStep(timeline.get()), -1);
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TutorialTest, AMessageIsShownOnEntryAndAJumpCostsAFrame) {
    auto timeline = std::make_shared<TutorialTimeline>("jump");
    // Without a control there is nothing to wait for, so the message finishes at its first
    // execution. The 7 reaches the callback as std::any and has to be read back as int, since
    // any_cast throws for another type.
    timeline->AddTutorialStep(std::make_unique<TutorialStepShowMessage>(
        "Hello", nullptr,
        [this](const std::string& message, const std::any& data) {
            journal.push_back("show:" + message + ":" + std::to_string(std::any_cast<int>(data)));
        },
        nullptr, 7));
    timeline->AddTutorialStep(std::make_unique<TutorialStepGoToLabelConditional>(
        [this](const std::any&) {
            journal.push_back("compare");
            return true;
        },
        "next", "nowhere",
        [this](const std::string& label, const std::any&) { journal.push_back("jump:" + label); }));
    // A label stands for the step added next. Two steps exist at this point, so "next" is 2.
    timeline->DefineLabel("next");
    timeline->AddTutorialStep(Exec("target"));
    EXPECT_EQ(timeline->GetLabelStep("next"), 2);
    EXPECT_EQ(timeline->GetLabelStep("nowhere"), -1);

    manager->StartTutorial(timeline);
    EXPECT_EQ(Take(), (Journal{"show:Hello:7"}));
    // The message finishes and the comparison runs in this one frame. The jump then ends the
    // timeline's turn, so the target is executed only in the next frame.
    Frame();
    EXPECT_EQ(Take(), (Journal{"compare", "jump:next"}));
    EXPECT_EQ(manager->GetCurrentStep(timeline.get()), 2) << "the target is entered during the jump";
    Frame();
    EXPECT_EQ(Take(), (Journal{"target"}));
}

TEST_F(TutorialTest, ALimitedJumpCountsOverTheStepsWholeLife) {
    auto timeline = std::make_shared<TutorialTimeline>("loop");
    timeline->DefineLabel("top");
    timeline->AddTutorialStep(Exec("body"));
    // Add hands back a plain pointer of the step's own type while the timeline keeps ownership.
    // The test needs it to read the loop counter.
    auto* jump = timeline->Add(std::make_unique<TutorialStepGoToLabel>(
        "top", 1, [this](const std::string& label, const std::any&) { journal.push_back("jump:" + label); }));
    WatchFinish();

    manager->StartTutorial(timeline);
    // The body runs, then the jump uses its single try, raising the counter from 0 to 1, and
    // enters the body again.
    Frame();
    EXPECT_EQ(Take(), (Journal{"body", "jump:top"}));
    Frame();
    EXPECT_EQ(Take(), (Journal{"body"})) << "the limit is used up: falls through past the end";
    Frame();
    EXPECT_EQ(Take(), (Journal{"finished:loop(running)"}));
    // Still 1: falling through at the limit is not counted as another jump.
    EXPECT_EQ(jump->LoopCounter(), 1);

    // Run again: the counter is not reset by entering the step, so no jump this time.
    manager->StartTutorial(timeline);
    Frame();
    EXPECT_EQ(Take(), (Journal{"body"}));
    Frame();
    EXPECT_EQ(Take(), (Journal{"finished:loop(running)"}));
}

TEST_F(TutorialTest, AJumpToAnUndefinedLabelStaysAndALimitedOneFallsThroughAfterItsTries) {
    auto timeline = std::make_shared<TutorialTimeline>("lost");
    timeline->AddTutorialStep(std::make_unique<TutorialStepGoToLabel>("missing", 2));
    timeline->AddTutorialStep(Exec("after"));
    manager->StartTutorial(timeline);
    // A jump whose label is missing stays where it is but uses up a try. After these two frames
    // both tries are gone and the step is still 0.
    Frame();
    Frame();
    EXPECT_EQ(manager->GetCurrentStep(timeline.get()), 0);
    EXPECT_TRUE(Take().empty());
    Frame();  // third try: the limit of 2 is used up, so it moves on
    // It is 1 and not 2: a used-up jump enters the next step but does not execute it in the same
    // frame, unlike a callback step that finishes.
    EXPECT_EQ(manager->GetCurrentStep(timeline.get()), 1);
    Frame();
    EXPECT_EQ(Take(), (Journal{"after"}));
}

TEST_F(TutorialTest, WaitsCountScaledOrRealTimeFromTheirFirstExecution) {
    auto timeline = std::make_shared<TutorialTimeline>("waits");
    timeline->AddTutorialStep(Exec("go"));
    timeline->AddTutorialStep(Wait("scaled", 1.0f, false));
    timeline->AddTutorialStep(Wait("real", 0.75f, true));
    timeline->AddTutorialStep(Wait("zero", 0.0f, false));
    timeline->AddTutorialStep(Exec("done"));
    manager->StartTutorial(timeline);

    Frame();  // "go" finishes and the scaled wait runs in the same frame: 0.25 s, counted in full
    EXPECT_EQ(Take(), (Journal{"go", "scaled.begin"}));
    // The scaled wait stands at 0.25 s here, and the next two frames add nothing to it.
    Time::SetTimeScale(0.0f);
    Frame();
    Frame();
    EXPECT_TRUE(Take().empty()) << "a scaled wait stands still at time scale 0";
    Time::SetTimeScale(1.0f);
    Frame();
    Frame();
    // 0.25 + 2 * 0.25 = 0.75 s, still short of the 1.0 s it needs.
    EXPECT_TRUE(Take().empty());
    Frame();  // 1.0 s of game time; the real-time wait's first execution counts this frame
    EXPECT_EQ(Take(), (Journal{"scaled.end", "real.begin"}));

    Time::SetTimeScale(0.0f);
    Frame();  // real time goes on at scale 0: 0.5 s
    EXPECT_TRUE(Take().empty());
    Frame();  // 0.75 s; the zero wait then finishes at its first execution
    // The real-time wait reached 0.25 + 0.25 + 0.25 = 0.75 s. A wait of zero needs no further
    // frame, so the steps behind it run in this one as well.
    EXPECT_EQ(Take(), (Journal{"real.end", "zero.begin", "zero.end", "done"}));
}

TEST_F(TutorialTest, AClickCountsOnlyWhileTheWaitForClickStepIsCurrent) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Button");
    auto* control = go->AddComponent<ControlInput>();
    PointerEventData click;
    auto timeline = std::make_shared<TutorialTimeline>("click");
    // Keeps step 0 current until NextStep is called, so that a click can arrive before the click
    // step has been entered.
    timeline->AddTutorialStep(Custom("hold"));
    timeline->AddTutorialStep(std::make_unique<TutorialStepWaitControlInput>(
        control,
        [this](ControlInput* c, const std::string& text, const std::any&) {
            journal.push_back("wait:" + c->name() + ":" + text);
        },
        "press it",
        [this](ControlInput*, const std::string& text, const std::any&) {
            journal.push_back("clicked:" + text);
        }));
    timeline->AddTutorialStep(Exec("after"));
    manager->StartTutorial(timeline);
    // Discards the "hold.subscribe" line from the start.
    Take();

    control->OnPointerClick(click);  // before the step is current: not counted
    Frame();
    EXPECT_TRUE(Take().empty());
    ASSERT_TRUE(manager->NextStep(timeline.get()));
    // Leaving the old step and entering the new one both happen inside NextStep, before the next
    // frame. From this point on a click counts.
    EXPECT_EQ(Take(), (Journal{"hold.unsubscribe", "wait:Button:press it"}));
    Frame();
    Frame();
    // Frames alone do not move a click step on.
    EXPECT_EQ(manager->GetCurrentStep(timeline.get()), 1);
    control->OnPointerClick(click);
    // The callback runs inside the click itself, while the timeline moves on in the following
    // frame.
    EXPECT_EQ(Take(), (Journal{"clicked:press it"}));
    EXPECT_TRUE(control->OnInputClickEvent().Empty()) << "the click handler removed itself";
    Frame();
    EXPECT_EQ(Take(), (Journal{"after"}));
    // The handler is gone, so a late click neither reports again nor moves the timeline.
    control->OnPointerClick(click);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TutorialTest, AMessageWaitsForItsControlUnlessTheControlIsGone) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Button");
    auto* control = go->AddComponent<ControlInput>();
    auto timeline = std::make_shared<TutorialTimeline>("message");
    timeline->AddTutorialStep(std::make_unique<TutorialStepShowMessage>(
        "Tap", control, [this](const std::string& m, const std::any&) { journal.push_back("show:" + m); },
        [this](ControlInput*, const std::any&) { journal.push_back("clicked"); }));
    timeline->AddTutorialStep(Exec("after"));
    manager->StartTutorial(timeline);
    Frame();
    Frame();
    // Two frames have passed and the message still waits for its control.
    EXPECT_EQ(Take(), (Journal{"show:Tap"}));
    // Destroys the button at once, so the next frame already finds the control gone. Without that
    // check a tutorial would hang on a button that no longer exists.
    DestroyImmediate(go);
    Frame();
    // The message's click callback has not run: losing the control ends the wait but does not
    // count as a click.
    EXPECT_EQ(Take(), (Journal{"after"})) << "a destroyed control no longer holds the message";
}

TEST_F(TutorialTest, ACustomEventStepEndsOnlyFromOutside) {
    auto timeline = std::make_shared<TutorialTimeline>("custom");
    timeline->AddTutorialStep(Custom("event"));
    // A subscribe callback that moves on at once because its event has already happened.
    timeline->AddTutorialStep(
        std::make_unique<TutorialStepCustomEvent>([this, &timeline](bool subscribe, const std::any&) {
            journal.push_back(subscribe ? "already.subscribe" : "already.unsubscribe");
            // Calls back into the manager while the outer NextStep is still entering this step, so
            // the manager has to make the step current before it subscribes.
            if (subscribe) manager->NextStep(timeline.get());
        }));
    timeline->AddTutorialStep(Exec("after"));
    WatchFinish();
    manager->StartTutorial(timeline);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(Take(), (Journal{"event.subscribe"}));
    ASSERT_TRUE(manager->NextStep(timeline.get()));
    // The nested call leaves the second step before the outer call returns. The subscribe and
    // unsubscribe calls stay paired, and the timeline ends on step 2 without skipping "after".
    EXPECT_EQ(Take(), (Journal{"event.unsubscribe", "already.subscribe", "already.unsubscribe"}));
    EXPECT_EQ(manager->GetCurrentStep(timeline.get()), 2);
    Frame();
    EXPECT_EQ(Take(), (Journal{"after"}));
    Frame();
    EXPECT_EQ(Take(), (Journal{"finished:custom(running)"}));
}

TEST_F(TutorialTest, AJumpAfterTheLastStepWasLeftEntersTheTargetWithoutLeavingAnything) {
    auto timeline = std::make_shared<TutorialTimeline>("revive");
    timeline->DefineLabel("start");
    timeline->AddTutorialStep(Custom("first"));
    timeline->AddTutorialStep(Custom("last"));
    WatchFinish();
    manager->StartTutorial(timeline);
    ASSERT_TRUE(manager->NextStep(timeline.get()));
    // False means that there is no step to move to, although the call did leave the current one.
    EXPECT_FALSE(manager->NextStep(timeline.get())) << "that left the last step";
    EXPECT_EQ(Take(),
              (Journal{"first.subscribe", "first.unsubscribe", "last.subscribe", "last.unsubscribe"}));
    EXPECT_FALSE(manager->NextStep(timeline.get()));
    EXPECT_TRUE(Take().empty()) << "nothing is left twice";

    // No frame has run since the last step was left, so the timeline is still registered and can
    // be brought back. There is no current step, hence no unsubscribe line before the new
    // subscribe.
    ASSERT_TRUE(manager->GoToLabel(timeline.get(), timeline->GetLabelStep("start")));
    EXPECT_EQ(Take(), (Journal{"first.subscribe"}));
    Frame();
    Frame();
    // The finished event would have been due in the first of these frames. The jump cancelled it.
    EXPECT_TRUE(manager->IsTutorialRunning(timeline.get()));
    EXPECT_TRUE(Take().empty()) << "back on a step: no finished event";
}

TEST_F(TutorialTest, CallsOnTimelinesThatAreNotRunningChangeNothing) {
    auto timeline = std::make_shared<TutorialTimeline>("idle");
    timeline->AddTutorialStep(Custom("only"));
    EXPECT_FALSE(manager->IsTutorialRunning(nullptr));
    // A timeline that was never started is refused in the same way as null, and its step is not
    // entered.
    EXPECT_FALSE(manager->NextStep(timeline.get()));
    EXPECT_FALSE(manager->GoToLabel(timeline.get(), 0));
    EXPECT_EQ(manager->GetCurrentStep(timeline.get()), -1);
    manager->StartTutorial(timeline);
    // With one step, only index 0 is valid. Both bad targets are refused before the current step
    // is left, so the journal below holds no unsubscribe line for them.
    EXPECT_FALSE(manager->GoToLabel(timeline.get(), 1));
    EXPECT_FALSE(manager->GoToLabel(timeline.get(), -1));
    EXPECT_EQ(Take(), (Journal{"only.subscribe"}));
    ASSERT_TRUE(manager->GoToLabel(timeline.get(), 0));
    EXPECT_EQ(Take(), (Journal{"only.unsubscribe", "only.subscribe"}))
        << "a jump to itself leaves and re-enters";
}

TEST_F(TutorialTest, AFinishedHandlerMayStartAnotherTimeline) {
    auto first = std::make_shared<TutorialTimeline>("first");
    first->AddTutorialStep(Exec("one"));
    auto second = std::make_shared<TutorialTimeline>("second");
    second->AddTutorialStep(std::make_unique<TutorialStepShowMessage>(
        "two", nullptr, [this](const std::string& m, const std::any&) { journal.push_back("show:" + m); }));
    second->AddTutorialStep(Exec("three"));
    manager->OnTutorialFinished.Add([&](TutorialTimeline* t) {
        journal.push_back("finished:" + t->Name());
        // Starts a timeline from inside the manager's own finished event, so the manager must
        // tolerate a change to its set of running timelines at this point.
        if (t == first.get()) manager->StartTutorial(second);
    });
    manager->StartTutorial(first);
    Frame();
    Frame();
    // The second timeline enters its message within the handler, which places "show:two" directly
    // after the finished line and in the same frame.
    EXPECT_EQ(Take(), (Journal{"one", "finished:first", "show:two"}));
    // The first timeline is removed once its handler has returned, and the newly started one is
    // unaffected by that.
    EXPECT_FALSE(manager->IsTutorialRunning(first.get()));
    EXPECT_TRUE(manager->IsTutorialRunning(second.get()));
    // The message has no control, so it finishes and "three" runs in the same frame.
    Frame();
    EXPECT_EQ(Take(), (Journal{"three"}));
    Frame();
    EXPECT_EQ(Take(), (Journal{"finished:second"}));

    // A finished timeline starts over at step 0.
    manager->StartTutorial(first);
    Frame();
    EXPECT_EQ(Take(), (Journal{"one"}));
}

TEST_F(TutorialTest, FinishedEventsComeAfterTheWalkOverAllTimelines) {
    auto done = std::make_shared<TutorialTimeline>("done");
    done->AddTutorialStep(Exec("done0"));
    auto busy = std::make_shared<TutorialTimeline>("busy");
    for (int i = 0; i < 3; ++i) {
        // Each wait takes two frames of 0.25 s, so this timeline changes steps in exactly the
        // frame in which the other one finishes.
        busy->AddTutorialStep(Wait("w" + std::to_string(i), 0.5f, false));
    }
    WatchFinish();
    manager->StartTutorial(done);
    manager->StartTutorial(busy);
    Frame();
    Take();
    Frame();  // "done" comes first in the registry, yet its event waits for "busy" to be walked
    // An event sent during the walk would stand before "w0.end". Sending it afterwards means that
    // a handler which starts or stops timelines does not disturb the walk.
    EXPECT_EQ(Take(), (Journal{"w0.end", "w1.begin", "finished:done(running)"}));
}

TEST_F(TutorialTest, StopAllLeavesTheCurrentStepsWithoutFinishedEvents) {
    auto a = std::make_shared<TutorialTimeline>("a");
    a->AddTutorialStep(Custom("a0"));
    auto b = std::make_shared<TutorialTimeline>("b");
    b->AddTutorialStep(Exec("b0"));
    WatchFinish();
    manager->StartTutorial(a);
    manager->StartTutorial(b);
    // Its finished event would be due in the next frame, while a still waits on its step.
    Frame();  // b has left its last step
    Take();
    manager->StopAllTutorials();
    // Only a has a current step to leave. b is already past its end, so there is nothing to
    // unsubscribe.
    EXPECT_EQ(Take(), (Journal{"a0.unsubscribe"}));
    EXPECT_FALSE(manager->IsTutorialRunning(a.get()));
    EXPECT_FALSE(manager->IsTutorialRunning(b.get()));
    Frame();
    // The finished event that was pending for b has been dropped together with the timeline.
    EXPECT_TRUE(Take().empty());
}

TEST_F(TutorialTest, StartingARunningOrNullTimelineIsRefused) {
    auto timeline = std::make_shared<TutorialTimeline>("once");
    timeline->AddTutorialStep(Custom("step"));
    manager->StartTutorial(timeline);
    manager->StartTutorial(timeline);
    manager->StartTutorial(nullptr);
    // A single subscribe line: the second start does not enter the step again or restart the
    // timeline, and the null start leaves no trace.
    EXPECT_EQ(Take(), (Journal{"step.subscribe"}));
    EXPECT_EQ(manager->GetCurrentStep(timeline.get()), 0);
}

}  // namespace
