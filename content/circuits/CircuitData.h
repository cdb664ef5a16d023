#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/spline/SplinePoint.h"

namespace Game::Content {

// A circuit as its data file under data/circuits/ describes it. The field names are the file's keys.
// Positions along the road are percentages of its length in the direction of travel, as the race's start and
// finish are.

// The kind of scenery laid along the road.
enum class SceneryTheme { Harbour, Canyon, City, Mountain, Airfield };

// A stretch of road, From and To in percent (From < To).
struct CircuitStretch {
    float From = 0.0f;
    float To = 0.0f;
};

// One turn: the front point of a car enters its start zone at Begin and its exit zone at End. Drift angles
// are positive degrees: the race takes the side from the bend.
struct CircuitTurn {
    float Begin = 0.0f;
    float End = 0.0f;
    float ReferenceSpeedKmh = 0.0f;
    float SlowReferenceSpeedKmh = 0.0f;
    float ReferenceDriftAngle = 0.0f;
    float SlowReferenceDriftAngle = 0.0f;
    // Within Begin..End; either may be empty.
    std::vector<CircuitStretch> SlowStretches;
    std::vector<CircuitStretch> NoDriftStretches;
};

// A direction in the world frame; it need not be of unit length.
struct CircuitDirection {
    float X = 0.0f;
    float Y = -1.0f;
    float Z = 0.0f;
};

// How the place looks, for the sky, the light and the scenery. Colours are "#RRGGBB" texts.
struct CircuitLook {
    std::string SkyTop;
    std::string SkyHorizon;
    CircuitDirection LightDirection;  // where the light shines towards
    std::string LightColor;
    float LightIntensity = 1.0f;
    std::string AmbientColor;
    std::string GroundColor;
    std::string FogColor;
    float FogDistance = 0.0f;  // metres to full fog; 0 for none
    SceneryTheme Scenery = SceneryTheme::Harbour;
};

// How the circuit's scenery differs from its theme's (data/scenery/<Theme>.json).
struct CircuitRoadside {
    int Seed = 1;                // another seed lays the same rules out anew
    float Density = 1.0f;        // scales how much scenery every rule lays: 0 for none, up to 4
    float TerrainHeight = 1.0f;  // scales the ground's rise and roughness, 0 (flat) to 4
};

struct CircuitData {
    std::string Name;
    bool Loop = false;  // a closed road: its spline is closed and fractions wrap round
    bool Reverse = false;
    float StartPercentage = 0.0f;
    float FinishPercentage = 100.0f;
    std::vector<Engine::SplinePoint> Points;  // the road's centre line, metres
    std::vector<CircuitTurn> Turns;           // in driving order
    CircuitLook Look;
    CircuitRoadside Roadside;

    // The circuit in a data file's text, or nothing with the reason in `error`: the text must map onto the
    // record, and everything that can be judged without measuring the road must hold (a name, percentages
    // within 0..100 with the start before the finish, turns in driving order with their stretches inside
    // them, speeds above 0, drift angles from 0 to 90, the colours readable, the roadside's scales within
    // their ranges). The road's own geometry is
    // judged when the circuit is built.
    static std::optional<CircuitData> Read(std::string_view json, std::string& error);
};

// "#RRGGBB" (either case) as an opaque colour; nothing for any other text.
std::optional<Engine::Color> ParseHexColor(std::string_view text);

}  // namespace Game::Content
