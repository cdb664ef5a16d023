/*
 * Lets callbacks be attached to UI events as data instead of through a new handler class. Each
 * handler method passes its event to Run with the matching EventTriggerType, and Run calls the
 * entries registered for it. Because the class implements every handler interface here, the upward
 * search for a handler stops at its object even for kinds with no entry, so ancestors get no
 * scroll, drop or drag that starts on it.
 */
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

// One value per handler method of EventTrigger. The numbers are written out, so reordering the
// lines does not change them.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16
};

// Receives every UI event kind. Each handler runs the configured entries of its kind, in the order they were
// added, and nothing else; a subclass overrides the handlers it needs and calls the base first so configured
// entries run before its own work. Like every handler it receives events while disabled (not while inactive);
// the entries run regardless of the enabled flag.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
  public:
    // The callback gets the base event type for every kind. To read pointer or axis fields it must
    // cast to the type its handler method takes, such as PointerEventData for Drag.
    struct Entry {
        EventTriggerType eventID;
        std::function<void(BaseEventData&)> callback;
    };
    // Public and freely editable; several entries may share a kind, and each of them runs.
    std::vector<Entry> triggers;

    void AddTrigger(EventTriggerType type, std::function<void(BaseEventData&)> callback) {
        triggers.push_back({type, std::move(callback)});
    }

    void OnPointerEnter(PointerEventData& eventData) override {
        Run(EventTriggerType::PointerEnter, eventData);
    }
    void OnPointerExit(PointerEventData& eventData) override {
        Run(EventTriggerType::PointerExit, eventData);
    }
    void OnPointerDown(PointerEventData& eventData) override {
        Run(EventTriggerType::PointerDown, eventData);
    }
    void OnPointerUp(PointerEventData& eventData) override { Run(EventTriggerType::PointerUp, eventData); }
    void OnPointerClick(PointerEventData& eventData) override {
        Run(EventTriggerType::PointerClick, eventData);
    }
    void OnInitializePotentialDrag(PointerEventData& eventData) override {
        Run(EventTriggerType::InitializePotentialDrag, eventData);
    }
    void OnBeginDrag(PointerEventData& eventData) override { Run(EventTriggerType::BeginDrag, eventData); }
    // Overriding this makes the object a drag target in ProcessDown, even with no Drag entry.
    void OnDrag(PointerEventData& eventData) override { Run(EventTriggerType::Drag, eventData); }
    void OnEndDrag(PointerEventData& eventData) override { Run(EventTriggerType::EndDrag, eventData); }
    void OnDrop(PointerEventData& eventData) override { Run(EventTriggerType::Drop, eventData); }
    void OnScroll(PointerEventData& eventData) override { Run(EventTriggerType::Scroll, eventData); }
    void OnUpdateSelected(BaseEventData& eventData) override {
        Run(EventTriggerType::UpdateSelected, eventData);
    }
    void OnSelect(BaseEventData& eventData) override { Run(EventTriggerType::Select, eventData); }
    void OnDeselect(BaseEventData& eventData) override { Run(EventTriggerType::Deselect, eventData); }
    // The entry sees a BaseEventData; the direction is in the AxisEventData behind it.
    void OnMove(AxisEventData& eventData) override { Run(EventTriggerType::Move, eventData); }
    void OnSubmit(BaseEventData& eventData) override { Run(EventTriggerType::Submit, eventData); }
    void OnCancel(BaseEventData& eventData) override { Run(EventTriggerType::Cancel, eventData); }

  private:
    void Run(EventTriggerType type, BaseEventData& eventData) {
        // Skips the copy below, which would otherwise be made for each event, including
        // update-selected on every pass.
        if (triggers.empty()) return;
        // A copy: a callback may add or remove entries.
        const std::vector<Entry> entries = triggers;
        // Works on the copy alone and touches no member, so an entry removed by a callback still
        // runs this time and an added one waits for the next event.
        for (const Entry& e : entries) {
            // An empty std::function would throw when called, so an entry without a callback is
            // passed over.
            if (e.eventID == type && e.callback) e.callback(eventData);
        }
    }
};

}  // namespace Engine
