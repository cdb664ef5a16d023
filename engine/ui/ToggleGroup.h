#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class Toggle;

// The toggles of one choice: one turned on turns the others off; unless `allowSwitchOff`, the last one on
// stays on.
class ToggleGroup : public Behaviour {
  public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool v) { allowSwitchOff_ = v; }
    bool AnyTogglesOn() const;
    void SetAllTogglesOff();
    const std::vector<Toggle*>& toggles() const { return toggles_; }

  private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyToggleOn(Toggle* t);
    bool allowSwitchOff_ = false;
    std::vector<Toggle*> toggles_;
};

}  // namespace Engine
