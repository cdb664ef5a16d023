#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Color.h"

namespace Game::Content {

// Gives every fully transparent pixel next to a visible one the colour (not the alpha) of its visible
// neighbours, weighted by their alpha. A texture filtered with straight alpha then fades a shape's edge
// into its own colour instead of into black. Rows of `width` pixels, any order.
void BleedIntoClear(std::vector<Engine::Color32>& pixels, int width, int height);
// The same for a rectangle of a larger image: rows `stride` pixels apart from `pixels`.
void BleedIntoClear(Engine::Color32* pixels, int width, int height, std::size_t stride);

}  // namespace Game::Content
