#pragma once

#include <vector>

#include "content/circuits/CircuitData.h"
#include "game/race/CircuitBehaviour.h"

namespace Game::Content {

// A kerb along one edge of the road: from..to metres along the direction of travel, on the driver's left
// (side +1) or right (side -1).
struct KerbSpan {
    float From = 0.0f;
    float To = 0.0f;
    float Side = 1.0f;
};

// What is painted on the road and beside it, in metres along the direction of travel.
struct RoadMarks {
    float Start = 0.0f;   // a line across the road where the cars start
    float Finish = 0.0f;  // a chequered band across it from here, where the finish box begins
    std::vector<KerbSpan> Kerbs;

    // The marks of a circuit: its start and finish, and kerbs in each turn where the road really bends: along
    // the inside of the bend all through it, and along the outside from the apex on, where a car drifting out
    // runs wide.
    static RoadMarks Of(const Race::CircuitBehaviour& circuit, const CircuitData& data);

    // The distances where the road's rows must fall so that every mark begins and ends on one: the ends of
    // the centre line's dashes, the kerbs' blocks, the start line and the finish band.
    std::vector<float> Breaks(float length) const;
};

}  // namespace Game::Content
