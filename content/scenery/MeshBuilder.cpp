/*
 * Collects vertices and triangles for simple flat-shaded shapes and turns them into one engine
 * mesh. Box and Prism make rings of points and pass them to Loft, which joins them with Face
 * calls; Face in turn adds vertices and indices. Lit and glowing triangles share the vertex arrays
 * but keep separate index lists, which become separate submeshes. Corners must run clockwise as
 * seen from the visible side, because the normals come from that order. Build ends the cycle by
 * moving the data out and leaving the builder empty for reuse.
 */
#include "content/scenery/MeshBuilder.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Game::Content {

using Engine::Color32;
using Engine::Vector3;

namespace {

// The points (0,0,0), (0,0,1), (1,0,0) run clockwise seen from above and give (0,1,0). A triangle
// with almost no area has no usable direction and gets up, which avoids a division by zero.
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 n = Vector3::Cross(b - a, c - a);
    const float length = n.magnitude();
    return length > 1e-12f ? n / length : Vector3::up();
}

}  // namespace

// Starts at +z and turns towards +x, clockwise seen from above, as Loft needs. Four sides of
// radius 1 at phase 0 give (0,1), (1,0), (0,-1), (-1,0) in x and z.
std::vector<Vector3> Ring(int sides, float radius, float y, float phase) {
    std::vector<Vector3> ring;
    ring.reserve(static_cast<std::size_t>(sides));
    for (int i = 0; i < sides; ++i) {
        const float angle =
            (phase + 360.0f * static_cast<float>(i) / static_cast<float>(sides)) * Engine::Mathf::Deg2Rad;
        ring.emplace_back(radius * std::sin(angle), y, radius * std::cos(angle));
    }
    return ring;
}

// The three arrays grow together, so one index fits them all; the returned index is what Triangle
// expects.
int MeshBuilder::Vertex(const Vector3& position, const Vector3& normal, Color32 color) {
    positions_.push_back(position);
    normals_.push_back(normal);
    colors_.push_back(color);
    return static_cast<int>(positions_.size()) - 1;
}

void MeshBuilder::Triangle(MeshSurface surface, int a, int b, int c) {
    std::vector<int>& indices = Indices(surface);
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

// Each face gets vertices of its own, even where it touches another, so the edges stay hard and
// the colours do not blend.
void MeshBuilder::Face(MeshSurface surface, const Vector3& a, const Vector3& b, const Vector3& c,
                       Color32 color) {
    const Vector3 n = FaceNormal(a, b, c);
    const int i = Vertex(a, n, color);
    Vertex(b, n, color);
    Vertex(c, n, color);
    Triangle(surface, i, i + 1, i + 2);
}

// The quad is split along the diagonal from a to c. Its single normal comes from a, b and c, so d
// should lie in their plane.
void MeshBuilder::Face(MeshSurface surface, const Vector3& a, const Vector3& b, const Vector3& c,
                       const Vector3& d, Color32 color) {
    const Vector3 n = FaceNormal(a, b, c);
    const int i = Vertex(a, n, color);
    Vertex(b, n, color);
    Vertex(c, n, color);
    Vertex(d, n, color);
    Triangle(surface, i, i + 1, i + 2);
    Triangle(surface, i, i + 2, i + 3);
}

// Joins two rings given in the same clockwise order, or one ring and a single top point, in which
// case each side is a triangle. Fewer than three bottom points, or a top count that is neither 1
// nor the bottom's, adds nothing.
void MeshBuilder::Loft(MeshSurface surface, const ModelFrame& frame, std::span<const Vector3> bottom,
                       std::span<const Vector3> top, Color32 side, std::optional<Color32> cap) {
    const std::size_t n = bottom.size();
    if (n < 3) return;
    const bool apex = top.size() == 1;
    if (!apex && top.size() != n) return;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if (apex) {
            Face(surface, frame(bottom[i]), frame(bottom[j]), frame(top[0]), side);
        } else {
            Face(surface, frame(bottom[i]), frame(bottom[j]), frame(top[j]), frame(top[i]), side);
        }
    }
    // A single top point leaves no opening to close, so its cap colour is ignored.
    if (!cap || apex) return;
    Vector3 centre;
    for (const Vector3& p : top)
        centre += p;
    centre = centre / static_cast<float>(n);
    // Four corners need only two triangles, where the fan below would use four.
    if (n == 4) {
        Face(surface, frame(top[0]), frame(top[1]), frame(top[2]), frame(top[3]), *cap);
        return;
    }
    // The fan around the centre closes a ring of other sizes and keeps its clockwise order, so the
    // cap faces up.
    for (std::size_t i = 0; i < n; ++i)
        Face(surface, frame(centre), frame(top[i]), frame(top[(i + 1) % n]), *cap);
}

// The minimum must be below the maximum on each axis, or the faces turn inwards. A box has 10
// triangles, or 12 with its bottom.
void MeshBuilder::Box(MeshSurface surface, const ModelFrame& frame, const Vector3& min, const Vector3& max,
                      Color32 color, bool bottom) {
    // Clockwise seen from above: back left, front left, front right, back right.
    const std::array<Vector3, 4> low{Vector3(min.x, min.y, min.z), Vector3(min.x, min.y, max.z),
                                     Vector3(max.x, min.y, max.z), Vector3(max.x, min.y, min.z)};
    const std::array<Vector3, 4> high{Vector3(min.x, max.y, min.z), Vector3(min.x, max.y, max.z),
                                      Vector3(max.x, max.y, max.z), Vector3(max.x, max.y, min.z)};
    Loft(surface, frame, low, high, color, color);
    // The corners are taken in reverse so that this face looks down.
    if (bottom) Face(surface, frame(low[3]), frame(low[2]), frame(low[1]), frame(low[0]), color);
}

void MeshBuilder::Prism(MeshSurface surface, const ModelFrame& frame, const Vector3& base, float bottomRadius,
                        float topRadius, float height, int sides, Color32 side, Color32 cap) {
    std::vector<Vector3> low = Ring(sides, bottomRadius, base.y);
    std::vector<Vector3> high;
    // A top radius of zero or less makes a cone: six sides give 6 triangles, against 18 for a
    // capped prism.
    if (topRadius > 0.0f) {
        high = Ring(sides, topRadius, base.y + height);
    } else {
        high.emplace_back(0.0f, base.y + height, 0.0f);
    }
    for (Vector3& p : low)
        p = Vector3(p.x + base.x, p.y, p.z + base.z);
    for (Vector3& p : high)
        p = Vector3(p.x + base.x, p.y, p.z + base.z);
    Loft(surface, frame, low, high, side, cap);
}

// The other builder's indices count from its own first vertex, so they are shifted: with 10
// vertices already here, its index 2 becomes 12.
void MeshBuilder::Append(const MeshBuilder& other) {
    const int offset = static_cast<int>(positions_.size());
    positions_.insert(positions_.end(), other.positions_.begin(), other.positions_.end());
    normals_.insert(normals_.end(), other.normals_.begin(), other.normals_.end());
    colors_.insert(colors_.end(), other.colors_.begin(), other.colors_.end());
    for (int i : other.lit_)
        lit_.push_back(i + offset);
    for (int i : other.glow_)
        glow_.push_back(i + offset);
}

// Three vertices per triangle is the upper bound for faces, as a quad uses four for two. Only the
// lit index list is reserved; the glowing one grows as needed.
void MeshBuilder::Reserve(std::size_t triangles) {
    positions_.reserve(positions_.size() + 3 * triangles);
    normals_.reserve(normals_.size() + 3 * triangles);
    colors_.reserve(colors_.size() + 3 * triangles);
    lit_.reserve(lit_.size() + 3 * triangles);
}

// Lit triangles are always submesh 0, even when there are none, and glowing ones are submesh 1
// only when present. The arrays are moved, not copied, so the builder is reset to a known empty
// state before returning.
std::shared_ptr<Engine::Mesh> MeshBuilder::Build(std::string name) {
    auto mesh = std::make_shared<Engine::Mesh>(std::move(name));
    mesh->SetVertices(std::move(positions_));
    mesh->SetNormals(std::move(normals_));
    mesh->SetColors(std::move(colors_));
    mesh->SetTriangles(std::move(lit_), 0, false);
    if (!glow_.empty()) mesh->SetTriangles(std::move(glow_), 1, false);
    mesh->RecalculateBounds();
    *this = MeshBuilder();
    return mesh;
}

}  // namespace Game::Content
