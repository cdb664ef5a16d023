#pragma once

#include "content/scenery/MeshBuilder.h"
#include "content/scenery/RoadPath.h"
#include "content/scenery/SceneryStyle.h"

namespace Game::Content {

// A barrier along each edge of the road, its inner face at the verge's outer edge, in blocks of two
// colours: a wall (face, top and back, its back reaching kBarrierFooting below the road to meet lower
// ground), or a rail (face, top and back) on posts reaching as far down. It follows the road's banking.
void BuildRoadBarriers(const RoadPath& road, const BarrierLook& look, MeshBuilder& out);

}  // namespace Game::Content
