#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Graphic;
class ToggleGroup;

// An on/off selectable: a click (or submit) while active and interactable flips `isOn`. In a group, a toggle
// turned on turns the group's others off, and one cannot be turned off unless the group allows none on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    // The check mark shown while on, may be null: its tint alpha is 1 while on and 0 while off.
    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* g);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

  protected:
    void OnDestroy() override;

  private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void InternalToggle();
    void UpdateGraphic();
    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

}  // namespace Engine
