/*
 * Extends the base UI event with a move, held as a vector and as a direction that starts at None.
 */
#pragma once

#include "engine/math/Vector.h"
#include "engine/ui/BaseEventData.h"

namespace Engine {

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
  public:
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace Engine
