#pragma once

#include <cstdint>
#include <vector>

#include "content/circuits/CircuitData.h"
#include "content/scenery/MeshBuilder.h"
#include "content/scenery/RoadPath.h"
#include "content/scenery/SceneryStyle.h"
#include "content/scenery/Terrain.h"

namespace Game::Content {

// Lays a style's scenery along the road by its rules, each rule from its own seeded stream. A model is
// kept only where all of it stays clear of every stretch of the road (kSceneryClearance, or
// kOverheadClearance for what rises above kOverheadHeight), where it overlaps no model laid before it nor a
// reserved patch, and where the ground under it is dry. Models go into one mesh per kChunkLength metres of
// road, so that a camera culls what lies far behind or ahead.
class SceneryPlacer {
  public:
    static constexpr float kChunkLength = 250.0f;

    SceneryPlacer(const RoadPath& road, const Terrain& terrain, const CircuitRoadside& roadside);

    // Keeps a round patch of ground free of scenery.
    void Reserve(float x, float z, float radius);
    // Lays a rule's models into `chunks` (grown as needed) and returns how many it laid.
    int Place(const PropRule& rule, std::size_t ruleIndex, std::vector<MeshBuilder>& chunks);

    // Whether every point of the model, and of its long edges, keeps its clearance from the road.
    bool ClearOfRoad(const MeshBuilder& model) const;

  private:
    struct Patch {
        float x;
        float z;
        float radius;
    };
    std::size_t Cell(int x, int z) const {
        return static_cast<std::size_t>(z) * static_cast<std::size_t>(cellsX_) + static_cast<std::size_t>(x);
    }
    // Calls f(cell) for every cell a round patch touches.
    template <typename F>
    void ForEachCell(float x, float z, float radius, F&& f) const;
    bool Free(float x, float z, float radius) const;
    void Occupy(float x, float z, float radius);
    // The lowest ground under a round footprint, or nothing when any of it lies under water.
    bool Footing(float x, float z, float radius, float& height) const;

    const RoadPath& road_;
    const Terrain& terrain_;
    CircuitRoadside roadside_;
    // The patches taken, by square cells of the ground (a patch is listed in every cell it touches).
    float cellSize_ = 40.0f;
    float originX_ = 0.0f;
    float originZ_ = 0.0f;
    int cellsX_ = 0;
    int cellsZ_ = 0;
    std::vector<std::vector<Patch>> cells_;
};

}  // namespace Game::Content
