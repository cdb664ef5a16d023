#pragma once

#include <cstddef>
#include <string>

#include "content/circuits/CircuitData.h"
#include "content/scenery/SceneryStyle.h"
#include "game/race/CircuitBehaviour.h"

namespace Game::Content {

// What a circuit's dressing holds, in triangles per part.
struct DressingReport {
    std::size_t Road = 0;
    std::size_t Barriers = 0;
    std::size_t Ground = 0;
    std::size_t Scenery = 0;
    std::size_t Gates = 0;
    int Models = 0;

    std::size_t Total() const { return Road + Barriers + Ground + Scenery + Gates; }
};

// Dresses a built circuit as its data and its theme's style say, all made by code from them, the same every
// time for the same data. Under the circuit's object:
//
//   Road           the ribbon with its lanes, lines, kerbs and verges (RoadSurface.h), with a mesh collider,
//                  alone on kRoadLayer
//   Barriers       along both edges (RoadBarriers.h)
//   Ground         the terrain around it (Terrain.h), and Water where the style has water
//   Scenery        Scenery01, Scenery02...: the models its rules lay, one mesh per stretch of road
//   StartGantry    just ahead of the start, facing the cars on the grid
//   FinishBanner   over the finish (on a loop, where the last lap ends)
//   Sun            the look's directional light, shining along its direction
//   Atmosphere     the look's ambient colour and sky (CircuitAtmosphere); the race camera clears to the sky
//
// Every part but the road is on kDefaultLayer. Lit parts use one shared "Lit/Directional" material and
// glowing ones one shared "Unlit/VertexColor" material.
class CircuitDressing {
  public:
    // False, with the reason in `error` and nothing built, when the circuit has no road to dress.
    static bool Build(const CircuitData& data, const SceneryStyle& style, Race::CircuitBehaviour& circuit,
                      std::string& error, DressingReport* report = nullptr);
};

}  // namespace Game::Content
