#pragma once

#include "content/circuits/CircuitGeometry.h"

namespace Game::Content {

// The road's cross-section, in metres from the centre line along the road's side axis (the same on either
// side), and the space kept free around it. Heights are along the road's up axis, from its surface.

inline constexpr float kRoadHalfWidth = 0.5f * kRoadWidth;
// A dashed centre line between the two lanes, and a solid line near each edge.
inline constexpr float kCentreLineHalfWidth = 0.1f;
inline constexpr float kCentreDashLength = 3.0f;
inline constexpr float kCentreDashGap = 6.0f;
inline constexpr float kEdgeLineInner = 5.4f;
inline constexpr float kEdgeLineOuter = 5.6f;
// A line across the road where the cars start, and a band of two rows of chequers where they finish.
inline constexpr float kStartLineDepth = 0.6f;
inline constexpr float kChequerSize = 0.8f;
// Beyond the edge: in the bends a kerb of alternating blocks, then a verge falling gently to the barrier.
inline constexpr float kKerbOuter = 7.2f;
inline constexpr float kKerbBlockLength = 2.0f;
inline constexpr float kVergeOuter = 9.0f;
inline constexpr float kVergeDrop = 0.15f;
// The barriers' inner face stands at the verge's outer edge; their footing reaches this far below the road,
// so that they meet the ground wherever it lies lower.
inline constexpr float kBarrierFooting = 3.0f;
// The ground keeps at least this far below the road and its verges.
inline constexpr float kGroundClearance = 0.3f;

// The drive corridor: where the cars of both lanes go, drifting included, and the chase camera behind them.
// Nothing but the road's surface enters it.
inline constexpr float kDriveCorridorHalfWidth = kLaneOffset + 2.5f;
inline constexpr float kDriveCorridorHeight = 5.0f;

// How near the centre line of any stretch of the road scenery may stand: what reaches up into the corridor's
// height stays beyond the barriers; what stands higher (a lamp's head, a gantry's beam) may lean over the
// verge but not over the lanes.
inline constexpr float kSceneryClearance = 10.0f;
inline constexpr float kOverheadClearance = kDriveCorridorHalfWidth + 1.0f;
inline constexpr float kOverheadHeight = kDriveCorridorHeight + 1.0f;

}  // namespace Game::Content
