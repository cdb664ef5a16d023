#pragma once

#include <cstdint>

#include "engine/core/LayerMask.h"

namespace Game::Content {

// The layer of the pattern lanes and their nitro tokens, the only things the judgement's rays test: the
// race manager's pattern mask is kPatternLayerMask.
inline constexpr int kPatternLayer = 8;
inline constexpr std::uint32_t kPatternLayerMask = Engine::LayerMask::Of(kPatternLayer);

}  // namespace Game::Content
