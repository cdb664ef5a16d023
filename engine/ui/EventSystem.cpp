/*
 * Queues injected pointer and navigation input and turns it into handler calls on UI objects.
 * ProcessInput takes the queue and sends each event to its Process function; pointer events first
 * refresh the pointer's stored state and raycast, then deliver hover, press, drag, click or scroll
 * calls. That per-pointer state links a press to its later moves and release, while navigation
 * goes to the selected object. Handlers run in the middle of these steps and can destroy objects
 * or the system, so handles are read again after callbacks.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// Holds raw pointers, so a system must be erased before its memory goes; both OnDisable and the
// destructor do that. The static is built on first use, which makes it independent of
// initialization order across source files.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;  // enabled ones, in the order they were enabled
    return systems;
}
}  // namespace

EventSystem* EventSystem::Current() {
    World* w = World::Current();
    auto& systems = Systems();
    // Scans backwards so that the latest enabled system wins. The list is shared by all worlds,
    // hence the world check.
    for (auto it = systems.rbegin(); it != systems.rend(); ++it) {
        if ((*it)->world_ == w) return *it;
    }
    return nullptr;
}

EventSystem::~EventSystem() {
    // Erasing an absent pointer does nothing, so this is harmless after OnDisable has already run.
    std::erase(Systems(), this);
}

void EventSystem::OnEnable() {
    // The world is remembered so that OnDisable leaves the same one that was joined here.
    world_ = gameObject()->world();
    world_->AddSystem(this);
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    if (world_ != nullptr) world_->RemoveSystem(this);
    std::erase(Systems(), this);
    // Only queued input is dropped. Pointer states and the selection survive, so a press in
    // progress is still marked as pressed after the system is enabled again.
    queue_.clear();
}

void EventSystem::OnInput() {
    // An enabled system that is not current keeps its queue and works through it once it becomes
    // current.
    if (Current() == this) ProcessInput();
}

void EventSystem::InjectPointerDown(int pointerId, const Vector2& p, InputButton button) {
    queue_.push_back({InputKind::Down, pointerId, p, {}, button, MoveDirection::None});
}
void EventSystem::InjectPointerMove(int pointerId, const Vector2& p) {
    queue_.push_back({InputKind::Move, pointerId, p, {}, InputButton::Left, MoveDirection::None});
}
void EventSystem::InjectPointerUp(int pointerId, const Vector2& p) {
    // The button here is a filler: ProcessUp ignores it, and handlers see the button stored by the
    // press.
    queue_.push_back({InputKind::Up, pointerId, p, {}, InputButton::Left, MoveDirection::None});
}
void EventSystem::InjectScroll(const Vector2& p, const Vector2& delta) {
    // Scrolling shares the mouse's pointer state, so it also updates the mouse position and
    // raycast.
    queue_.push_back({InputKind::Scroll, kMousePointerId, p, delta, InputButton::Left, MoveDirection::None});
}
void EventSystem::InjectMove(MoveDirection direction) {
    // Navigation has no pointer; the id and position are fillers that ProcessNavigation does not
    // read.
    queue_.push_back({InputKind::NavMove, 0, {}, {}, InputButton::Left, direction});
}
void EventSystem::InjectSubmit() {
    queue_.push_back({InputKind::Submit, 0, {}, {}, InputButton::Left, MoveDirection::None});
}
void EventSystem::InjectCancel() {
    queue_.push_back({InputKind::Cancel, 0, {}, {}, InputButton::Left, MoveDirection::None});
}

void EventSystem::ProcessInput() {
    Ref<EventSystem> self(this);
    std::vector<InputEvent> events;
    // Swapping leaves an empty queue for handlers to inject into. Iterating queue_ itself would
    // break when such a push reallocates the vector.
    events.swap(queue_);
    for (const InputEvent& e : events) {
        // A handler may have turned this system off (or destroyed it): the rest of the batch is dropped, as
        // OnDisable drops the queue.
        if (!self || !isActiveAndEnabled()) return;
        switch (e.kind) {
            case InputKind::Down:
                ProcessDown(e);
                break;
            case InputKind::Move:
                ProcessMove(e);
                break;
            case InputKind::Up:
                ProcessUp(e);
                break;
            case InputKind::Scroll:
                ProcessScroll(e);
                break;
            case InputKind::NavMove:
            case InputKind::Submit:
            case InputKind::Cancel:
                ProcessNavigation(e);
                break;
        }
    }
    // Checked again because the last event's handler ran after the check in the loop.
    if (!self || !isActiveAndEnabled()) return;
    // Sent once per call, even when no input was queued.
    if (GameObject* selected = selected_.get()) {
        BaseEventData data(this);
        ExecuteEvents::Execute<IUpdateSelectedHandler>(
            selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
    }
}

float EventSystem::DragThresholdInPixels(GameObject* pressed) const {
    float scale = 0;
    if (Engine::IsAlive(pressed)) {
        if (const Canvas* c = Canvas::FindFor(pressed->transform())) scale = c->scaleFactor();
    }
    // Also replaces a canvas scale that is zero, negative or NaN. With the default threshold of
    // 10, a canvas scale of 1.5 gives 15 pixels; without a canvas, a screen 541 pixels high gives
    // 5.
    if (!(scale > 0)) scale = Screen::height() > 0 ? static_cast<float>(Screen::height()) / 1082.0f : 1.0f;
    return static_cast<float>(dragThreshold_) * scale;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    BaseEventData data(this);
    SetSelectedGameObject(selected, data);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData& data) {
    // Catches a select or deselect handler that changes the selection itself, which would
    // otherwise nest these calls and mix up their order.
    if (selecting_) {
        Log::Warning("A selection change was asked for while another one was running; it is ignored");
        return;
    }
    if (selected == selected_.get()) return;
    selecting_ = true;
    Ref<EventSystem> self(this);
    const Ref<GameObject> next(selected);  // the deselect may destroy it
    if (GameObject* old = selected_.get()) {
        ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    }
    // The system is gone, so not even selecting_ may be written.
    if (!self) return;
    // Assigned between the two deliveries: OnDeselect still sees the old object as selected,
    // OnSelect already sees the new one. If the deselect destroyed the new object, no select is
    // sent.
    selected_ = next;
    if (GameObject* go = next.get()) {
        ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
    }
    if (self) selecting_ = false;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    for (const auto& s : pointers_) {
        if (s->data.pointerId == pointerId) return &s->data;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* d = GetPointerData(pointerId);
    // A released touch has had its pointerEnter cleared, so it reports false even if it was lifted
    // over a UI object.
    return d != nullptr && d->pointerEnter.get() != nullptr;
}

RaycastResult EventSystem::RaycastTopmost(const Vector2& p) const {
    // Before the first OnEnable no world is remembered, so the object's own is used.
    World* w = world_ ? world_ : gameObject()->world();
    return UIRaycast::Topmost(*w, p);
}

void EventSystem::RaycastAll(const Vector2& p, std::vector<RaycastResult>& out) const {
    World* w = world_ ? world_ : gameObject()->world();
    UIRaycast::All(*w, p, out);
}

// Finds the state for an id or creates it on first sight. States are not removed when a pointer is
// released, which lets lastPress, clickTime and clickCount carry over from one tap to the next.
std::shared_ptr<EventSystem::PointerState> EventSystem::StateFor(int pointerId) {
    for (auto& s : pointers_) {
        if (s->data.pointerId == pointerId) return s;
    }
    auto s = std::make_shared<PointerState>();
    s->data.eventSystem = this;
    s->data.pointerId = pointerId;
    pointers_.push_back(s);
    return s;
}

void EventSystem::UpdatePointer(PointerState& s, const Vector2& position) {
    PointerEventData& d = s.data;
    // Must come before the position is overwritten: from (10, 10) to (14, 7) the delta is (4, -3).
    d.delta = position - d.position;
    d.position = position;
    d.scrollDelta = Vector2::zero();
    d.Reset();
    d.pointerCurrentRaycast = RaycastTopmost(position);
}

void EventSystem::ProcessDown(const InputEvent& e) {
    const Ref<EventSystem> self(this);
    const std::shared_ptr<PointerState> keep = StateFor(e.pointerId);
    PointerState& s = *keep;
    if (s.pressed) {
        // The release of the previous press was lost: end that press where the pointer is now.
        InputEvent up = e;
        up.kind = InputKind::Up;
        ProcessUp(up);
        // ProcessUp ran handlers, and the steps below still use this system's members.
        if (!self) return;
    }
    PointerEventData& d = s.data;
    // Set only after a lost press has been ended, so that its up and click handlers still see the
    // old button.
    d.button = e.button;
    UpdatePointer(s, e.position);
    // The jump from the last known position to the press is not a movement; for a touch it could
    // span the whole screen.
    d.delta = Vector2::zero();
    const Ref<GameObject> over = d.pointerCurrentRaycast.gameObject;

    d.eligibleForClick = true;
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    s.pressed = true;
    // Worked out before any handler runs, because it reads this system's members. ProcessDrag is
    // static and uses the stored value.
    s.dragThresholdPixels = DragThresholdInPixels(over.get());

    // Runs before the pointer-down handlers, so one that selects its own object is not undone by
    // this deselect.
    DeselectIfSelectionChanged(over.get(), d);
    // From here on only the pointer's own state is used: a handler may have destroyed this system.
    if (d.pointerEnter.get() != over.get() || over.get() == nullptr) HandleEnterExit(d, over.get());

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        over.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not presses still becomes the pressed object, otherwise
    // ProcessUp could not match it for a click.
    if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());

    const float now = Time::unscaledTime();
    // Each press is compared with the one before, not with the first: presses on one object at
    // 0.0, 0.2 and 0.4 seconds count 1, 2, 3. A gap of exactly kMultiClickSeconds starts again at
    // 1. lastPress is filled in when a press ends.
    if (pressed != nullptr && pressed == d.lastPress.get() && now - d.clickTime < kMultiClickSeconds) {
        ++d.clickCount;
    } else {
        d.clickCount = 1;
    }
    d.clickTime = now;
    d.pointerPress = pressed;
    d.rawPointerPress = over;

    // Looked up separately from the press, so the two can differ: pressing a button inside a
    // draggable panel stores the button as pointerPress and the panel as pointerDrag.
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over.get());
    if (GameObject* drag = d.pointerDrag.get()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    }
}

void EventSystem::ProcessMove(const InputEvent& e) {
    const std::shared_ptr<PointerState> keep = StateFor(e.pointerId);
    PointerState& s = *keep;
    UpdatePointer(s, e.position);
    // The mouse hovers all the time; a touch only between its press and its release.
    if (e.pointerId == kMousePointerId || s.pressed) {
        // Hover is brought up to date before dragging, so drag handlers see the current
        // pointerEnter.
        HandleEnterExit(s.data, s.data.pointerCurrentRaycast.gameObject.get());
    }
    if (s.pressed) ProcessDrag(s);
}

void EventSystem::ProcessDrag(PointerState& s) {
    PointerEventData& d = s.data;
    if (d.pointerDrag.get() == nullptr || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        const float t = s.dragThresholdPixels;
        // Compares squares to avoid a square root. With a threshold of 10, a move of (6, 8) gives
        // 36 + 64 = 100 and starts the drag. The distance is measured from the press position, so
        // slow movement adds up over several events.
        if (!d.useDragThreshold || (d.pressPosition - d.position).sqrMagnitude() >= t * t) {
            ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.get(),
                                                      [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            d.dragging = true;
            // Once a drag has begun the release no longer clicks, even if the pointer returns to
            // the pressed object.
            d.eligibleForClick = false;
        }
    }
    if (!d.dragging) return;
    // After this block pointerPress is null, so ProcessUp sends no second pointer-up to the object
    // that lost the press.
    if (d.pointerPress.get() != d.pointerDrag.get()) {
        // The drag takes over from a press held by another object: that press ends here.
        ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.get(),
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        if (d.pointerPress.get() != nullptr) d.lastPress = d.pointerPress;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::ProcessUp(const InputEvent& e) {
    const std::shared_ptr<PointerState> keep = StateFor(e.pointerId);
    PointerState& s = *keep;
    UpdatePointer(s, e.position);
    PointerEventData& d = s.data;
    // Only the pointer's own state is used below: handlers may destroy objects and this system.
    const Ref<GameObject> over = d.pointerCurrentRaycast.gameObject;
    if (!s.pressed) {
        if (e.pointerId == kMousePointerId) HandleEnterExit(d, over.get());
        // A release without a press sends no up, click or drop.
        return;
    }
    s.pressed = false;

    ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.get(),
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Looked up after the pointer-up delivery, since that handler may have changed the hierarchy.
    // A click needs the release to resolve to the same object as the press, though the pointer may
    // be over a different child of it.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
    GameObject* pressed = d.pointerPress.get();
    if (pressed != nullptr && pressed == clickHandler && d.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(pressed,
                                                     [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (d.pointerDrag.get() != nullptr && d.dragging) {
        // Drop comes before end-drag and before pointerDrag is cleared, so the drop target can
        // still read what was dragged.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over.get(), [&](IDropHandler& h) { h.OnDrop(d); });
    }
    d.eligibleForClick = false;
    // Remembered for the multi-click test in ProcessDown; a press whose object was destroyed
    // leaves the earlier value.
    if (d.pointerPress.get() != nullptr) d.lastPress = d.pointerPress;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;

    if (d.pointerDrag.get() != nullptr && d.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.get(),
                                                [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    d.dragging = false;
    d.pointerDrag = nullptr;

    // A lifted touch leaves everything; the mouse goes on hovering what is under it.
    HandleEnterExit(d, e.pointerId == kMousePointerId ? d.pointerCurrentRaycast.gameObject.get() : nullptr);
}

void EventSystem::ProcessScroll(const InputEvent& e) {
    const std::shared_ptr<PointerState> keep = StateFor(e.pointerId);
    PointerState& s = *keep;
    UpdatePointer(s, e.position);
    // Must follow UpdatePointer, which zeroes scrollDelta.
    s.data.scrollDelta = e.scrollDelta;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(s.data.pointerCurrentRaycast.gameObject.get(),
                                                    [&](IScrollHandler& h) { h.OnScroll(s.data); });
}

void EventSystem::ProcessNavigation(const InputEvent& e) {
    GameObject* selected = selected_.get();
    if (selected == nullptr) return;
    if (e.kind == InputKind::NavMove) {
        AxisEventData data(this);
        data.moveDir = e.direction;
        static constexpr Vector2 kDirs[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}};
        // Indexed by the numeric value of the direction, so the table order has to follow the
        // MoveDirection enum.
        data.moveVector = kDirs[static_cast<int>(e.direction)];
        ExecuteEvents::Execute<IMoveHandler>(selected, [&](IMoveHandler& h) { h.OnMove(data); });
    } else if (e.kind == InputKind::Submit) {
        BaseEventData data(this);
        ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(data); });
    } else {
        BaseEventData data(this);
        ExecuteEvents::Execute<ICancelHandler>(selected, [&](ICancelHandler& h) { h.OnCancel(data); });
    }
}

// Clears the selection when the press lands outside the selected object, including on empty space.
// Pressing a child of the selected object keeps it, provided no nearer ancestor handles select.
// Nothing new is selected here.
void EventSystem::DeselectIfSelectionChanged(GameObject* currentOver, BaseEventData& data) {
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOver);
    if (selectHandler != selected_.get()) SetSelectedGameObject(nullptr, data);
}

namespace {
// Finds the nearest shared ancestor, counting the objects themselves: for a button and its own
// label it returns the button. Null when either is null or they share no root.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (a == nullptr || b == nullptr) return nullptr;
    for (Transform* ta = a->transform(); ta != nullptr; ta = ta->parent()) {
        for (Transform* tb = b->transform(); tb != nullptr; tb = tb->parent()) {
            if (ta == tb) return ta->gameObject();
        }
    }
    return nullptr;
}
}  // namespace

// Moves hover from the old object to the new one. Ancestors count as hovered too, so only the
// branches below the common ancestor get events: going from a button to its label sends no exit
// and a single enter, to the label.
void EventSystem::HandleEnterExit(PointerEventData& d, GameObject* newEnterIn) {
    // Every exit or enter handler may destroy objects: the new object is held by a handle throughout.
    const Ref<GameObject> newRef(newEnterIn);
    GameObject* newEnter = newEnterIn;
    GameObject* oldEnter = d.pointerEnter.get();
    if (newEnter == nullptr || oldEnter == nullptr) {
        // Leave everything still hovered (its objects may be gone or detached from the old chain).
        std::vector<Ref<GameObject>> hovered;
        hovered.swap(d.hovered);
        for (const Ref<GameObject>& h : hovered) {
            if (GameObject* go = h.get()) {
                ExecuteEvents::Execute<IPointerExitHandler>(
                    go, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
            }
        }
        newEnter = newRef.get();
        if (newEnter == nullptr) {
            d.pointerEnter = nullptr;
            return;
        }
        // With no old object the common ancestor is null, so the enter chain below runs up to the
        // root.
        oldEnter = nullptr;
    }
    if (oldEnter == newEnter) return;

    // Both chains are collected first: a handler may reparent or destroy objects of them.
    const Ref<GameObject> common(CommonRoot(oldEnter, newEnter));
    std::vector<Ref<GameObject>> chain;
    if (oldEnter != nullptr) {
        for (Transform* t = oldEnter->transform(); t != nullptr && t->gameObject() != common.get();
             t = t->parent()) {
            chain.emplace_back(t->gameObject());
        }
    }
    for (const Ref<GameObject>& h : chain) {
        GameObject* go = h.get();
        if (go == nullptr) continue;
        ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
        // The handler may have destroyed the object, so its pointer is only compared here; dead
        // handles are swept out as well.
        std::erase_if(d.hovered, [go](const Ref<GameObject>& x) { return x.get() == go || !x; });
    }
    // An exit handler may have destroyed the target. pointerEnter then becomes null, and the next
    // call clears what is left in hovered.
    newEnter = newRef.get();
    d.pointerEnter = newEnter;
    if (newEnter == nullptr) return;
    chain.clear();
    // Enter events run from the innermost object outwards and stop below the common ancestor,
    // which has stayed hovered.
    for (Transform* t = newEnter->transform(); t != nullptr && t->gameObject() != common.get();
         t = t->parent()) {
        chain.emplace_back(t->gameObject());
    }
    for (const Ref<GameObject>& h : chain) {
        GameObject* go = h.get();
        if (go == nullptr) continue;
        ExecuteEvents::Execute<IPointerEnterHandler>(go,
                                                     [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
        d.hovered.push_back(h);
    }
}

}  // namespace Engine
