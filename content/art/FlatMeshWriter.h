#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"

namespace Game::Content {

// Collects faces for a flat-shaded, vertex-coloured mesh: every triangle gets vertices of its own, with the
// face's normal and colour, so a low-poly model reads as facets under the light. Faces are given with their
// corners clockwise as seen from outside (the engine's front faces); faces of no area are dropped. Faces go
// to one of the mesh's sub-meshes, so parts can take another material.
class FlatMeshWriter {
  public:
    explicit FlatMeshWriter(int subMeshCount = 1);

    void Triangle(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Vector3& c,
                  const Engine::Color32& colour, int subMesh = 0);
    // The triangles (a, b, c) and (a, c, d).
    void Quad(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Vector3& c,
              const Engine::Vector3& d, const Engine::Color32& colour, int subMesh = 0);
    // A convex polygon, corners clockwise from outside, as a fan from its first corner.
    void Polygon(const std::vector<Engine::Vector3>& corners, const Engine::Color32& colour, int subMesh = 0);

    // Lofts closed rings (each the same number of corners, in the same order) from the first ring to the
    // last: edge k of each ring (corner k to corner k + 1, the last back to the first) joins the next ring's
    // with the colour colours(segment, k), unless its alpha is 0 (a face nobody sees); `capFirst` and
    // `capLast` close the ends likewise.
    // The rings run from the rear to the front and their corners up the left side, across and down the right
    // (seen from behind: clockwise), which makes every face point outwards.
    template <typename ColourOf>
    void Loft(const std::vector<std::vector<Engine::Vector3>>& rings, ColourOf colours,
              const Engine::Color32& capFirst, const Engine::Color32& capLast, int subMesh = 0);
    // A box between two corners, every face the one colour.
    void Box(const Engine::Vector3& min, const Engine::Vector3& max, const Engine::Color32& colour,
             int subMesh = 0);

    std::size_t TriangleCount() const;
    // The mesh, with normals and bounds.
    std::shared_ptr<Engine::Mesh> Build(const std::string& name) const;

  private:
    struct Part {
        std::vector<Engine::Vector3> vertices;
        std::vector<Engine::Vector3> normals;
        std::vector<Engine::Color32> colours;
    };
    std::vector<Part> parts_;
};

template <typename ColourOf>
void FlatMeshWriter::Loft(const std::vector<std::vector<Engine::Vector3>>& rings, ColourOf colours,
                          const Engine::Color32& capFirst, const Engine::Color32& capLast, int subMesh) {
    if (rings.size() < 2) return;
    const std::size_t n = rings.front().size();
    for (std::size_t s = 0; s + 1 < rings.size(); ++s) {
        const std::vector<Engine::Vector3>& rear = rings[s];
        const std::vector<Engine::Vector3>& front = rings[s + 1];
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t next = (k + 1) % n;
            const Engine::Color32 colour = colours(s, k);
            if (colour.a != 0) Quad(rear[k], front[k], front[next], rear[next], colour, subMesh);
        }
    }
    if (capFirst.a != 0) Polygon(rings.front(), capFirst, subMesh);
    if (capLast.a != 0) Polygon({rings.back().rbegin(), rings.back().rend()}, capLast, subMesh);
}

}  // namespace Game::Content
