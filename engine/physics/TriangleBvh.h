#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace Engine {

class Mesh;

// A bounding-volume hierarchy over a mesh's triangles (binned surface-area splits, at most 4 triangles a
// leaf), for nearest-hit ray queries in the mesh's own space. Triangles are two-sided; a ray through an edge
// or a corner hits.
class TriangleBvh {
  public:
    struct Hit {
        float t = 0;
        std::uint32_t triangle = 0;  // index in the mesh's triangle order
        Vector3 normal;              // the face normal, unnormalised
    };

    // Builds over the mesh's triangles, reusing the storage of earlier builds.
    void Build(const Mesh& mesh);
    void Clear();

    // The nearest triangle along origin + t * direction with 0 <= t <= maxT.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxT, Hit& hit) const;

    // The box round every triangle; false when there is none.
    bool Bounds(Vector3& min, Vector3& max) const {
        if (nodes_.empty()) return false;
        min = nodes_.front().min;
        max = nodes_.front().max;
        return true;
    }
    std::size_t triangleCount() const { return triangles_.size(); }
    std::size_t nodeCount() const { return nodes_.size(); }
    // The number of levels below the root (0 for a single leaf or none).
    int depth() const { return depth_; }

  private:
    struct Node {
        Vector3 min;
        std::uint32_t first =
            0;  // a leaf's first triangle, or an inner node's left child (the right one follows)
        Vector3 max;
        std::uint32_t count = 0;  // triangles of a leaf; 0 for an inner node
    };
    struct Triangle {
        Vector3 v0;
        Vector3 e1;
        Vector3 e2;
        std::uint32_t index = 0;
    };

    struct Box {
        Vector3 min;
        Vector3 max;
    };
    struct Task {
        std::uint32_t node;
        int level;
    };

    std::vector<Node> nodes_;
    std::vector<Triangle> triangles_;
    int depth_ = 0;
    // The build's working lists, kept between builds so that a rebuild reuses their storage.
    std::vector<Triangle> source_;
    std::vector<Box> boxes_;
    std::vector<Vector3> centroids_;
    std::vector<std::uint32_t> order_;
    std::vector<Task> tasks_;
};

}  // namespace Engine
