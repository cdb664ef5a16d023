/*
 * Drives ControlInput with injected touches, scrolls and submits, then checks which events it
 * raises, in what order, and which drag or hold state it is left in. The fixture builds one world
 * with an event system, a canvas and a control for each test. An injected input takes effect
 * through the Frame call that follows it, and the handlers added by Watch and WatchGlobal append
 * to one shared journal. Take hands that journal over and empties it, so a test that checks
 * several phases must call it between them. Hold times are counted in frames of 0.25 s.
 */
#include "framework/ui/ControlInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/UI.h"

using namespace Engine;
using TessaroPlatform::UI::ControlInput;
using TessaroPlatform::UI::IControlInput;
using TessaroPlatform::UI::NonDrawingGraphic;
using Journal = std::vector<std::string>;

namespace {

// A 1920 x 1080 screen with one canvas and a 200 x 100 control in its middle, fed by touches through the
// event system.
class ControlInputTest : public ::testing::Test {
  protected:
    // The members are constructed before this body runs, so a World exists by the time the first
    // object is created. Application state is reset here and again in the destructor to keep tests
    // independent of each other.
    ControlInputTest() {
        Application::ResetForTests();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas", 0);
        control = MakeControl("Button", canvas->transform(), Vector2(0, 0));
    }
    ~ControlInputTest() override { Application::ResetForTests(); }

    static Canvas* MakeCanvas(const std::string& name, int order) {
        auto* c = GameObject::CreateWith<RectTransform>(name)->AddComponent<Canvas>();
        c->SetSortingOrder(order);
        return c;
    }
    // The position is an offset from the parent's middle: (-500, 0) on the 1920 x 1080 canvas puts
    // the rectangle's centre at screen point (460, 540).
    static RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 position,
                                   Vector2 size) {
        auto* rt =
            static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    }
    static ControlInput* MakeControl(const std::string& name, Transform* parent, Vector2 position) {
        RectTransform* rt = MakeRect(name, parent, position, Vector2(200, 100));
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<ControlInput>();
    }

    // Journals the control's own events (and the global ones) as "<prefix>.<Kind>".
    void Watch(IControlInput* c, const std::string& prefix) {
        // The returned handler outlives this call, so it keeps its own copy of the prefix. It may
        // hold kind as a bare pointer because only string literals are passed in.
        auto note = [this, prefix](const char* kind) {
            return [this, prefix, kind](IControlInput*, PointerEventData&) {
                journal.push_back(prefix + "." + kind);
            };
        };
        c->OnInputDownEvent().Add(note("Down"));
        c->OnInputUpEvent().Add(note("Up"));
        c->OnInputClickEvent().Add(note("Click"));
        c->OnInputEnterEvent().Add(note("Enter"));
        c->OnInputExitEvent().Add(note("Exit"));
        c->OnBeginDragEvent().Add(note("BeginDrag"));
        c->OnDragEvent().Add(note("Drag"));
        c->OnEndDragEvent().Add(note("EndDrag"));
        c->OnDropEvent().Add(note("Drop"));
    }
    // These events are static, so one subscription hears whichever control raises them. The
    // handlers capture the fixture, and the next World starting without subscribers keeps them
    // from being called after it is gone.
    void WatchGlobal() {
        auto note = [this](const char* kind) {
            return [this, kind](IControlInput*, PointerEventData&) {
                journal.push_back(std::string("global.") + kind);
            };
        };
        ControlInput::OnGlobalInputDown().Add(note("Down"));
        ControlInput::OnGlobalInputUp().Add(note("Up"));
        ControlInput::OnGlobalInputClick().Add(note("Click"));
    }

    // A quarter second is exact in binary floating point, so sums such as four frames making 1.0 s
    // carry no rounding error into the hold tests.
    void Frame(float dt = 0.25f) { world.Tick(dt); }
    void Down(Vector2 p, int id = 0) {
        events->InjectPointerDown(id, p);
        Frame();
    }
    void Move(Vector2 p, int id = 0) {
        events->InjectPointerMove(id, p);
        Frame();
    }
    void Up(Vector2 p, int id = 0) {
        events->InjectPointerUp(id, p);
        Frame();
    }
    void Tap(Vector2 p, int id = 0) {
        events->InjectPointerDown(id, p);
        events->InjectPointerUp(id, p);
        Frame();
    }
    Journal Take() {
        Journal j;
        j.swap(journal);
        return j;
    }

    World world{std::make_unique<ManualRealClock>()};
    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
    ControlInput* control = nullptr;
    Journal journal;
    // The control covers x from 860 to 1060 and y from 490 to 590 around this point, so the
    // sideways drags of up to 60 stay inside it.
    const Vector2 center{960, 540};
};

TEST_F(ControlInputTest, ATapRaisesTriggerEntriesThenGlobalThenOwnEvents) {
    control->AddTrigger(EventTriggerType::PointerDown,
                        [this](BaseEventData&) { journal.push_back("entry.Down"); });
    control->AddTrigger(EventTriggerType::PointerClick,
                        [this](BaseEventData&) { journal.push_back("entry.Click"); });
    Watch(control, "own");
    WatchGlobal();
    IControlInput* seen = nullptr;
    control->OnInputClickEvent().Add([&seen](IControlInput* c, PointerEventData&) { seen = c; });
    Tap(center);
    // Enter and Exit appear only as own events because neither a trigger entry nor a global
    // handler is registered for them here, and Up has no entry for the same reason.
    EXPECT_EQ(Take(), (Journal{"own.Enter", "entry.Down", "global.Down", "own.Down", "global.Up", "own.Up",
                               "entry.Click", "global.Click", "own.Click", "own.Exit"}));
    EXPECT_EQ(seen, control);
    EXPECT_FALSE(control->IsTapAndHoldArmed()) << "the release disarms the hold";
}

TEST_F(ControlInputTest, ADisabledControlRaisesNothingButAReleaseStillDisarms) {
    Watch(control, "own");
    WatchGlobal();
    control->SetEnabled(false);
    Tap(center);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(control->IsTapAndHoldArmed());

    control->SetEnabled(true);
    Down(center);
    EXPECT_TRUE(control->IsTapAndHoldArmed());
    control->SetEnabled(false);
    Take();
    Up(center);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(control->IsTapAndHoldArmed());
}

TEST_F(ControlInputTest, EnabledKeepsTheSelectableInStep) {
    auto* go = MakeRect("WithButton", canvas->transform(), Vector2(400, 0), Vector2(10, 10))->gameObject();
    auto* button = go->AddComponent<Button>();
    auto* c = go->AddComponent<ControlInput>();
    c->SetEnabled(false);
    EXPECT_FALSE(c->Enabled());
    EXPECT_FALSE(button->interactable()) << "a disabled button also looks disabled";
    c->SetEnabled(true);
    EXPECT_TRUE(c->Enabled());
    EXPECT_TRUE(button->interactable());

    // Without a selectable only the component is switched.
    control->SetEnabled(false);
    EXPECT_FALSE(control->enabled());
    EXPECT_FALSE(control->Enabled());
}

TEST_F(ControlInputTest, AClickOnAControlCoveredByAHigherCanvasDoesNotReachIt) {
    Watch(control, "own");
    // Sorting order 10 puts this canvas above the fixture's at 0, and its full-screen Image takes
    // the hit although it has no ControlInput.
    Canvas* top = MakeCanvas("Popup", 10);
    auto* cover = MakeRect("Cover", top->transform(), Vector2(0, 0), Vector2(1920, 1080))
                      ->gameObject()
                      ->AddComponent<Image>();
    Tap(center);
    EXPECT_TRUE(Take().empty());

    cover->SetRaycastTarget(false);  // the same tap now goes through
    Tap(center);
    EXPECT_EQ(Take(), (Journal{"own.Enter", "own.Down", "own.Up", "own.Click", "own.Exit"}));
}

TEST_F(ControlInputTest, ADragIsTrackedAndSwallowsClicksWhileItLasts) {
    Watch(control, "own");
    Down(center);
    Move(center + Vector2(-20, 0));
    EXPECT_TRUE(control->IsDragging());
    EXPECT_FALSE(control->IsTapAndHoldArmed()) << "a drag begin disarms the hold";
    Move(center + Vector2(-60, 0));
    // A second finger taps the control while the first still drags it: no click.
    Tap(center, 1);
    // The release point x = 900 is still over the control, so it receives the Drop of its own
    // drag. It comes after Up and before EndDrag, and no Click follows.
    Up(center + Vector2(-60, 0));
    EXPECT_FALSE(control->IsDragging());
    EXPECT_EQ(Take(), (Journal{"own.Enter", "own.Down", "own.BeginDrag", "own.Drag", "own.Drag",  // finger 0
                               "own.Enter", "own.Down", "own.Up", "own.Exit",                     // finger 1
                               "own.Up", "own.Drop", "own.EndDrag", "own.Exit"}));
    Tap(center);
    EXPECT_EQ(Take(), (Journal{"own.Enter", "own.Down", "own.Up", "own.Click", "own.Exit"}));
}

TEST_F(ControlInputTest, ADragEndWhileDisabledStillClearsTheDrag) {
    Watch(control, "own");
    Down(center);
    Move(center + Vector2(-30, 0));
    ASSERT_TRUE(control->IsDragging());
    control->SetEnabled(false);
    Take();
    Up(center + Vector2(-30, 0));
    EXPECT_FALSE(control->IsDragging());
    EXPECT_TRUE(Take().empty()) << "no event of its own while disabled";
    control->SetEnabled(true);
    // If the drag flag had survived the disabled release, this tap would be swallowed as one made
    // during a drag.
    Tap(center);
    EXPECT_EQ(Take(), (Journal{"own.Enter", "own.Down", "own.Up", "own.Click", "own.Exit"}));
}

TEST_F(ControlInputTest, DragsAndScrollingAreForwardedToTheScrollView) {
    RectTransform* view = MakeRect("List", canvas->transform(), Vector2(0, -300), Vector2(400, 100));
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->SetVertical(false);
    RectTransform* content = MakeRect("Content", view, Vector2(0, 0), Vector2(2000, 100));
    scroll->SetContent(content);
    ControlInput* item = MakeControl("Item", content, Vector2(0, 0));
    item->SetScrollRect(scroll);
    EXPECT_EQ(item->ScrollRect(), scroll);
    // The view is centred 300 below the screen middle: 540 - 300 = 240.
    const Vector2 at(960, 240);

    Down(at);
    Move(at + Vector2(-20, 0));
    Move(at + Vector2(-100, 0));
    // The drag begins at offset -20, and only movement from there counts: -100 - (-20) = -80.
    EXPECT_EQ(content->anchoredPosition().x, -80.0f) << "moved by the drag after its begin";
    Up(at + Vector2(-100, 0));
    EXPECT_FALSE(scroll->isDragging()) << "the drag end was forwarded";

    // With vertical scrolling off, the wheel's y amount moves the content along x instead: -80 -
    // 10 = -90.
    events->InjectScroll(at, Vector2(0, 10));
    Frame();
    EXPECT_EQ(content->anchoredPosition().x, -90.0f);
}

TEST_F(ControlInputTest, TapAndHoldFiresOnceAfterTheDurationInGameTime) {
    int holds = 0;
    control->OnInputTapAndHoldEvent().Add([&holds](IControlInput*, PointerEventData& e) {
        ++holds;
        EXPECT_EQ(e.pointerId, 0);
    });
    Down(center);  // the press frame counts: 0.25 s
    Frame();
    Frame();
    Frame();  // 1.0 s: not more than the duration yet
    EXPECT_EQ(holds, 0);
    Frame();  // 1.25 s
    EXPECT_EQ(holds, 1);
    Frame();
    Frame();
    EXPECT_EQ(holds, 1) << "once per press";
    Up(center);

    // Released after 0.75 s: nothing.
    Down(center);
    Frame();
    Frame();
    Up(center);
    // Had the release not disarmed the timer, these frames would carry it from 1.0 s to 1.75 s and
    // fire a second hold.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(holds, 1);
}

TEST_F(ControlInputTest, TheHoldTimerStandsStillAtTimeScaleZeroAndWithoutSubscribers) {
    int holds = 0;
    Down(center);
    Frame();
    Frame();  // 0.75 s held before anyone listens: not counted
    control->OnInputTapAndHoldEvent().Add([&holds](IControlInput*, PointerEventData&) { ++holds; });
    Time::SetTimeScale(0.0f);
    // 2.5 s of unscaled time pass here, well beyond the hold duration, so a timer on real time
    // would fire.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(holds, 0);
    Time::SetTimeScale(1.0f);
    // The shorter duration applies to the press already under way. Two frames give exactly 0.5 s,
    // which is not enough as the limit must be exceeded; had the earlier 0.75 s counted, the first
    // frame would have fired.
    control->SetTapAndHoldDuration(0.5f);
    Frame();
    Frame();
    EXPECT_EQ(holds, 0);
    Frame();  // 0.75 s since the subscriber came
    EXPECT_EQ(holds, 1);
}

TEST_F(ControlInputTest, SubmitAndUpdateSelectedGoToTheSelectedControlWhileEnabled) {
    int submits = 0;
    int updates = 0;
    control->OnSubmitEvent().Add([&submits](IControlInput*, BaseEventData&) { ++submits; });
    control->OnUpdateSelectedEvent().Add([&updates](IControlInput*, BaseEventData&) { ++updates; });
    events->SetSelectedGameObject(control->gameObject());
    events->InjectSubmit();
    Frame();
    EXPECT_EQ(submits, 1);
    EXPECT_GE(updates, 1);
    control->SetEnabled(false);
    const int before = updates;
    events->InjectSubmit();
    Frame();
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(updates, before);
}

TEST_F(ControlInputTest, ANonDrawingGraphicIsAnInvisibleHitArea) {
    RectTransform* rt = MakeRect("HitArea", canvas->transform(), Vector2(-500, 0), Vector2(100, 100));
    auto* area = rt->gameObject()->AddComponent<NonDrawingGraphic>();
    auto* c = rt->gameObject()->AddComponent<ControlInput>();
    EXPECT_FALSE(area->DrawsSomething());
    // Asks for a full redraw, which a graphic that draws nothing has to ignore; the pointer hit
    // below must still work.
    area->SetAllDirty();
    EXPECT_FALSE(area->verticesDirty());
    EXPECT_FALSE(area->materialDirty());
    int clicks = 0;
    c->OnInputClickEvent().Add([&clicks](IControlInput*, PointerEventData&) { ++clicks; });
    Tap(Vector2(460, 540));
    EXPECT_EQ(clicks, 1);
}

// Stands outside the fixture because it needs two worlds in turn: the inner scope ends the first
// before the second is built. The check that a subscriber was really added keeps the final ones
// from passing trivially.
TEST(ControlInputGlobals, EachRunStartsWithoutGlobalSubscribers) {
    {
        World first(std::make_unique<ManualRealClock>());
        ControlInput::OnGlobalInputClick().Add([](IControlInput*, PointerEventData&) {});
        EXPECT_FALSE(ControlInput::OnGlobalInputClick().Empty());
    }
    World second(std::make_unique<ManualRealClock>());
    EXPECT_TRUE(ControlInput::OnGlobalInputClick().Empty());
    EXPECT_TRUE(ControlInput::OnGlobalInputDown().Empty());
}

}  // namespace
