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

namespace TessaroPlatform::UI {

// The sound action of a control event; the button-sound bindings decide what each value plays.
enum class ButtonActionId {
    None = 0,
    Button = 1,
    ButtonBack = 2,
    ButtonChangeScreen = 3,
    ButtonEnterVs = 4,
    ButtonSelection = 5,
    ButtonBuy = 6,
    ButtonStartRace = 7,
};

class IControlInput;

// Handler shapes of the control events: the control and the toolkit's event record.
using OnBeginDragDelegate = std::function<void(IControlInput*, Engine::PointerEventData&)>;
using OnDragDelegate = OnBeginDragDelegate;
using OnEndDragDelegate = OnBeginDragDelegate;
using OnDropDelegate = OnBeginDragDelegate;
using OnInputDownDelegate = OnBeginDragDelegate;
using OnInputUpDelegate = OnBeginDragDelegate;
using OnInputClickDelegate = OnBeginDragDelegate;
using OnInputTapAndHoldDelegate = OnBeginDragDelegate;
using OnInputEnterDelegate = OnBeginDragDelegate;
using OnInputExitDelegate = OnBeginDragDelegate;
using OnUpdateSelectedDelegate = std::function<void(IControlInput*, Engine::BaseEventData&)>;
using OnSubmitDelegate = OnUpdateSelectedDelegate;

// The events themselves (add and remove through Engine::Event).
using ControlPointerEvent = Engine::Event<IControlInput*, Engine::PointerEventData&>;
using ControlBaseEvent = Engine::Event<IControlInput*, Engine::BaseEventData&>;

// What screens and the tutorial see of a clickable control.
class IControlInput {
  public:
    virtual ~IControlInput() = default;

    virtual ControlPointerEvent& OnBeginDragEvent() = 0;
    virtual ControlPointerEvent& OnDragEvent() = 0;
    virtual ControlPointerEvent& OnEndDragEvent() = 0;
    virtual ControlPointerEvent& OnDropEvent() = 0;
    virtual ControlPointerEvent& OnInputDownEvent() = 0;
    virtual ControlPointerEvent& OnInputUpEvent() = 0;
    virtual ControlPointerEvent& OnInputClickEvent() = 0;
    virtual ControlPointerEvent& OnInputTapAndHoldEvent() = 0;
    virtual ControlPointerEvent& OnInputEnterEvent() = 0;
    virtual ControlPointerEvent& OnInputExitEvent() = 0;
    virtual ControlBaseEvent& OnUpdateSelectedEvent() = 0;
    virtual ControlBaseEvent& OnSubmitEvent() = 0;

    // The component's enabled flag; setting it also sets the interactable flag of a selectable on the same
    // object, so a disabled button looks disabled.
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual Engine::GameObject* gameObject() const = 0;
    // A free value for the screens (empty by default).
    virtual const std::any& Tag() const = 0;
    virtual void SetTag(std::any tag) = 0;
    virtual float TapAndHoldDuration() const = 0;
    virtual void SetTapAndHoldDuration(float seconds) = 0;
    virtual bool IsDragging() const = 0;
    virtual ButtonActionId ActionOnDown() const = 0;
    virtual void SetActionOnDown(ButtonActionId id) = 0;
    virtual ButtonActionId ActionOnUp() const = 0;
    virtual void SetActionOnUp(ButtonActionId id) = 0;
    virtual ButtonActionId ActionOnClick() const = 0;
    virtual void SetActionOnClick(ButtonActionId id) = 0;
};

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

// A graphic that draws nothing but still takes part in hit tests: the invisible hit area of a control.
class NonDrawingGraphic : public Engine::Graphic {
  public:
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}
    void OnPopulateMesh(Engine::UIMesh& mesh) const override { mesh.Clear(); }

  protected:
    void Awake() override;
};

}  // namespace TessaroPlatform::UI
