#pragma once

#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

namespace TessaroPlatform::Utils {

// Colour alpha setters.
class UI {
  public:
    // The graphic keeps its red, green and blue and takes the alpha. Nothing happens for null.
    static void SetAlpha(Engine::Graphic* graphic, float alpha) {
        if (graphic != nullptr) graphic->SetColor(graphic->color().WithAlpha(alpha));
    }
    static Engine::Color SetAlpha(const Engine::Color& color, float alpha) { return color.WithAlpha(alpha); }
};

}  // namespace TessaroPlatform::Utils
