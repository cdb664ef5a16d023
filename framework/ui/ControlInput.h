#pragma once

#include <any>
#include <functional>
#include <optional>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/IControlInput.h"
#include "framework/ui/NonDrawingGraphic.h"

namespace TessaroPlatform::UI {

// The clickable control of every screen. It turns the toolkit's events into its own (after the trigger
// entries of the base have run), raises the global press, release and click events first, tracks a drag,
// fires a tap-and-hold event after a press held long enough (game time), and can forward drags and scrolling
// to a scroll view so that a control inside a list does not block the list.
class ControlInput : public Engine::EventTrigger, public IControlInput {
  public:
    // Shared by every control; they belong to the current run (each world starts with none attached).
    static ControlPointerEvent& OnGlobalInputDown();
    static ControlPointerEvent& OnGlobalInputUp();
    static ControlPointerEvent& OnGlobalInputClick();

    ControlPointerEvent& OnBeginDragEvent() override { return onBeginDrag_; }
    ControlPointerEvent& OnDragEvent() override { return onDrag_; }
    ControlPointerEvent& OnEndDragEvent() override { return onEndDrag_; }
    ControlPointerEvent& OnDropEvent() override { return onDrop_; }
    ControlPointerEvent& OnInputDownEvent() override { return onInputDown_; }
    ControlPointerEvent& OnInputUpEvent() override { return onInputUp_; }
    ControlPointerEvent& OnInputClickEvent() override { return onInputClick_; }
    ControlPointerEvent& OnInputTapAndHoldEvent() override { return onInputTapAndHold_; }
    ControlPointerEvent& OnInputEnterEvent() override { return onInputEnter_; }
    ControlPointerEvent& OnInputExitEvent() override { return onInputExit_; }
    ControlBaseEvent& OnUpdateSelectedEvent() override { return onUpdateSelected_; }
    ControlBaseEvent& OnSubmitEvent() override { return onSubmit_; }

    bool Enabled() const override { return enabled(); }
    void SetEnabled(bool value) override;
    Engine::GameObject* gameObject() const override { return Component::gameObject(); }
    const std::any& Tag() const override { return tag_; }
    void SetTag(std::any tag) override { tag_ = std::move(tag); }
    float TapAndHoldDuration() const override { return tapAndHoldDuration_; }
    void SetTapAndHoldDuration(float seconds) override { tapAndHoldDuration_ = seconds; }
    bool IsDragging() const override { return isDragging_; }
    ButtonActionId ActionOnDown() const override { return actionOnDown_; }
    void SetActionOnDown(ButtonActionId id) override { actionOnDown_ = id; }
    ButtonActionId ActionOnUp() const override { return actionOnUp_; }
    void SetActionOnUp(ButtonActionId id) override { actionOnUp_ = id; }
    ButtonActionId ActionOnClick() const override { return actionOnClick_; }
    void SetActionOnClick(ButtonActionId id) override { actionOnClick_ = id; }

    // The scroll view that receives this control's drag and scroll events (may be null).
    Engine::ScrollRect* ScrollRect() const { return scrollRect_.get(); }
    void SetScrollRect(Engine::ScrollRect* scrollRect) { scrollRect_ = scrollRect; }

    // True while a press is held and its tap-and-hold event has not fired yet.
    bool IsTapAndHoldArmed() const { return isTapAndHold_; }

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    void OnDrop(Engine::PointerEventData& eventData) override;
    void OnPointerEnter(Engine::PointerEventData& eventData) override;
    void OnPointerExit(Engine::PointerEventData& eventData) override;
    void OnUpdateSelected(Engine::BaseEventData& eventData) override;
    void OnSubmit(Engine::BaseEventData& eventData) override;
    void OnScroll(Engine::PointerEventData& eventData) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void DisarmHold();

    ControlPointerEvent onBeginDrag_;
    ControlPointerEvent onDrag_;
    ControlPointerEvent onEndDrag_;
    ControlPointerEvent onDrop_;
    ControlPointerEvent onInputDown_;
    ControlPointerEvent onInputUp_;
    ControlPointerEvent onInputClick_;
    ControlPointerEvent onInputTapAndHold_;
    ControlPointerEvent onInputEnter_;
    ControlPointerEvent onInputExit_;
    ControlBaseEvent onUpdateSelected_;
    ControlBaseEvent onSubmit_;

    float tapAndHoldDuration_ = 1.0f;
    std::any tag_;
    ButtonActionId actionOnDown_ = ButtonActionId::None;
    ButtonActionId actionOnClick_ = ButtonActionId::None;
    ButtonActionId actionOnUp_ = ButtonActionId::None;
    Engine::Ref<Engine::ScrollRect> scrollRect_;
    Engine::Ref<Engine::Selectable> selectable_;

    float stationaryTime_ = 0.0f;
    bool isTapAndHold_ = false;
    // A copy of the held press's record: the event system's own record may be gone by the time it fires.
    std::optional<Engine::PointerEventData> tapAndHoldEventData_;
    bool isDragging_ = false;
};

}  // namespace TessaroPlatform::UI
