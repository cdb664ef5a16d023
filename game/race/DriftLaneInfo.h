#pragma once

namespace Game::Race {

// One section of a pattern lane: a pair of lane vertices across the lane at one track position. Positions are
// metres along the circuit; a lane runs from driftTrackPosStart to driftTrackPosEnd.
struct DriftLaneInfo {
    float segmentTrackPosition = 0.0f;
    int driftIndex = 0;   // the lane's index, 0 for the first lane laid
    float driftT = 0.0f;  // (section position - lane start) / lane length: 0 at the lane's first section
    float driftTrackPosStart = 0.0f;
    float driftTrackPosEnd = 0.0f;
};

}  // namespace Game::Race
