#pragma once

#include <cstdint>
#include <vector>

#include "content/circuits/CircuitData.h"
#include "content/scenery/MeshBuilder.h"
#include "content/scenery/RoadPath.h"
#include "content/scenery/SceneryStyle.h"

namespace Game::Content {

// The ground around a circuit: a grid of heights over the road's extent and a margin beyond it, each cell two
// triangles. Beside the road it lies just under the road's height; away from it it rises or falls by the
// style's terrain rules, roughened by seeded noise. Wherever the road, its verges and its barriers' feet
// pass over it, it keeps at least kGroundClearance below them: grid points under the road are pressed down,
// and so are the triangles under any point of the road that still lies too low.
class Terrain {
  public:
    Terrain(const RoadPath& road, const TerrainLook& look, const CircuitRoadside& roadside,
            Engine::Color32 groundColor, std::uint64_t seed);

    // The ground's height at (x, z) on its triangles; outside the grid, the nearest edge's.
    float HeightAt(float x, float z) const;
    // Water covers what lies below WaterLevel (absolute metres), when the style has water.
    bool HasWater() const { return hasWater_; }
    float WaterLevel() const { return waterLevel_; }

    // The ground's triangles, flat-shaded, coloured by height; the water's surface over the whole grid.
    void Build(MeshBuilder& ground) const;
    void BuildWater(MeshBuilder& water) const;

  private:
    // The grid point (x, z) in the point lists.
    std::size_t Index(int x, int z) const {
        return static_cast<std::size_t>(z) * static_cast<std::size_t>(countX_ + 1) +
               static_cast<std::size_t>(x);
    }
    float& H(int x, int z) { return heights_[Index(x, z)]; }
    float H(int x, int z) const { return heights_[Index(x, z)]; }
    Engine::Vector3 Point(int x, int z) const;
    // Whether cell (x, z) is split from its (0, 0) corner to its (1, 1) corner.
    static bool MainDiagonal(int x, int z) { return ((x + z) & 1) == 0; }
    // The cell and its triangle under (x, z), with the weights of that triangle's corners.
    void Locate(float x, float z, int corners[3][2], float weights[3]) const;
    void Shape(const RoadPath& road, std::uint64_t seed);
    // Keeps, at every grid point within `reach` of the piece of centre line from one row to another, the
    // nearer of that piece and what the point held.
    void Splat(const RoadRow& from, const RoadRow& to, float reach);
    void PressUnderRoad(const RoadPath& road);

    TerrainLook look_;
    float scale_ = 1.0f;
    Engine::Color32 ground_;
    Engine::Color32 high_;
    Engine::Color32 snow_;
    Engine::Color32 water_;
    bool hasSnow_ = false;
    bool hasWater_ = false;
    float waterLevel_ = 0.0f;
    std::uint64_t seed_ = 0;
    float originX_ = 0.0f;
    float originZ_ = 0.0f;
    int countX_ = 0;  // cells across x
    int countZ_ = 0;
    std::vector<float> heights_;  // (countX_ + 1) x (countZ_ + 1) grid points, row by row along z
    std::vector<float> relief_;   // each point's height above the road near it, for the colours
    // Each point's nearest point of the road's centre line, seen from above, while it is shaped.
    struct Near {
        float distance2;
        float height;
        float along;
    };
    std::vector<Near> nearest_;
};

}  // namespace Game::Content
