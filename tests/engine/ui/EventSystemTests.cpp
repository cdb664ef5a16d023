/*
 * Feeds touches, mouse moves and submits to an EventSystem and checks which objects receive which
 * events, and in what order. Injected input waits in a queue until the next world.Tick handles it,
 * so a test injects, runs a frame and then compares. The small handler components and the triggers
 * attached by Record write "object.event" lines into one journal, which Take empties between
 * comparisons. The later tests destroy or switch off objects from inside handlers, to check that
 * the rest of the queued input copes with their absence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/ui/UiTestUtil.h"

using namespace Engine;
using namespace Engine::UiTest;
using Journal = std::vector<std::string>;

namespace {

// Set while an EventSystemTest exists and null otherwise; the handler components reach the
// fixture's journal through it.
Journal* g_journal = nullptr;
// Builds the same "Btn.Down" form as the lines Record writes, so both kinds can stand in one
// expected journal.
void Note(const Component* c, const char* what) {
    if (g_journal) g_journal->push_back(c->name() + "." + what);
}

// Handles only the press, release and click.
class PressOnly : public Behaviour,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public IPointerClickHandler {
  public:
    void OnPointerDown(PointerEventData&) override { Note(this, "Down"); }
    void OnPointerUp(PointerEventData&) override { Note(this, "Up"); }
    void OnPointerClick(PointerEventData&) override { Note(this, "Click"); }
};

// Handles only dragging.
class DragOnly : public Behaviour,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  public:
    // Has to be set before the press, since it is read when the potential drag is announced.
    bool noThreshold = false;
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Note(this, "InitDrag");
        // Changed on the event data of this one pointer, before any move is measured against the
        // threshold.
        if (noThreshold) e.useDragThreshold = false;
    }
    void OnBeginDrag(PointerEventData&) override { Note(this, "BeginDrag"); }
    void OnDrag(PointerEventData&) override { Note(this, "Drag"); }
    void OnEndDrag(PointerEventData&) override { Note(this, "EndDrag"); }
};

// Marks where Update falls in the frame, so that input events can be placed before or after it.
class UpdateNote : public Behaviour {
  protected:
    void Update() override { Note(this, "Update"); }
};

class EventSystemTest : public UiFixture {
  protected:
    // The world owns both components; the fixture keeps plain pointers, which dangle once a test
    // destroys the object behind them.
    EventSystemTest() {
        g_journal = &journal;
        es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas");
    }
    // The world belongs to the base fixture and outlives the journal, so handlers running during
    // its teardown must not find the pointer set.
    ~EventSystemTest() override { g_journal = nullptr; }

    void Frame() { world.Tick(0.02f); }
    // Press and release are queued together and handled in one frame; the press is not lost
    // although the finger is already up when the frame runs.
    void Tap(int id, Vector2 p) {
        es->InjectPointerDown(id, p);
        es->InjectPointerUp(id, p);
        Frame();
    }
    // Swaps rather than copies, so the journal starts empty for the next comparison.
    Journal Take() {
        Journal j;
        j.swap(journal);
        return j;
    }

    Journal journal;
    EventSystem* es = nullptr;
    Canvas* canvas = nullptr;
    // The screen position over an image placed at {0, 0}; adding the offset of another image gives
    // a point over that one.
    const Vector2 center{960, 540};
};

// The most recently enabled system is the current one. Disabling it hands the role back to the
// earlier system, and deactivating an object counts like disabling its component.
TEST_F(EventSystemTest, IsTheCurrentOneWhileEnabled) {
    EXPECT_EQ(EventSystem::Current(), es);
    auto* second = GameObject::Create("Second")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::Current(), second);
    second->SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), es);
    es->gameObject()->SetActive(false);
    EXPECT_EQ(EventSystem::Current(), nullptr);
}

TEST_F(EventSystemTest, TapPressesThenReleasesThenClicks) {
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    Record(btn->gameObject(), journal);
    es->InjectPointerDown(0, center);
    EXPECT_TRUE(journal.empty());  // queued until the input step
    Frame();
    EXPECT_EQ(Take(), (Journal{"Btn.Enter", "Btn.Down", "Btn.InitDrag"}));
    // The data of a pointer outlives its release: the same object is read again below to see its
    // targets cleared.
    const PointerEventData* d = es->GetPointerData(0);
    ASSERT_NE(d, nullptr);
    // Record handles press, click and drag on the button itself, so no search up the hierarchy is
    // needed and all these targets are the same object.
    EXPECT_EQ(d->pointerPress.get(), btn->gameObject());
    EXPECT_EQ(d->rawPointerPress.get(), btn->gameObject());
    EXPECT_EQ(d->pointerDrag.get(), btn->gameObject());
    EXPECT_TRUE(d->eligibleForClick);
    EXPECT_EQ(d->pressPosition, center);

    es->InjectPointerUp(0, center);
    Frame();
    EXPECT_EQ(Take(), (Journal{"Btn.Up", "Btn.Click", "Btn.Exit"}));  // a lifted touch leaves
    EXPECT_EQ(d->pointerPress.get(), nullptr);
    EXPECT_EQ(d->pointerEnter.get(), nullptr);
}

TEST_F(EventSystemTest, InputIsHandledBeforeUpdate) {
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    Record(btn->gameObject(), journal);
    GameObject::Create("Behaviour")->AddComponent<UpdateNote>();
    // Gets the first frame's Update line out of the way before the frame that matters.
    Frame();
    Take();
    es->InjectPointerDown(0, center);
    Frame();
    EXPECT_EQ(Take(), (Journal{"Btn.Enter", "Btn.Down", "Btn.InitDrag", "Behaviour.Update"}));
}

TEST_F(EventSystemTest, DragPastTheThresholdDropsInsteadOfClicking) {
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    Record(btn->gameObject(), journal);
    es->InjectPointerDown(0, center);
    es->InjectPointerMove(0, center + Vector2(9, 0));  // under the 10 pixel threshold
    Frame();
    EXPECT_EQ(Take(), (Journal{"Btn.Enter", "Btn.Down", "Btn.InitDrag"}));
    // 15 pixels from the press passes the threshold, so this move begins the drag and also counts
    // as a drag step. The next one adds a second Drag but no second BeginDrag.
    es->InjectPointerMove(0, center + Vector2(15, 0));
    es->InjectPointerMove(0, center + Vector2(20, 0));
    Frame();
    EXPECT_EQ(Take(), (Journal{"Btn.BeginDrag", "Btn.Drag", "Btn.Drag"}));
    EXPECT_TRUE(es->GetPointerData(0)->dragging);
    es->InjectPointerUp(0, center + Vector2(20, 0));
    Frame();
    // The drag has replaced the click by a drop. The drop goes to the button itself, as the
    // pointer is 20 pixels from its middle and the button reaches 50.
    EXPECT_EQ(Take(), (Journal{"Btn.Up", "Btn.Drop", "Btn.EndDrag", "Btn.Exit"}));
}

TEST_F(EventSystemTest, ReleaseAwayFromThePressedObjectGivesNoClick) {
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    Image* other = MakeImage("Other", canvas->transform(), {300, 0}, {100, 100});
    Record(btn->gameObject(), journal);
    Record(other->gameObject(), journal);

    es->InjectPointerDown(0, center);
    es->InjectPointerUp(0, center + Vector2(300, 0));  // released over another control, without moving first
    Frame();
    // No move was sent, so no drag began and Other was never entered; the release alone is enough
    // to withhold the click.
    EXPECT_EQ(Take(), (Journal{"Btn.Enter", "Btn.Down", "Btn.InitDrag", "Btn.Up", "Btn.Exit"}));

    // Dragged off: the pressed object is left at once, the release ends the drag where it is, with a drop
    // there.
    es->InjectPointerDown(0, center);
    es->InjectPointerMove(0, center + Vector2(300, 0));
    es->InjectPointerUp(0, center + Vector2(300, 0));
    Frame();
    // Leaving and entering come before BeginDrag within the same move. Up and EndDrag stay with
    // the pressed object, while the drop goes to whatever lies under the pointer.
    EXPECT_EQ(Take(),
              (Journal{"Btn.Enter", "Btn.Down", "Btn.InitDrag", "Btn.Exit", "Other.Enter", "Btn.BeginDrag",
                       "Btn.Drag", "Btn.Up", "Other.Drop", "Btn.EndDrag", "Other.Exit"}));
}

// The child covers 10 pixels to each side of the middle, so the press at 60 hits the parent and
// the release hits the child. The child has no click handler, the search climbs to the parent, and
// that is the pressed object, so it counts as a click.
TEST_F(EventSystemTest, ReleaseOverAChildOfThePressedObjectClicks) {
    Image* parent = MakeImage("Parent", canvas->transform(), {0, 0}, {200, 200});
    MakeImage("Child", parent->transform(), {0, 0}, {20, 20});
    Record(parent->gameObject(), journal);
    es->InjectPointerDown(0, center + Vector2(60, 0));
    es->InjectPointerUp(0, center);
    Frame();
    EXPECT_EQ(Take(), (Journal{"Parent.Enter", "Parent.Down", "Parent.InitDrag", "Parent.Up", "Parent.Click",
                               "Parent.Exit"}));
}

// The search is made anew for each kind of event, so one touch can have its press and its drag
// handled by different ancestors of the object hit.
TEST_F(EventSystemTest, EventsGoToTheFirstHandlerUpTheHierarchy) {
    Image* panel = MakeImage("Panel", canvas->transform(), {0, 0}, {400, 400});
    RectTransform* row = MakeRect("Row", panel->transform(), {0, 0}, {200, 200});
    MakeImage("Icon", row, {0, 0}, {50, 50});
    panel->gameObject()->AddComponent<PressOnly>();
    row->gameObject()->AddComponent<DragOnly>();
    Tap(0, center);
    // Press and click from the panel, the drag candidate is the row; the icon itself handles nothing.
    EXPECT_EQ(Take(), (Journal{"Panel.Down", "Row.InitDrag", "Panel.Up", "Panel.Click"}));
}

TEST_F(EventSystemTest, DisabledHandlersStillReceiveButInactiveOnesDoNot) {
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    EventTrigger* trigger = Record(btn->gameObject(), journal);
    // Disabling the component does not take it out of event delivery; deactivating its object,
    // further down, does.
    trigger->SetEnabled(false);
    Tap(0, center);
    EXPECT_EQ(Take(), (Journal{"Btn.Enter", "Btn.Down", "Btn.InitDrag", "Btn.Up", "Btn.Click", "Btn.Exit"}));

    es->InjectPointerDown(0, center);
    Frame();
    Take();
    // Done between press and release: the held press is dropped without an Up, a click or an Exit.
    btn->gameObject()->SetActive(false);
    es->InjectPointerUp(0, center);
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(EventSystemTest, DragTakenByAnotherObjectEndsThePress) {
    RectTransform* list = MakeRect("List", canvas->transform(), {0, 0}, {400, 400});
    list->gameObject()->AddComponent<DragOnly>();
    Image* item = MakeImage("Item", list, {0, 0}, {100, 100});
    item->gameObject()->AddComponent<PressOnly>();
    es->InjectPointerDown(0, center);
    es->InjectPointerMove(0, center + Vector2(0, 30));
    es->InjectPointerUp(0, center + Vector2(0, 30));
    Frame();
    // When the list takes over the drag, the item gets its Up at once, between BeginDrag and the
    // first Drag, and loses its click. The real release therefore sends it nothing more. The list
    // has no drop handler, so no drop is seen.
    EXPECT_EQ(Take(), (Journal{"Item.Down", "List.InitDrag", "List.BeginDrag", "Item.Up", "List.Drag",
                               "List.EndDrag"}));
}

// A canvas scale of 2 doubles the 10 pixel threshold to 20 screen pixels, so a move of 15 is still
// too short.
TEST_F(EventSystemTest, DragThresholdIsInReferencePixels) {
    canvas->SetScaleFactor(2.0f);
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    btn->gameObject()->AddComponent<DragOnly>();
    es->InjectPointerDown(0, center);
    es->InjectPointerMove(0, center + Vector2(15, 0));
    Frame();
    EXPECT_EQ(Take(), (Journal{"Btn.InitDrag"}));
    // Distance is measured straight from the press in both axes: the square root of 15 * 15 + 15 *
    // 15 is about 21.2, though neither axis alone reaches 20.
    es->InjectPointerMove(0, center + Vector2(15, 15));  // 21.2 pixels from the press
    Frame();
    EXPECT_EQ(Take(), (Journal{"Btn.BeginDrag", "Btn.Drag"}));

    // Without a canvas the screen height against the reference height scales it.
    Screen::SetSize(3840, 2164);
    // Twice the height of the second case gives twice its threshold: 2164 / 1082 * 10 = 20.
    EXPECT_FLOAT_EQ(es->DragThresholdInPixels(nullptr), 20.0f);
    Screen::SetSize(1920, 1082);
    EXPECT_FLOAT_EQ(es->DragThresholdInPixels(nullptr), 10.0f);
}

TEST_F(EventSystemTest, AHandlerCanDropTheDragThreshold) {
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    btn->gameObject()->AddComponent<DragOnly>()->noThreshold = true;
    es->InjectPointerDown(0, center);
    // One pixel would be far below the threshold; here the first move begins the drag.
    es->InjectPointerMove(0, center + Vector2(1, 0));
    Frame();
    EXPECT_EQ(Take(), (Journal{"Btn.InitDrag", "Btn.BeginDrag", "Btn.Drag"}));
}

TEST_F(EventSystemTest, HoverEntersAndExitsUpToTheCommonAncestor) {
    Image* a = MakeImage("A", canvas->transform(), {0, 0}, {400, 400});
    Image* b = MakeImage("B", a->transform(), {-100, 0}, {100, 100});
    Image* c = MakeImage("C", a->transform(), {100, 0}, {100, 100});
    // An initializer list needs one element type, so the images are cast to their common base.
    for (Graphic* g : {static_cast<Graphic*>(a), static_cast<Graphic*>(b), static_cast<Graphic*>(c)}) {
        Record(g->gameObject(), journal);
    }
    const int mouse = EventSystem::kMousePointerId;
    es->InjectPointerMove(mouse, center + Vector2(-100, 0));
    Frame();
    // The innermost object is entered first, then its ancestors outwards.
    EXPECT_EQ(Take(), (Journal{"B.Enter", "A.Enter"}));
    EXPECT_TRUE(es->IsPointerOverGameObject());
    es->InjectPointerMove(mouse, center + Vector2(100, 0));
    Frame();
    // A contains both B and C and so gets neither an exit nor an enter.
    EXPECT_EQ(Take(), (Journal{"B.Exit", "C.Enter"}));
    // A reaches 200 pixels up from the middle, B and C just 50, so the pointer is now over A
    // alone. A was entered long ago and hears nothing new.
    es->InjectPointerMove(mouse, center + Vector2(0, 150));
    Frame();
    EXPECT_EQ(Take(), (Journal{"C.Exit"}));
    es->InjectPointerMove(mouse, Vector2(10, 10));
    Frame();
    EXPECT_EQ(Take(), (Journal{"A.Exit"}));
    EXPECT_FALSE(es->IsPointerOverGameObject());

    // The mouse keeps hovering after a click.
    es->InjectPointerMove(mouse, center + Vector2(0, 150));
    es->InjectPointerDown(mouse, center + Vector2(0, 150));
    es->InjectPointerUp(mouse, center + Vector2(0, 150));
    Frame();
    // Unlike a lifted touch, the released mouse still points at A, so no Exit follows the click.
    EXPECT_EQ(Take(), (Journal{"A.Enter", "A.Down", "A.InitDrag", "A.Up", "A.Click"}));
}

TEST_F(EventSystemTest, TouchesAreTrackedSeparately) {
    Image* left = MakeImage("L", canvas->transform(), {-300, 0}, {100, 100});
    Image* right = MakeImage("R", canvas->transform(), {300, 0}, {100, 100});
    Record(left->gameObject(), journal);
    Record(right->gameObject(), journal);
    es->InjectPointerDown(0, center + Vector2(-300, 0));
    es->InjectPointerDown(1, center + Vector2(300, 0));
    es->InjectPointerUp(1, center + Vector2(300, 0));
    es->InjectPointerUp(0, center + Vector2(-300, 0));
    Frame();
    // The second finger goes down and up while the first is still held. Its release must neither
    // end nor cancel the first press, which gets its own click later.
    EXPECT_EQ(Take(), (Journal{"L.Enter", "L.Down", "L.InitDrag", "R.Enter", "R.Down", "R.InitDrag", "R.Up",
                               "R.Click", "R.Exit", "L.Up", "L.Click", "L.Exit"}));
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhenActiveInteractableAndUncovered) {
    Image* img = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&clicks] { ++clicks; });
    Tap(0, center);
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    Tap(0, center);
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);

    // A group on the canvas object governs the button below it: the button's own flag is true
    // again, yet IsInteractable reports false.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    Tap(0, center);
    EXPECT_EQ(clicks, 1);
    // A disabled group no longer counts, so the button works again although the group's own flag
    // is still false.
    group->SetEnabled(false);
    Tap(0, center);
    EXPECT_EQ(clicks, 2);

    button->SetEnabled(false);  // a disabled button gets the click but ignores it
    Tap(0, center);
    EXPECT_EQ(clicks, 2);
    button->SetEnabled(true);

    // A higher canvas covering the button takes the press: nothing passes through.
    Canvas* popup = MakeCanvas("Popup", 20);
    // The cover spans the whole area of the canvas, and its canvas is ordered above the first one,
    // so the hit ends there and the button gets no event.
    Image* cover = MakeImage("Cover", popup->transform(), {0, 0}, {1920, 1080});
    Record(cover->gameObject(), journal);
    Tap(0, center);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Take(), (Journal{"Cover.Enter", "Cover.Down", "Cover.InitDrag", "Cover.Up", "Cover.Click",
                               "Cover.Exit"}));
}

TEST_F(EventSystemTest, PressSelectsAndSubmitGoesToTheSelection) {
    Image* img = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    auto* button = img->gameObject()->AddComponent<Button>();
    // Added after the Button, and the handlers of one object run in component order, which the
    // expected journal below depends on.
    Record(img->gameObject(), journal);
    int clicks = 0;
    button->onClick.Add([&clicks] { ++clicks; });
    es->InjectPointerDown(0, center);
    Frame();
    EXPECT_EQ(es->currentSelectedGameObject(), img->gameObject());
    // The button's own press handler (earlier on the object) selects it before the trigger sees the press.
    EXPECT_EQ(Take(), (Journal{"Btn.Enter", "Btn.Select", "Btn.Down", "Btn.InitDrag", "Btn.UpdateSelected"}));
    Frame();
    EXPECT_EQ(Take(), (Journal{"Btn.UpdateSelected"}));  // every frame while selected

    es->InjectPointerUp(0, center);
    es->InjectSubmit();
    Frame();
    // The queue is worked off in order: the release completes the press made two frames earlier
    // and gives one click, then the submit goes to the selected button and gives the other.
    EXPECT_EQ(clicks, 2);  // the click and the submit
    Take();
    es->InjectPointerDown(0, Vector2(10, 10));  // a press on nothing clears the selection
    Frame();
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(Take(), (Journal{"Btn.Deselect"}));
}

TEST_F(EventSystemTest, ClickCountCountsQuickRepeats) {
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    std::vector<int> counts;
    // The trigger hands over the base type; the cast down is valid because a click is delivered
    // with pointer data.
    btn->gameObject()->AddComponent<EventTrigger>()->AddTrigger(
        EventTriggerType::PointerClick,
        [&](BaseEventData& e) { counts.push_back(static_cast<PointerEventData&>(e).clickCount); });
    Tap(0, center);
    Tap(0, center);
    // The first two taps are one 0.02 s frame apart and count 1 and 2. This longer pause breaks
    // the series, so the third tap starts again at 1.
    world.Tick(0.31f);
    Tap(0, center);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
}

TEST_F(EventSystemTest, ObjectsDestroyedMidPressAreForgotten) {
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    Record(btn->gameObject(), journal);
    es->InjectPointerDown(0, center);
    es->InjectPointerMove(0, center + Vector2(20, 0));
    Frame();
    Take();
    // Removed between frames, while a drag is running: the move and the release that follow find
    // neither a press target nor a drag target and send nothing.
    DestroyImmediate(btn->gameObject());
    es->InjectPointerMove(0, center + Vector2(30, 0));
    es->InjectPointerUp(0, center + Vector2(30, 0));
    Frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(es->GetPointerData(0)->pointerDrag.get(), nullptr);
}

// Handlers that destroy or deactivate objects while an event is being delivered: the event system must not
// touch those objects afterwards (under the sanitizers a stale pointer fails these at once).
struct Sabotage {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // The event whose handler removes the object.
    EventTriggerType when;
    bool deactivate;  // deactivate instead of destroying
    // The whole journal of both touches; it ends with the event that removed the object.
    Journal expected;
};

// Reuses the fixture's event system, canvas and journal, with one Sabotage entry per test.
class EventSystemSabotageTest : public EventSystemTest, public ::testing::WithParamInterface<Sabotage> {};

TEST_P(EventSystemSabotageTest, AHitObjectRemovedByItsOwnHandlerGetsNothingMore) {
    const Sabotage& c = GetParam();
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    GameObject* go = btn->gameObject();
    Record(go, journal);
    // Added after Record's own triggers, so the event is still journaled before the object goes.
    // Destroying the object takes the trigger running this handler with it, so nothing in the
    // handler may follow that call.
    go->GetComponent<EventTrigger>()->AddTrigger(c.when, [go, deactivate = c.deactivate](BaseEventData&) {
        if (deactivate) {
            go->SetActive(false);
        } else {
            DestroyImmediate(go);
        }
    });
    es->InjectPointerDown(0, center);
    // 30 pixels is beyond the threshold, so an object that survives this far also goes through
    // BeginDrag and Drag.
    es->InjectPointerMove(0, center + Vector2(30, 0));
    es->InjectPointerUp(0, center + Vector2(30, 0));
    // A second finger at the same place shows that the removed object is no longer hit at all.
    es->InjectPointerDown(1, center);
    es->InjectPointerUp(1, center);
    Frame();
    EXPECT_EQ(Take(), c.expected);
    const PointerEventData* d = es->GetPointerData(0);
    ASSERT_NE(d, nullptr);
    // The targets must read as null and not as stale pointers, even though the object vanished in
    // the middle of the sequence.
    EXPECT_EQ(d->pointerPress.get(), nullptr);
    EXPECT_EQ(d->pointerDrag.get(), nullptr);
    EXPECT_EQ(d->pointerEnter.get(), nullptr);
}

// In the case that strikes on Up, for example, the journal holds the drag but no Drop, EndDrag or
// Exit: the release stops sending to the object at that point. The last argument turns the name of
// an entry into the test name.
INSTANTIATE_TEST_SUITE_P(
    EventSystem, EventSystemSabotageTest,
    ::testing::Values(
        Sabotage{"DestroyedOnEnter", EventTriggerType::PointerEnter, false, {"Btn.Enter"}},
        Sabotage{"DestroyedOnDown", EventTriggerType::PointerDown, false, {"Btn.Enter", "Btn.Down"}},
        Sabotage{"DestroyedOnInitDrag",
                 EventTriggerType::InitializePotentialDrag,
                 false,
                 {"Btn.Enter", "Btn.Down", "Btn.InitDrag"}},
        Sabotage{"DestroyedOnBeginDrag",
                 EventTriggerType::BeginDrag,
                 false,
                 {"Btn.Enter", "Btn.Down", "Btn.InitDrag", "Btn.BeginDrag"}},
        Sabotage{"DestroyedOnUp",
                 EventTriggerType::PointerUp,
                 false,
                 {"Btn.Enter", "Btn.Down", "Btn.InitDrag", "Btn.BeginDrag", "Btn.Drag", "Btn.Up"}},
        // Deactivated, it is no longer hit, so the second touch finds nothing either.
        Sabotage{"DeactivatedOnDown", EventTriggerType::PointerDown, true, {"Btn.Enter", "Btn.Down"}},
        Sabotage{"DeactivatedOnUp",
                 EventTriggerType::PointerUp,
                 true,
                 {"Btn.Enter", "Btn.Down", "Btn.InitDrag", "Btn.BeginDrag", "Btn.Drag", "Btn.Up"}}),
    [](const ::testing::TestParamInfo<Sabotage>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(EventSystemTest, AClickThatDestroysThePressedObjectEndsTheReleaseCleanly) {
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    GameObject* go = btn->gameObject();
    Record(go, journal);
    go->GetComponent<EventTrigger>()->AddTrigger(EventTriggerType::PointerClick,
                                                 [go](BaseEventData&) { DestroyImmediate(go); });
    Tap(0, center);
    // The Exit that normally follows a touch's click is missing, because the object was destroyed
    // by that click.
    EXPECT_EQ(Take(), (Journal{"Btn.Enter", "Btn.Down", "Btn.InitDrag", "Btn.Up", "Btn.Click"}));
}

TEST_F(EventSystemTest, AnotherObjectDestroyedBeforeItsTurnGetsNoEvent) {
    // The selected object's deselect (sent at the press, before enter) destroys the object being pressed.
    Image* selected = MakeImage("Selected", canvas->transform(), {-300, 0}, {100, 100});
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    GameObject* target = btn->gameObject();
    Record(target, journal);
    // Record returns the trigger it attached, so the destroying handler is added behind the
    // journaling one.
    Record(selected->gameObject(), journal)->AddTrigger(EventTriggerType::Deselect, [target](BaseEventData&) {
        DestroyImmediate(target);
    });
    // Selects directly, without a press; the Take that follows discards what this journaled.
    es->SetSelectedGameObject(selected->gameObject());
    Take();
    es->InjectPointerDown(0, center);
    es->InjectPointerUp(0, center);
    Frame();
    // The target was found by the hit test but is gone before its Enter, so neither the press nor
    // the release has anyone to go to.
    EXPECT_EQ(Take(), (Journal{"Selected.Deselect"}));
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);

    // A selection change whose deselect destroys the object about to be selected selects nothing.
    Image* a = MakeImage("A", canvas->transform(), {-300, 0}, {100, 100});
    Image* b = MakeImage("B", canvas->transform(), {300, 0}, {100, 100});
    GameObject* bo = b->gameObject();
    Record(a->gameObject(), journal)->AddTrigger(EventTriggerType::Deselect, [bo](BaseEventData&) {
        DestroyImmediate(bo);
    });
    es->SetSelectedGameObject(a->gameObject());
    // Deselecting A comes first and destroys the object behind bo, so the pointer passed in is
    // stale by the time the new selection would be made.
    es->SetSelectedGameObject(bo);
    EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
    // The mark that a selection change is under way must be cleared on this path too.
    EXPECT_FALSE(es->alreadySelecting());

    // The mouse leaves a destroyed object's parent, whose exit destroys the object it moves onto.
    Image* parent = MakeImage("Parent", canvas->transform(), {0, 300}, {200, 100});
    Image* child = MakeImage("Child", parent->transform(), {0, 0}, {50, 50});
    Image* next = MakeImage("Next", canvas->transform(), {0, -300}, {100, 100});
    GameObject* nextGo = next->gameObject();
    Record(parent->gameObject(), journal)
        ->AddTrigger(EventTriggerType::PointerExit, [nextGo](BaseEventData&) { DestroyImmediate(nextGo); });
    Record(nextGo, journal);
    const int mouse = EventSystem::kMousePointerId;
    // Hovering the child also enters its parent, which is the one of the two that journals.
    es->InjectPointerMove(mouse, UiFixture::Center(child->rectTransform()));
    Frame();
    Take();
    // Taken while the object still exists, since the exit handler destroys it during the next
    // frame.
    const Vector2 onNext = UiFixture::Center(next->rectTransform());
    // The hovered object disappears without an exit, so the system must still know its ancestors
    // to tell the parent that the mouse has left.
    DestroyImmediate(child->gameObject());
    es->InjectPointerMove(mouse, onNext);
    Frame();
    // Next was hit by the move but destroyed by the parent's exit, so it is not entered and the
    // mouse counts as being over nothing.
    EXPECT_EQ(Take(), (Journal{"Parent.Exit"}));
    EXPECT_FALSE(es->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, AnEventSystemTurnedOffByAHandlerStopsAtOnce) {
    Image* btn = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    // Turns the system off from inside its own dispatch, with input still waiting in the queue.
    Record(btn->gameObject(), journal)->AddTrigger(EventTriggerType::PointerClick, [this](BaseEventData&) {
        es->SetEnabled(false);
    });
    es->InjectPointerDown(0, center);
    es->InjectPointerUp(0, center);
    es->InjectPointerDown(0, center);  // queued behind the click of the same frame
    es->InjectPointerUp(0, center);
    Frame();
    Journal j = Take();
    // Counts clicks instead of comparing the whole journal, since the point is that the second
    // queued tap gives none; a failure prints the full journal.
    EXPECT_EQ(std::count(j.begin(), j.end(), "Btn.Click"), 1) << ::testing::PrintToString(j);

    // Destroyed outright by a handler in the middle of a press.
    es->SetEnabled(true);
    Record(btn->gameObject(), journal)->AddTrigger(EventTriggerType::PointerDown, [this](BaseEventData&) {
        // Destroys the system while it is delivering the press. The member es dangles afterwards,
        // so the final check goes through the static Current.
        DestroyImmediate(es);
    });
    es->InjectPointerDown(0, center);
    es->InjectPointerUp(0, center);
    Frame();
    EXPECT_EQ(EventSystem::Current(), nullptr);
}

}  // namespace
