#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "content/scenery/RoadLayout.h"
#include "engine/math/Vector.h"
#include "game/race/CircuitBehaviour.h"

namespace Game::Content::Testing {

// The space the cars and the chase camera drive through, measured from the circuit's own poses (not from
// the road's mesh): a box every metre of the road, kDriveCorridorHalfWidth either side of the centre line
// along the side axis and from just under the surface to kDriveCorridorHeight above it, turned with the
// road. A triangle that touches any box is in the way.
class DriveCorridor {
  public:
    static constexpr float kStep = 1.0f;
    static constexpr float kBottom = -0.05f;

    explicit DriveCorridor(const Race::CircuitBehaviour& circuit) {
        const float length = circuit.Length();
        const int pieces = static_cast<int>(std::ceil(length / kStep));
        for (int i = 0; i < pieces; ++i) {
            const float from = static_cast<float>(i) * kStep;
            const float to = std::min(length, from + kStep);
            Engine::Vector3 position;
            Engine::Quaternion rotation;
            float direction = 0.0f;
            circuit.EvaluateSplineNormalized(0.5f * (from + to) / length, 0.0f, 0.0f, 0.0f, position,
                                             rotation, direction);
            Box box;
            box.axes = {rotation * Engine::Vector3::right(), rotation * Engine::Vector3::up(),
                        rotation * Engine::Vector3::forward()};
            const float middle = 0.5f * (kBottom + kDriveCorridorHeight);
            box.centre = position + box.axes[1] * middle;
            // A little longer than the step, so that the boxes of a bend leave no gap between them.
            box.half = {kDriveCorridorHalfWidth, 0.5f * (kDriveCorridorHeight - kBottom),
                        0.5f * (to - from) + 0.3f};
            boxes_.push_back(box);
            const float reach =
                std::sqrt(box.half[0] * box.half[0] + box.half[1] * box.half[1] + box.half[2] * box.half[2]);
            for (int cx = Cell(box.centre.x - reach); cx <= Cell(box.centre.x + reach); ++cx) {
                for (int cz = Cell(box.centre.z - reach); cz <= Cell(box.centre.z + reach); ++cz)
                    cells_[Key(cx, cz)].push_back(boxes_.size() - 1);
            }
        }
    }

    // Whether the triangle touches the corridor anywhere.
    bool Intersects(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Vector3& c) const {
        const int x0 = Cell(std::min({a.x, b.x, c.x}));
        const int x1 = Cell(std::max({a.x, b.x, c.x}));
        const int z0 = Cell(std::min({a.z, b.z, c.z}));
        const int z1 = Cell(std::max({a.z, b.z, c.z}));
        for (int cx = x0; cx <= x1; ++cx) {
            for (int cz = z0; cz <= z1; ++cz) {
                const auto found = cells_.find(Key(cx, cz));
                if (found == cells_.end()) continue;
                for (std::size_t i : found->second) {
                    if (Touches(boxes_[i], a, b, c)) return true;
                }
            }
        }
        return false;
    }

  private:
    struct Box {
        Engine::Vector3 centre;
        std::array<Engine::Vector3, 3> axes;
        std::array<float, 3> half;
    };
    static constexpr float kCell = 16.0f;
    static int Cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
    static long long Key(int x, int z) {
        return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z);
    }

    // Separating axes of a box and a triangle: the box's three, the triangle's normal and the nine crosses of
    // their edges.
    static bool Touches(const Box& box, const Engine::Vector3& a, const Engine::Vector3& b,
                        const Engine::Vector3& c) {
        using Engine::Vector3;
        const std::array<Vector3, 3> v{a - box.centre, b - box.centre, c - box.centre};
        const std::array<Vector3, 3> edges{v[1] - v[0], v[2] - v[1], v[0] - v[2]};
        std::array<Vector3, 13> axes{box.axes[0], box.axes[1], box.axes[2],
                                     Vector3::Cross(edges[0], edges[1])};
        std::size_t count = 4;
        for (const Vector3& u : box.axes) {
            for (const Vector3& e : edges)
                axes[count++] = Vector3::Cross(u, e);
        }
        for (const Vector3& axis : axes) {
            if (axis.sqrMagnitude() < 1e-12f) continue;
            float low = Vector3::Dot(v[0], axis);
            float high = low;
            for (int i = 1; i < 3; ++i) {
                const float p = Vector3::Dot(v[static_cast<std::size_t>(i)], axis);
                low = std::min(low, p);
                high = std::max(high, p);
            }
            float radius = 0.0f;
            for (int i = 0; i < 3; ++i)
                radius += box.half[static_cast<std::size_t>(i)] *
                          std::fabs(Vector3::Dot(box.axes[static_cast<std::size_t>(i)], axis));
            if (low > radius || high < -radius) return false;
        }
        return true;
    }

    std::vector<Box> boxes_;
    std::unordered_map<long long, std::vector<std::size_t>> cells_;
};

}  // namespace Game::Content::Testing
