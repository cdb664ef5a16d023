/*
 * Keeps an on/off state and its check mark in step, and passes each change to the toggle's group
 * and listeners. Clicks, submits and both public setters all end in Set, where the group's rules
 * are applied.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace Engine {

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    // Setting the current value again raises nothing.
    if (isOn_ == value) return;
    ToggleGroup* group = group_.get();
    const bool grouped = group != nullptr && group->isActiveAndEnabled() && IsActive();
    if (grouped && !value && !group->allowSwitchOff()) {
        // The last toggle on in a group that needs one stays on.
        bool othersOn = false;
        for (Toggle* t : group->toggles_)
            othersOn = othersOn || (t != this && t->isOn_);
        if (!othersOn) return;
    }
    // The state is stored first, so the group and the handlers already see the new value, and the
    // group's other toggles go off before this one's event is raised.
    isOn_ = value;
    UpdateGraphic();
    if (grouped && value) group->NotifyToggleOn(this);
    if (notify) onValueChanged.Raise(isOn_);
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) {
    InternalToggle();
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic_.get()) g->SetTint(g->tint().WithAlpha(isOn_ ? 1.0f : 0.0f));
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    group_ = group;
    if (group != nullptr) {
        group->Register(this);
        // A toggle that joins while on takes over the choice.
        if (isOn_ && IsActive()) group->NotifyToggleOn(this);
    }
}

void Toggle::OnDestroy() {
    // The group holds plain pointers, so a destroyed toggle has to be taken off its list.
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
    group_ = nullptr;
}

}  // namespace Engine
