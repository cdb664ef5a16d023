#pragma once

#include <cstdint>

#include "engine/core/LayerMask.h"

namespace Game::Content {

// The layers of the game's scenes, fixed here so that builders, cameras and ray tests agree on them.

// Everything without a layer of its own: the ground, the scenery, the cars.
inline constexpr int kDefaultLayer = 0;
// The circuit's road surface and its mesh collider, alone on its layer so that a ray looking for the road
// meets nothing else.
inline constexpr int kRoadLayer = 8;
// The pattern lanes and their tokens: the cursor's and the judgement's rays look at this layer alone, so
// nothing else may be on it; the race manager's pattern mask is kPatternLayerMask.
inline constexpr int kPatternLayer = 9;
inline constexpr std::uint32_t kPatternLayerMask = Engine::LayerMask::Of(kPatternLayer);

}  // namespace Game::Content
