/*
 * Keeps the list of member toggles and turns the others off when one goes on. Toggles add and
 * remove themselves through Register and Unregister.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Toggle.h"

namespace Engine {

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff() {
    const bool saved = allowSwitchOff_;
    // Lifted for the loop, since Toggle::Set would otherwise refuse to turn off the last one on.
    allowSwitchOff_ = true;
    const std::vector<Ref<Toggle>> toggles(toggles_.begin(), toggles_.end());
    for (const Ref<Toggle>& t : toggles) {
        if (t) t->SetIsOn(false);
    }
    allowSwitchOff_ = saved;
}

void ToggleGroup::Register(Toggle* t) {
    // Registering the same toggle twice keeps one entry.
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
            // Written directly instead of through Set, so the group's switch-off rule is not
            // consulted for the toggles being replaced.
            t->isOn_ = false;
            t->UpdateGraphic();
            t->onValueChanged.Raise(false);
        }
    }
}

}  // namespace Engine
