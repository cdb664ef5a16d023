#pragma once

namespace Game::Content {

// The numbers the circuits' zones are built from, and that the cars and the race must match for the zones to
// catch them. Heights are above the road surface unless said otherwise.

// The race drives the user at -kLaneOffset and the opponent at +kLaneOffset metres from the centre line.
inline constexpr float kLaneOffset = 3.0f;
inline constexpr float kRoadWidth = 12.0f;

// Every car template's front point, the point the race tests against the zones: a direct child of the car's
// root (not under the pivots that the drift turns), on the car's centre line, kCarFrontPointHeight above the
// root and kCarFrontPointForward ahead of it. The race rides the root SafeYFromGround above the road.
inline constexpr float kCarFrontPointHeight = 0.5f;
inline constexpr float kCarFrontPointForward = 2.0f;

// Every zone spans the road from edge to edge and from below its surface to above the cars' front points and
// the braking probes, whatever the road's banking within reason.
inline constexpr float kZoneWidth = kRoadWidth;
inline constexpr float kZoneBottom = -1.0f;
inline constexpr float kZoneTop = 3.0f;

// Depths along the road. Each is more than a car covers in one fixed step at the top speed of any car, so no
// car steps over a zone; the begin zone is deeper still, so that the farthest braking probe, which runs ahead
// by that step plus the growth of the braking distance in it, cannot step over it either.
inline constexpr float kBeginZoneDepth = 8.0f;
inline constexpr float kEndZoneDepth = 4.0f;
inline constexpr float kFinishZoneDepth = 4.0f;
// A slow or no-drift stretch is laid as boxes of at most this length, overlapping by kStretchBoxOverlap where
// they meet so that a bend opens no gap between them; a stretch is at least kMinStretchLength long.
inline constexpr float kStretchBoxLength = 6.0f;
inline constexpr float kStretchBoxOverlap = 1.0f;
inline constexpr float kMinStretchLength = 4.0f;

}  // namespace Game::Content
