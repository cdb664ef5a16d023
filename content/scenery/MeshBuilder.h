#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "content/scenery/ModelFrame.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"

namespace Game::Content {

// What a triangle is drawn with: lit by the sun and the ambient light, or glowing in its own colour (lit
// windows, lamps, signal lights), each a sub-mesh of its own.
enum class MeshSurface { Lit = 0, Glow = 1 };

// Gathers vertex-coloured, low-poly geometry and makes one mesh of it: sub-mesh 0 the lit triangles,
// sub-mesh 1 (when there are any) the glowing ones. Faces are clockwise seen from their front, as the engine
// draws them; a face's vertices are its own and carry its normal, so every face is flat-shaded.
class MeshBuilder {
  public:
    // A vertex of its own, for geometry that shares vertices between faces (the road's strips).
    int Vertex(const Engine::Vector3& position, const Engine::Vector3& normal, Engine::Color32 color);
    void Triangle(MeshSurface surface, int a, int b, int c);

    // A flat triangle or quad (a, b, c, d in order around it) with the normal of its first triangle.
    void Face(MeshSurface surface, const Engine::Vector3& a, const Engine::Vector3& b,
              const Engine::Vector3& c, Engine::Color32 color);
    void Face(MeshSurface surface, const Engine::Vector3& a, const Engine::Vector3& b,
              const Engine::Vector3& c, const Engine::Vector3& d, Engine::Color32 color);

    // The sides between two rings of a model (clockwise seen from above, the same count), and a flat cap
    // over the top ring when `top` is given (the top ring may be a single point: a cone). Rings are in the
    // frame's metres.
    void Loft(MeshSurface surface, const ModelFrame& frame, std::span<const Engine::Vector3> bottom,
              std::span<const Engine::Vector3> top, Engine::Color32 side, std::optional<Engine::Color32> cap);
    // A box from `min` to `max` in the frame's metres, without its bottom face unless asked (a box standing
    // on the ground shows none).
    void Box(MeshSurface surface, const ModelFrame& frame, const Engine::Vector3& min,
             const Engine::Vector3& max, Engine::Color32 color, bool bottom = false);
    // An upright prism or frustum of `sides` around the frame's up axis, from `base` (the centre of its
    // bottom) `height` up, with its top cap; a top radius of 0 makes a cone.
    void Prism(MeshSurface surface, const ModelFrame& frame, const Engine::Vector3& base, float bottomRadius,
               float topRadius, float height, int sides, Engine::Color32 side, Engine::Color32 cap);

    // Everything `other` gathered, after what this one holds.
    void Append(const MeshBuilder& other);
    const std::vector<Engine::Vector3>& positions() const { return positions_; }
    // Calls f(a, b, c) with the corners of every triangle, lit ones first.
    template <typename F>
    void ForEachTriangle(F&& f) const {
        for (const std::vector<int>* list : {&lit_, &glow_}) {
            for (std::size_t i = 0; i + 2 < list->size(); i += 3)
                f(positions_[static_cast<std::size_t>((*list)[i])],
                  positions_[static_cast<std::size_t>((*list)[i + 1])],
                  positions_[static_cast<std::size_t>((*list)[i + 2])]);
        }
    }

    std::size_t triangleCount() const { return lit_.size() / 3 + glow_.size() / 3; }
    std::size_t vertexCount() const { return positions_.size(); }
    bool empty() const { return positions_.empty(); }

    // Room for this many more triangles of faces of their own.
    void Reserve(std::size_t triangles);
    // The mesh of everything gathered, named `name`, with its bounds; the builder is left empty.
    std::shared_ptr<Engine::Mesh> Build(std::string name);

  private:
    std::vector<int>& Indices(MeshSurface surface) { return surface == MeshSurface::Lit ? lit_ : glow_; }

    std::vector<Engine::Vector3> positions_;
    std::vector<Engine::Vector3> normals_;
    std::vector<Engine::Color32> colors_;
    std::vector<int> lit_;
    std::vector<int> glow_;
};

// A ring of `sides` points of the given radius at height y, clockwise seen from above, the first at `phase`
// degrees from the frame's forward axis.
std::vector<Engine::Vector3> Ring(int sides, float radius, float y, float phase = 0.0f);

}  // namespace Game::Content
