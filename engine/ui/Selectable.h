#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

class Graphic;
class ToggleGroup;

// State colours a selectable puts on its target graphic's tint.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
    float colorMultiplier = 1.0f;
};

// A control the user can press. It tracks hover, press and selection from the pointer events it receives
// (while active and enabled; a press on an interactable one selects it) and, with the ColorTint transition,
// tints its target graphic (the graphic on its own object unless set) with the colour of its state at once
// (no fade). Interactable means its own flag and every enclosing canvas group's.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    enum class Transition { None = 0, ColorTint = 1 };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Its own flag set and no enclosing canvas group that is not interactable (activity is `IsActive`).
    bool IsInteractable() const;
    bool IsActive() const { return isActiveAndEnabled(); }

    Transition transition() const { return transition_; }
    void SetTransition(Transition t);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c);
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g);

    SelectionState currentSelectionState() const;
    // Selects this object in the current event system.
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Applies the state colour now.
    void RefreshTransition();

  private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
};

// A selectable that raises `onClick` when clicked (or submitted) while active and interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
};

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
