#pragma once

#include <any>
#include <functional>

#include "engine/core/Event.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {
class GameObject;
}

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

}  // namespace TessaroPlatform::UI
