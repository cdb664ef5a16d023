#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

class Graphic;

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

}  // namespace Engine
