/*
 * Keeps the lists of a screen's canvases, controls and toggles and switches their input on and
 * off. OnFinishedLoading fills the lists from the hierarchy, and the register and unregister
 * methods then edit the control list alone. BlockInput and RestoreBlockedInput work as a pair over
 * these lists, joined by flags stored under instance ids. List entries are tested before use,
 * because an object may be gone while its entry remains.
 */
#include "framework/ui/ScreenView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "framework/core/Utils/Scene.h"
#include "framework/ui/ControlInput.h"

namespace TessaroPlatform::UI {

namespace {

template <typename T>
std::vector<Engine::Ref<T>> FirstOfEachObject(Engine::GameObject* root) {
    std::vector<T*> found;
    Utils::Scene::SearchForAllComponentsInHierarchy<T>(root, found);
    return std::vector<Engine::Ref<T>>(found.begin(), found.end());
}

// The state remembered for an item, if any.
const bool* Recorded(const std::vector<std::pair<int, bool>>& states, int id) {
    auto it = std::find_if(states.begin(), states.end(), [id](const auto& s) { return s.first == id; });
    return it == states.end() ? nullptr : &it->second;
}

// The first value wins. For a control listed twice, BlockInput records true and disables it; the
// second visit reads false, which must not replace the true.
void Remember(std::vector<std::pair<int, bool>>& states, int id, bool value) {
    if (Recorded(states, id) == nullptr) states.emplace_back(id, value);
}

}  // namespace

void ScreenView::OnFinishedLoading(ScreenController* /*screenControllerSource*/) {
    screenCanvases_ = FirstOfEachObject<Engine::Canvas>(gameObject());
    ListControlsAndToggles();
}

// Both lists are replaced, not merged, so a registered control outside the view's hierarchy drops
// out and repeated entries collapse.
void ScreenView::ListControlsAndToggles() {
    controlInputs_ = FirstOfEachObject<ControlInput>(gameObject());
    toggles_ = FirstOfEachObject<Engine::Toggle>(gameObject());
}

void ScreenView::RecomputeRegisteredControlInputs() {
    ListControlsAndToggles();
}

// Does not check for controls already listed, so registering an object twice lists its controls
// twice. Toggles under the object are not picked up here; RecomputeRegisteredControlInputs finds
// them if the object sits in the view's hierarchy.
std::vector<ControlInput*> ScreenView::RegisterControlInput(Engine::GameObject* objectToRegister) {
    std::vector<ControlInput*> found;
    if (objectToRegister == nullptr) return found;
    objectToRegister->GetComponentsInChildren<ControlInput>(found, true);
    controlInputs_.insert(controlInputs_.end(), found.begin(), found.end());
    return found;
}

void ScreenView::UnregisterControlInput(Engine::GameObject* objectToUnregister) {
    if (objectToUnregister == nullptr) return;
    std::vector<ControlInput*> found;
    objectToUnregister->GetComponentsInChildren<ControlInput>(found, true);
    // Matches against the controls under the object now and removes every entry of each, repeated
    // ones included. A control that was moved out of the object since it was registered stays
    // listed.
    std::erase_if(controlInputs_, [&](const Engine::Ref<ControlInput>& listed) {
        return std::find(found.begin(), found.end(), listed.get()) != found.end();
    });
}

// Looks at the object itself, not its children, unlike RegisterControlInput. Null comes back for a
// null object or when no control could be added, and then nothing is listed.
ControlInput* ScreenView::RegisterAndCreateControlInput(Engine::GameObject* objectToRegister) {
    if (objectToRegister == nullptr) return nullptr;
    ControlInput* control = objectToRegister->GetComponent<ControlInput>();
    if (control == nullptr) control = objectToRegister->AddComponent<ControlInput>();
    if (control != nullptr) controlInputs_.emplace_back(control);
    return control;
}

void ScreenView::UnregisterAndDestroyControlInput(Engine::GameObject* objectToUnregister) {
    if (objectToUnregister == nullptr) return;
    ControlInput* control = objectToUnregister->GetComponent<ControlInput>();
    if (control == nullptr) return;
    // Unlist before destroying, so the list holds no entry for a control that is on its way out.
    std::erase_if(controlInputs_,
                  [control](const Engine::Ref<ControlInput>& listed) { return listed == control; });
    Engine::Destroy(control);
}

// Writes the flags without recording them. When called between BlockInput and RestoreBlockedInput,
// its effect on recorded items is overwritten by the restore.
void ScreenView::SetControlsInputActive(bool bState) {
    for (const auto& control : controlInputs_) {
        if (control) control->SetEnabled(bState);
    }
    for (const auto& toggle : toggles_) {
        if (toggle) toggle->SetInteractable(bState);
    }
}

// Calls do not nest: each one starts by forgetting the previous record. A second call before the
// restore would record the flags that the first had already switched off, and the restore would
// then leave those items off.
void ScreenView::BlockInput() {
    togglesState_.clear();
    controlInputsState_.clear();
    for (const auto& control : controlInputs_) {
        if (!control) continue;
        Remember(controlInputsState_, control->GetInstanceID(), control->Enabled());
        control->SetEnabled(false);
    }
    for (const auto& toggle : toggles_) {
        if (!toggle) continue;
        Remember(togglesState_, toggle->GetInstanceID(), toggle->interactable());
        toggle->SetInteractable(false);
    }
}

// Walks the current lists, not the records: an item listed since the block has no record and is
// switched on, and one unlisted meanwhile keeps the off state that BlockInput gave it.
void ScreenView::RestoreBlockedInput() {
    for (const auto& control : controlInputs_) {
        if (!control) continue;
        const bool* state = Recorded(controlInputsState_, control->GetInstanceID());
        control->SetEnabled(state == nullptr || *state);
    }
    for (const auto& toggle : toggles_) {
        if (!toggle) continue;
        const bool* state = Recorded(togglesState_, toggle->GetInstanceID());
        toggle->SetInteractable(state == nullptr || *state);
    }
    togglesState_.clear();
    controlInputsState_.clear();
}

// True means that a button was found and set, not that its state changed.
bool ScreenView::SetInteractableButton(Engine::GameObject* button, bool enable) {
    if (!Engine::IsAlive(button)) return false;
    auto* component = button->GetComponent<Engine::Button>();
    if (component == nullptr) return false;
    component->SetInteractable(enable);
    return true;
}

bool ScreenView::IsButtonInteractable(const Engine::GameObject* button) {
    if (!Engine::IsAlive(button)) return false;
    const auto* component = button->GetComponent<Engine::Button>();
    return component != nullptr && component->interactable();
}

}  // namespace TessaroPlatform::UI
