#pragma once

#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/RgbaImage.h"

namespace Game::Content {

// A picture of parts of an atlas for people to look at: the `regions` (atlas pixels, origin bottom left:
// the whole atlas, one sprite's rectangle, or an animation's frames) side by side from left to right, 4
// pixels apart, magnified `scale` times without smoothing and laid over an opaque backdrop: a plain colour
// or, without one, a grey checkerboard that shows what is see-through.
struct AtlasPreview {
    static Engine::RgbaImage Make(const Engine::RgbaImage& atlas, const std::vector<Engine::Rect>& regions,
                                  int scale, std::optional<Engine::Color> backdrop);
};

}  // namespace Game::Content
