#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Engine {

void Selectable::Awake() {
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    RefreshTransition();
}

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
    if (es == nullptr || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (!IsActive() || eventData.button != InputButton::Left) return;
    if (IsInteractable() && eventData.eventSystem != nullptr) {
        eventData.eventSystem->SetSelectedGameObject(gameObject(), eventData);
    }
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

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    RefreshTransition();
}

// ---------------------------------------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
    onClick.Raise();
}

void Button::OnSubmit(BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Raise();
}

// ---------------------------------------------------------------------------------------------------------------

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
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
        if (isOn_ && IsActive()) group->NotifyToggleOn(this);
    }
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
    group_ = nullptr;
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff() {
    const bool saved = allowSwitchOff_;
    allowSwitchOff_ = true;
    const std::vector<Ref<Toggle>> toggles(toggles_.begin(), toggles_.end());
    for (const Ref<Toggle>& t : toggles) {
        if (t) t->SetIsOn(false);
    }
    allowSwitchOff_ = saved;
}

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase(toggles_, t);
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
    // Handles: a value-changed handler may destroy toggles further down the list.
    const std::vector<Ref<Toggle>> toggles(toggles_.begin(), toggles_.end());
    for (const Ref<Toggle>& ref : toggles) {
        Toggle* t = ref.get();
        if (t != nullptr && t != on && t->isOn_) {
            t->isOn_ = false;
            t->UpdateGraphic();
            t->onValueChanged.Raise(false);
        }
    }
}

}  // namespace Engine
