#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Asset.h"

namespace Engine {

enum class MeshTopology { Triangles, Quads };

// The parts of a mesh that change apart, each with its own version.
enum class MeshStream { Positions, Normals, Colors, UVs, Indices };

// Geometry built at run time: vertex positions with optional normals, 8-bit RGBA colours and one UV channel
// (each either empty or one per vertex), and sub-meshes, each a list of triangles (3 indices) or quads
// (4 indices, corners in order). Front faces are clockwise as seen by the camera.
//
// Every edit changes `version()`, and the edited stream's `streamVersion`, so a backend uploads only the
// buffers that changed and physics rebuilds only when the geometry did (`geometryVersion`). Bad input
// (an index outside the vertices, an attribute list of the wrong length, an index count that is not a
// multiple of the topology's) is refused with an error and changes nothing.
//
// A list passed by reference is copied into the mesh's own storage, which keeps its capacity, so a mesh
// rewritten at every step allocates nothing once it has reached its size; a list passed as an rvalue is
// taken over. `Update...` overwrites a range of one stream in place and changes its version once.
class Mesh : public Asset {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : Asset(std::move(name)) {}
    // A new mesh with this one's data, named as this one with " Instance" after it.
    std::shared_ptr<Mesh> Copy() const;

    std::size_t vertexCount() const { return vertices_.size(); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Color32>& colors32() const { return colors_; }
    const std::vector<Vector2>& uv() const { return uv_; }

    // Refused when a sub-mesh refers to a vertex beyond the new count. Normals, colours and UVs whose count
    // no longer matches are emptied.
    bool SetVertices(const std::vector<Vector3>& vertices);
    bool SetVertices(std::vector<Vector3>&& vertices);
    bool SetNormals(const std::vector<Vector3>& normals);
    bool SetNormals(std::vector<Vector3>&& normals);
    bool SetColors(const std::vector<Color32>& colors);
    bool SetColors(std::vector<Color32>&& colors);
    bool SetUVs(const std::vector<Vector2>& uv);
    bool SetUVs(std::vector<Vector2>&& uv);

    // Overwrite the entries from `first` on; the count stays, so a range that runs past the end is refused.
    // With `calculateBounds`, the bounds become those `RecalculateBounds` would give, found by rescanning
    // only the runs of vertices the edit touched.
    bool UpdateVertices(std::size_t first, std::span<const Vector3> values, bool calculateBounds = true);
    bool UpdateColors(std::size_t first, std::span<const Color32> values);
    bool UpdateUVs(std::size_t first, std::span<const Vector2> values);

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Added sub-meshes are empty triangle lists; removed ones are dropped.
    void SetSubMeshCount(int count);
    // Sets sub-mesh `subMesh` (added when it is the next one) and, unless told not to, recomputes the bounds.
    bool SetIndices(const std::vector<int>& indices, MeshTopology topology, int subMesh = 0,
                    bool calculateBounds = true);
    bool SetIndices(std::vector<int>&& indices, MeshTopology topology, int subMesh = 0,
                    bool calculateBounds = true);
    bool SetTriangles(const std::vector<int>& triangles, int subMesh = 0, bool calculateBounds = true) {
        return SetIndices(triangles, MeshTopology::Triangles, subMesh, calculateBounds);
    }
    bool SetTriangles(std::vector<int>&& triangles, int subMesh = 0, bool calculateBounds = true) {
        return SetIndices(std::move(triangles), MeshTopology::Triangles, subMesh, calculateBounds);
    }
    // Replaces the `count` indices of sub-mesh `subMesh` from `first` on with `values`, which may be longer
    // or shorter, keeping the rest of the list, its topology and (within its capacity) its storage; only the
    // new values are checked. A range that is not whole faces or runs past the end, a sub-mesh that does not
    // exist, or values taken from the list itself are refused. The bounds stay as they are.
    bool ReplaceIndices(std::size_t first, std::size_t count, std::span<const int> values, int subMesh = 0);
    // Empty for a sub-mesh that does not exist.
    const std::vector<int>& GetIndices(int subMesh) const;
    MeshTopology GetTopology(int subMesh) const;
    // Triangles of every sub-mesh, a quad counting as two.
    std::size_t triangleCount() const;
    // Calls f(a, b, c) with the vertex indices of every triangle, sub-meshes in order; a quad (a, b, c, d) is
    // the triangles (a, b, c) and (a, c, d).
    template <typename F>
    void ForEachTriangle(F&& f) const;

    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds);
    // The box around every vertex (zero at the origin for no vertices).
    void RecalculateBounds();
    // Each vertex takes the normalised sum of the area-weighted normals of the faces that use it.
    void RecalculateNormals();
    // Empties every stream and sub-mesh.
    void Clear();

    std::uint64_t version() const { return version_; }
    std::uint64_t streamVersion(MeshStream stream) const {
        return streamVersions_[static_cast<std::size_t>(stream)];
    }
    // Changes when positions or indices do (not for colours, UVs or normals).
    std::uint64_t geometryVersion() const {
        return std::max(streamVersion(MeshStream::Positions), streamVersion(MeshStream::Indices));
    }
    // Counts every change of any mesh's positions or indices: while it stays the same, no mesh's
    // `geometryVersion()` has changed.
    static std::uint64_t GeometryEdits() { return s_geometryEdits; }

  protected:
    void ReleaseData() override { Clear(); }

  private:
    struct SubMesh {
        MeshTopology topology = MeshTopology::Triangles;
        std::vector<int> indices;
    };
    Mesh(const Mesh& other) = default;
    void Touch(MeshStream stream);
    int MaxIndex() const;
    template <typename List>
    bool StoreVertices(List&& vertices);
    template <typename T, typename List>
    bool StoreAttribute(std::vector<T>& target, List&& values, MeshStream stream, const char* what);
    template <typename List>
    bool StoreIndices(List&& indices, MeshTopology topology, int subMesh, bool calculateBounds);
    template <typename T>
    bool UpdateRange(std::vector<T>& target, std::size_t first, std::span<const T> values, MeshStream stream,
                     const char* what);
    void StoreBounds(const Vector3& mn, const Vector3& mx);
    // Brings the boxes of the runs from `firstBlock` to `lastBlock` (inclusive) up to date with the vertices.
    void ScanBoundsBlocks(std::size_t firstBlock, std::size_t lastBlock);
    // The bounds from the runs' boxes: what one pass over every vertex gives.
    void BoundsFromBlocks();

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color32> colors_;
    std::vector<Vector2> uv_;
    std::vector<SubMesh> subMeshes_;
    Bounds bounds_;
    // The box of each run of kBoundsBlock vertices, kept while `boundsBlocksFit_`, so that an in-place edit
    // rescans only the runs it touched and then joins the runs' boxes. Min and max of numbers pick the same
    // value whichever way they are grouped, so the join is exact; a NaN is kept or dropped by where it sits
    // in the list, so a run holding one sends the join through every vertex in order.
    struct BoundsBlock {
        Vector3 min;
        Vector3 max;
        bool nan = false;
    };
    static constexpr std::size_t kBoundsBlock = 16;
    std::vector<BoundsBlock> boundsBlocks_;
    std::size_t nanBlocks_ = 0;
    bool boundsBlocksFit_ = false;
    std::uint64_t version_ = 1;
    std::array<std::uint64_t, 5> streamVersions_{1, 1, 1, 1, 1};
    static inline std::uint64_t s_geometryEdits = 0;
};

template <typename F>
void Mesh::ForEachTriangle(F&& f) const {
    for (const SubMesh& s : subMeshes_) {
        const std::vector<int>& ix = s.indices;
        if (s.topology == MeshTopology::Quads) {
            for (std::size_t i = 0; i + 3 < ix.size(); i += 4) {
                f(ix[i], ix[i + 1], ix[i + 2]);
                f(ix[i], ix[i + 2], ix[i + 3]);
            }
        } else {
            for (std::size_t i = 0; i + 2 < ix.size(); i += 3)
                f(ix[i], ix[i + 1], ix[i + 2]);
        }
    }
}

}  // namespace Engine
