#pragma once

#include "content/scenery/MeshBuilder.h"
#include "content/scenery/RoadPath.h"
#include "content/scenery/SceneryStyle.h"

namespace Game::Content {

// The gates over the road, each standing across one row on two pillars beyond the barriers, everything over
// the lanes above kOverheadHeight.
//
// The start gantry: a beam carrying a panel and a row of start lights, facing the cars on the grid behind it.
void BuildStartGantry(const RoadRow& row, const GateLook& look, MeshBuilder& out);
// The finish banner: a chequered banner on two posts, seen from both sides.
void BuildFinishBanner(const RoadRow& row, const GateLook& look, MeshBuilder& out);

// How far from the centre line the gates' pillars stand, and their half width.
inline constexpr float kGatePillarOffset = 10.6f;
inline constexpr float kGatePillarHalfWidth = 0.4f;

}  // namespace Game::Content
