/*
 * Passes each toolkit event to the base class first and then, while the control is enabled, raises
 * the control's own event; press, release and click go to the shared global events before that. A
 * press arms a timer that Update advances until the hold fires, and a release or the start of a
 * drag disarms it. The drag flag set by OnBeginDrag holds back clicks until OnEndDrag clears it.
 * Drag and scroll events also reach the linked scroll view.
 */
#include "framework/ui/ControlInput.h"

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace TessaroPlatform::UI {

namespace {

struct GlobalEvents {
    // The runId of the world that the subscribers below belong to, or 0 when there was no world.
    std::uint64_t run = 0;
    ControlPointerEvent down;
    ControlPointerEvent up;
    ControlPointerEvent click;
};

// The global events live for one run: a new world starts with no subscribers, so handlers of a finished run
// (whose objects are gone) are never called.
GlobalEvents& Globals() {
    static GlobalEvents events;
    Engine::World* world = Engine::World::Current();
    const std::uint64_t run = world ? world->runId() : 0;
    // The check is made on access, so old subscribers are dropped the first time an event is asked
    // for after the world has changed.
    if (events.run != run) {
        events.down.Clear();
        events.up.Clear();
        events.click.Clear();
        events.run = run;
    }
    return events;
}

}  // namespace

ControlPointerEvent& ControlInput::OnGlobalInputDown() {
    return Globals().down;
}
ControlPointerEvent& ControlInput::OnGlobalInputUp() {
    return Globals().up;
}
ControlPointerEvent& ControlInput::OnGlobalInputClick() {
    return Globals().click;
}

void ControlInput::Awake() {
    EventTrigger::Awake();
    selectable_ = GetComponent<Engine::Selectable>();
}

void ControlInput::SetEnabled(bool value) {
    Behaviour::SetEnabled(value);
    // Keeps the Selectable found in Awake, if there is one, in step with the enabled flag.
    if (Engine::Selectable* selectable = selectable_.get()) selectable->SetInteractable(value);
}

void ControlInput::DisarmHold() {
    tapAndHoldEventData_.reset();
    isTapAndHold_ = false;
    stationaryTime_ = 0.0f;
}

void ControlInput::OnPointerDown(Engine::PointerEventData& eventData) {
    EventTrigger::OnPointerDown(eventData);
    if (!enabled()) return;
    // Armed before the events are raised, so press handlers already see IsTapAndHoldArmed as true.
    tapAndHoldEventData_ = eventData;
    isTapAndHold_ = true;
    stationaryTime_ = 0.0f;
    OnGlobalInputDown().Raise(this, eventData);
    onInputDown_.Raise(this, eventData);
}

void ControlInput::OnPointerUp(Engine::PointerEventData& eventData) {
    EventTrigger::OnPointerUp(eventData);
    if (enabled()) {
        OnGlobalInputUp().Raise(this, eventData);
        onInputUp_.Raise(this, eventData);
    }
    // Done for a disabled control too: a press that began while it was enabled must not fire its
    // hold after the release.
    DisarmHold();
}

void ControlInput::OnPointerClick(Engine::PointerEventData& eventData) {
    EventTrigger::OnPointerClick(eventData);
    if (isDragging_ || !enabled()) return;
    OnGlobalInputClick().Raise(this, eventData);
    onInputClick_.Raise(this, eventData);
}

void ControlInput::OnBeginDrag(Engine::PointerEventData& eventData) {
    EventTrigger::OnBeginDrag(eventData);
    // Forwarding does not depend on the enabled flag, here or in the other drag and scroll
    // methods, so a disabled control inside a list still lets the list move.
    if (Engine::ScrollRect* scroll = scrollRect_.get()) scroll->OnBeginDrag(eventData);
    if (enabled()) {
        isDragging_ = true;
        onBeginDrag_.Raise(this, eventData);
    }
    // A press that has turned into a drag no longer counts as a hold.
    DisarmHold();
}

void ControlInput::OnDrag(Engine::PointerEventData& eventData) {
    EventTrigger::OnDrag(eventData);
    if (Engine::ScrollRect* scroll = scrollRect_.get()) scroll->OnDrag(eventData);
    if (enabled()) onDrag_.Raise(this, eventData);
}

void ControlInput::OnEndDrag(Engine::PointerEventData& eventData) {
    EventTrigger::OnEndDrag(eventData);
    if (Engine::ScrollRect* scroll = scrollRect_.get()) scroll->OnEndDrag(eventData);
    // Every drag end clears the flag, even while disabled: otherwise a control disabled during a drag would
    // swallow every later click.
    isDragging_ = false;
    if (enabled()) onEndDrag_.Raise(this, eventData);
}

void ControlInput::OnDrop(Engine::PointerEventData& eventData) {
    EventTrigger::OnDrop(eventData);
    if (enabled()) onDrop_.Raise(this, eventData);
}

void ControlInput::OnPointerEnter(Engine::PointerEventData& eventData) {
    EventTrigger::OnPointerEnter(eventData);
    if (enabled()) onInputEnter_.Raise(this, eventData);
}

void ControlInput::OnPointerExit(Engine::PointerEventData& eventData) {
    EventTrigger::OnPointerExit(eventData);
    if (enabled()) onInputExit_.Raise(this, eventData);
}

void ControlInput::OnUpdateSelected(Engine::BaseEventData& eventData) {
    EventTrigger::OnUpdateSelected(eventData);
    if (enabled()) onUpdateSelected_.Raise(this, eventData);
}

void ControlInput::OnSubmit(Engine::BaseEventData& eventData) {
    EventTrigger::OnSubmit(eventData);
    if (enabled()) onSubmit_.Raise(this, eventData);
}

void ControlInput::OnScroll(Engine::PointerEventData& eventData) {
    EventTrigger::OnScroll(eventData);
    if (Engine::ScrollRect* scroll = scrollRect_.get()) scroll->OnScroll(eventData);
}

void ControlInput::Update() {
    // Time is counted only while the event has a subscriber, so when the first one is added in
    // mid-press, the full duration runs from that moment.
    if (onInputTapAndHold_.Empty() || !isTapAndHold_) return;
    stationaryTime_ += Engine::Time::deltaTime();
    // With the default of 1 second and frames of 0.4 seconds the sum goes 0.4, 0.8, 1.2 and the
    // hold fires on the third frame; a sum of exactly 1 would still wait.
    if (stationaryTime_ > tapAndHoldDuration_) {
        // Disarm before raising so a handler sees the hold as spent; raise with the kept copy.
        Engine::PointerEventData held = tapAndHoldEventData_.value_or(Engine::PointerEventData());
        DisarmHold();
        onInputTapAndHold_.Raise(this, held);
    }
}

}  // namespace TessaroPlatform::UI
