/*
 * Turns left clicks and submits into one onClick event, ignoring both while inactive or not
 * interactable.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
    onClick.Raise();
}

void Button::OnSubmit(BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Raise();
}

}  // namespace Engine
