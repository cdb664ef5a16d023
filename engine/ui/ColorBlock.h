#pragma once

#include "engine/math/Color.h"

namespace Engine {

// State colours a selectable puts on its target graphic's tint.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5f};
    float colorMultiplier = 1.0f;
};

}  // namespace Engine
