#pragma once

#include <string>

#include "content/circuits/CircuitData.h"
#include "engine/core/Transform.h"
#include "game/race/CircuitBehaviour.h"

namespace Game::Content {

// Builds a circuit's objects from its data: the circuit object with its `CircuitBehaviour`, the spline shape
// of its centre line, its race camera, and one object per turn with the turn's zones, each a box laid along
// the road (see CircuitGeometry.h):
//
//   <Name>            CircuitBehaviour
//     Shape           SplineShape (the centre line, in the circuit object's space)
//     RaceCamera      Camera, RaceCameraBehaviour
//     Turn01          TurnBehaviour
//       Begin         BoxCollider from Begin, kBeginZoneDepth deep
//       End           BoxCollider from End, kEndZoneDepth deep
//       Slow01 ...    BoxColliders covering each slow stretch
//       NoDrift01 ... BoxColliders covering each no-drift stretch
//
// Each box is centred on the road at the middle of its stretch and turned with the road there, so it holds
// both lanes and the braking probes wherever the road runs.
class CircuitBuilder {
  public:
    // The circuit under `parent` (the active scene's root when null), or null with the reason in `error` and
    // nothing built. Refused beyond what CircuitData::Read refuses: a road the spline cannot make (see
    // Engine::Spline::Build; a loop's spline is closed), a turn shorter than its start
    // zone, zones that overlap each other (a turn's exit zone and the next turn's start zone, across the seam
    // of a loop too) or the finish zone, zones past the end of an open road, and stretches shorter than
    // kMinStretchLength.
    static Race::CircuitBehaviour* Build(const CircuitData& data, Engine::Transform* parent,
                                         std::string& error);
};

}  // namespace Game::Content
