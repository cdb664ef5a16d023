/*
 * Reduces hover, press, selection and interactability to one state and shows it as a tint on the
 * target graphic. Handlers and setters change their field first and then call RefreshTransition,
 * which works the state out anew. Selection takes a detour: Select and a press only ask the event
 * system, and hasSelection_ is set when OnSelect arrives.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

void Selectable::Awake() {
    // A graphic assigned before Awake is kept.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    RefreshTransition();
}

// Clears the flags here because the pointer up and exit handlers ignore events while inactive; a
// control disabled in mid-press would otherwise come back looking pressed.
void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
    hasSelection_ = false;
    if (transition_ == Transition::ColorTint) {
        if (Graphic* g = targetGraphic_.get()) g->SetTint(Color::white());
    }
}

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // A control that is switched off gives up the selection, but only if it holds it; another
    // object's selection is left alone.
    if (!interactable_) {
        EventSystem* es = EventSystem::Current();
        if (es != nullptr && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
    RefreshTransition();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::Combined(transform()).interactable;
}

void Selectable::SetTransition(Transition t) {
    // The tint must be reset here, since RefreshTransition does nothing once the transition is no
    // longer ColorTint.
    if (transition_ == Transition::ColorTint && t != Transition::ColorTint) {
        if (Graphic* g = targetGraphic_.get()) g->SetTint(Color::white());
    }
    transition_ = t;
    RefreshTransition();
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    RefreshTransition();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    RefreshTransition();
}

// The order of the tests is the priority. A selected control under the pointer reads Selected, not
// Highlighted, and one that is not interactable reads Disabled even while pressed.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshTransition() {
    if (transition_ != Transition::ColorTint || !IsActive()) return;
    Graphic* g = targetGraphic_.get();
    if (g == nullptr) return;
    Color c = colors_.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors_.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors_.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors_.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors_.disabledColor;
            break;
    }
    g->SetTint(c * colors_.colorMultiplier);
}

void Selectable::Select() {
    EventSystem* es = EventSystem::Current();
    // A request made while the event system is already changing the selection is dropped, not
    // queued.
    if (es == nullptr || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (!IsActive() || eventData.button != InputButton::Left) return;
    if (IsInteractable() && eventData.eventSystem != nullptr) {
        eventData.eventSystem->SetSelectedGameObject(gameObject(), eventData);
    }
    // Recorded even when the control is not interactable. The state stays Disabled then, but turns
    // to Pressed if interactability returns before the release.
    pointerDown_ = true;
    RefreshTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (!IsActive() || eventData.button != InputButton::Left) return;
    pointerDown_ = false;
    RefreshTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    if (!IsActive()) return;
    pointerInside_ = true;
    RefreshTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    if (!IsActive()) return;
    pointerInside_ = false;
    RefreshTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    if (!IsActive()) return;
    hasSelection_ = true;
    RefreshTransition();
}

// Unlike OnSelect this also runs while inactive, so the flag cannot outlast the selection; the
// refresh then returns without tinting.
void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    RefreshTransition();
}

}  // namespace Engine
