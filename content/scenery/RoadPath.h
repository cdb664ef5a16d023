#pragma once

#include <vector>

#include "engine/math/Vector.h"
#include "game/race/CircuitBehaviour.h"

namespace Game::Content {

// One cross-section of the road: where it runs, and its axes as the race places the cars on it.
struct RoadRow {
    float distance = 0.0f;  // metres along the direction of travel
    Engine::Vector3 centre;
    // The circuit's side axis, to the driver's left, with the length the race offsets the lanes by (on a
    // slope a little under 1), and the up axis it lifts them by; both turned by the road's twist.
    Engine::Vector3 side;
    Engine::Vector3 up;
    Engine::Vector3 forward;  // unit, the direction of travel

    // The point `across` metres to the driver's left of the centre line (right for negative values) and
    // `height` above the surface: the same point the race's pose gives for these offsets.
    Engine::Vector3 At(float across, float height = 0.0f) const {
        return centre + side * across + up * height;
    }
    Engine::Vector3 Normal() const { return up.normalized(); }
};

// The nearest point of the road's centre line, seen from above.
struct RoadProximity {
    float distance = 0.0f;  // metres, across the ground (x and z)
    float height = 0.0f;    // the centre line's height there
    float along = 0.0f;     // metres along the direction of travel
};

// The road of a circuit as cross-sections along the direction of travel, from 0 to the road's length, closer
// where it bends, banks or dips, so that straight pieces between them stay within a few centimetres of the
// curve and within a degree of its tilt; on a loop the last row is the first one again. Rows also fall on
// every distance asked for (where markings, kerbs and lines begin and end). It answers, fast, how near any
// point of the ground is to the road.
class RoadPath {
  public:
    // The sagitta allowed between rows, and the shortest and longest section.
    static constexpr float kTolerance = 0.04f;
    static constexpr float kMinSection = 0.5f;
    static constexpr float kMaxSection = 12.0f;
    static const float kMaxTurn;  // the cosine of the most the up axis may turn between rows

    RoadPath(const Race::CircuitBehaviour& circuit, std::vector<float> breaks);

    float Length() const { return length_; }
    bool IsLoop() const { return loop_; }
    const std::vector<RoadRow>& Rows() const { return rows_; }
    // The row at a distance along the road, evaluated afresh (not one of the rows).
    RoadRow RowAt(float distance) const;
    // The row at a distance along the road, between the two rows around it (the straight piece the road's
    // meshes lay there); cheaper than RowAt.
    RoadRow Between(float distance) const;

    // The nearest point of the centre line to (x, z), searched no farther than `within` metres; nothing
    // nearer gives a distance above `within`.
    RoadProximity Nearest(float x, float z, float within) const;
    // The ground the road covers, seen from above: min and max x and z of its rows.
    Engine::Vector2 MinXZ() const { return min_; }
    Engine::Vector2 MaxXZ() const { return max_; }

  private:
    void Subdivide(const RoadRow& a, const RoadRow& b, int depth);
    std::size_t Cell(int x, int z) const {
        return static_cast<std::size_t>(z) * static_cast<std::size_t>(cellsX_) + static_cast<std::size_t>(x);
    }
    void Index();

    const Race::CircuitBehaviour& circuit_;
    float length_ = 0.0f;
    bool loop_ = false;
    std::vector<RoadRow> rows_;
    Engine::Vector2 min_;
    Engine::Vector2 max_;
    // The sections (row i to i + 1) that pass through each square cell of the ground, row by row.
    float cellSize_ = 32.0f;
    int cellsX_ = 0;
    int cellsZ_ = 0;
    std::vector<std::vector<int>> cells_;
};

}  // namespace Game::Content
