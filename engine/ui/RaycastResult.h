#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Engine {

class Canvas;
class GameObject;
class Graphic;

// One hit of the hit test.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    std::int32_t sortingOrder = 0;  // render order of the canvas that sorts the hit
    int depth = 0;                  // draw index inside that canvas (higher is on top)
    Vector2 screenPosition;
    bool isValid() const { return gameObject.get() != nullptr; }
};

}  // namespace Engine
