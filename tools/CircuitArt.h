#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/scenery/CircuitDressing.h"
#include "engine/render/RgbaImage.h"

namespace Game::Tools {

struct CircuitArtOptions {
    int Width = 960;  // of each of the two views
    int Height = 720;
    // Where the chase view looks from, percent of the road along the direction of travel; below 0 the start.
    float ChasePercent = -1.0f;
};

// A picture of one of the game's circuits as its scene builds it, drawn by the software backend: on the left
// the whole circuit from above, on the right the view from just behind and above the user's car (its lane,
// the driver's right) at the start or at the percentage asked for, with the look's fog. Nothing, with the
// reason in `error`, for a circuit the game does not name or one that cannot be built or dressed. `report`
// gets the dressing's triangle counts.
std::optional<Engine::RgbaImage> RenderCircuitArt(std::string_view circuit, const CircuitArtOptions& options,
                                                  std::string& error,
                                                  Content::DressingReport* report = nullptr);

}  // namespace Game::Tools
