#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class GameObject;

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// One pointer (the mouse or a touch) and the state of its current press.
class PointerEventData : public BaseEventData {
  public:
    using BaseEventData::BaseEventData;

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;       // screen pixels, origin bottom left
    Vector2 delta;          // since the previous event of this pointer
    Vector2 pressPosition;  // where the current press began
    Vector2 scrollDelta;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last press

    Ref<GameObject> pointerEnter;     // the object the pointer is over (the hit object)
    Ref<GameObject> pointerPress;     // the object that took the press (handler of press or click)
    Ref<GameObject> rawPointerPress;  // the object hit by the press
    Ref<GameObject> lastPress;        // the previous press's object (click counting)
    Ref<GameObject> pointerDrag;      // the drag handler found at the press
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // Objects that received enter and not yet exit, the hit object first, then up the hierarchy.
    std::vector<Ref<GameObject>> hovered;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
};

}  // namespace Engine
