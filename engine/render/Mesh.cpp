/*
 * Holds a mesh's vertex streams and index lists, and keeps them consistent through every edit. The
 * public setters pass both copied and moved lists to shared templates, which check the input
 * first, then store it, then call Touch to raise the versions. Positions also feed a cache of
 * boxes, one per run of kBoundsBlock vertices: RecalculateBounds builds it, UpdateVertices
 * refreshes the touched runs, and BoundsFromBlocks joins them into the mesh's bounds. Code that
 * changes positions by another route must clear boundsBlocksFit_, or the next partial update would
 * join stale boxes.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace Engine {

namespace {

// GetIndices returns a reference, so its empty answer must be an object that outlives the call.
const std::vector<int> kNoIndices;

int IndicesPerFace(MeshTopology topology) {
    return topology == MeshTopology::Quads ? 4 : 3;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Copy() const {
    // The copy constructor is private, which rules out std::make_shared here. It copies the
    // version counters and the cached boxes along with the data.
    std::shared_ptr<Mesh> copy(new Mesh(*this));
    copy->SetName(name() + " Instance");
    return copy;
}

// The stream takes the mesh's new version as its own. At version 5, a colour edit makes both the
// mesh and Colors 6 and leaves the other streams, and so geometryVersion, as they were.
void Mesh::Touch(MeshStream stream) {
    ++version_;
    streamVersions_[static_cast<std::size_t>(stream)] = version_;
    if (stream == MeshStream::Positions || stream == MeshStream::Indices) ++s_geometryEdits;
}

// Gives -1 when there are no indices, so that StoreVertices then accepts any vertex count, even 0.
int Mesh::MaxIndex() const {
    int maxIndex = -1;
    for (const SubMesh& s : subMeshes_) {
        for (int i : s.indices)
            maxIndex = std::max(maxIndex, i);
    }
    return maxIndex;
}

namespace {

// Copies into the target's own storage, growing it geometrically so that a list that grows a little at every
// step reallocates only now and then.
template <typename T>
void Store(std::vector<T>& target, const std::vector<T>& values) {
    // A caller may pass back the list a getter returned, and assign must not be given iterators
    // into its own vector.
    if (&target == &values) return;
    // With capacity 100, storing 101 values reserves 200, while storing 500 reserves 500.
    if (values.size() > target.capacity()) target.reserve(std::max(values.size(), 2 * target.capacity()));
    target.assign(values.begin(), values.end());
}

template <typename T>
void Store(std::vector<T>& target, std::vector<T>&& values) {
    target = std::move(values);
}

}  // namespace

template <typename List>
bool Mesh::StoreVertices(List&& vertices) {
    // A highest index of 7 needs at least 8 vertices. The comparison is signed so that -1 stays
    // below a size of 0.
    if (static_cast<long long>(MaxIndex()) >= static_cast<long long>(vertices.size())) {
        Log::Error("Mesh.SetVertices: the sub-meshes refer to more vertices than the new list holds");
        return false;
    }
    // Read before Store, which may move the list away.
    const std::size_t count = vertices.size();
    Store(vertices_, std::forward<List>(vertices));
    // The cached boxes describe the old positions. The bounds themselves stay as they were until
    // something recomputes them.
    boundsBlocksFit_ = false;
    Touch(MeshStream::Positions);
    if (!normals_.empty() && normals_.size() != count) {
        normals_.clear();
        Touch(MeshStream::Normals);
    }
    if (!colors_.empty() && colors_.size() != count) {
        colors_.clear();
        Touch(MeshStream::Colors);
    }
    if (!uv_.empty() && uv_.size() != count) {
        uv_.clear();
        Touch(MeshStream::UVs);
    }
    return true;
}

bool Mesh::SetVertices(const std::vector<Vector3>& vertices) {
    return StoreVertices(vertices);
}

bool Mesh::SetVertices(std::vector<Vector3>&& vertices) {
    return StoreVertices(std::move(vertices));
}

// An empty list passes whatever the vertex count and removes the attribute.
template <typename T, typename List>
bool Mesh::StoreAttribute(std::vector<T>& target, List&& values, MeshStream stream, const char* what) {
    if (!values.empty() && values.size() != vertices_.size()) {
        Log::Error(std::string("Mesh.") + what + ": the list must hold one entry per vertex");
        return false;
    }
    Store(target, std::forward<List>(values));
    Touch(stream);
    return true;
}

bool Mesh::SetNormals(const std::vector<Vector3>& normals) {
    return StoreAttribute(normals_, normals, MeshStream::Normals, "SetNormals");
}

bool Mesh::SetNormals(std::vector<Vector3>&& normals) {
    return StoreAttribute(normals_, std::move(normals), MeshStream::Normals, "SetNormals");
}

bool Mesh::SetColors(const std::vector<Color32>& colors) {
    return StoreAttribute(colors_, colors, MeshStream::Colors, "SetColors");
}

bool Mesh::SetColors(std::vector<Color32>&& colors) {
    return StoreAttribute(colors_, std::move(colors), MeshStream::Colors, "SetColors");
}

bool Mesh::SetUVs(const std::vector<Vector2>& uv) {
    return StoreAttribute(uv_, uv, MeshStream::UVs, "SetUVs");
}

bool Mesh::SetUVs(std::vector<Vector2>&& uv) {
    return StoreAttribute(uv_, std::move(uv), MeshStream::UVs, "SetUVs");
}

template <typename T>
bool Mesh::UpdateRange(std::vector<T>& target, std::size_t first, std::span<const T> values,
                       MeshStream stream, const char* what) {
    // Subtracting after the first test avoids the overflow that first + size could have. In a list
    // of 10, first 8 leaves room for 2, so 3 values are refused.
    if (first > target.size() || values.size() > target.size() - first) {
        Log::Error(std::string("Mesh.") + what + ": the range runs past the end of the list");
        return false;
    }
    // Returns before Touch, so an empty update leaves the versions alone.
    if (values.empty()) return true;
    // The values may be a part of the list itself: copy in the direction that reads each before it is
    // written.
    T* dest = target.data() + first;
    if (dest <= values.data())
        std::copy(values.begin(), values.end(), dest);
    else
        std::copy_backward(values.begin(), values.end(), dest + values.size());
    Touch(stream);
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    count = std::max(count, 0);
    if (count == subMeshCount()) return;
    subMeshes_.resize(static_cast<std::size_t>(count));
    Touch(MeshStream::Indices);
}

bool Mesh::UpdateVertices(std::size_t first, std::span<const Vector3> values, bool calculateBounds) {
    if (!UpdateRange(vertices_, first, values, MeshStream::Positions, "UpdateVertices")) return false;
    if (!calculateBounds) {
        // The positions have moved on without their boxes, so the next update that wants bounds
        // must do a full scan.
        if (!values.empty()) boundsBlocksFit_ = false;
        return true;
    }
    if (!boundsBlocksFit_) {
        RecalculateBounds();
        return true;
    }
    // Values 14 to 17 touch runs 0 and 1 (14 / 16 and 17 / 16). The guard matters because with no
    // values at first 0 the last index would wrap below zero.
    if (!values.empty()) ScanBoundsBlocks(first / kBoundsBlock, (first + values.size() - 1) / kBoundsBlock);
    // Runs even for an empty update, so bounds put in place by SetBounds are replaced by the
    // vertices' own.
    BoundsFromBlocks();
    return true;
}

bool Mesh::UpdateColors(std::size_t first, std::span<const Color32> values) {
    return UpdateRange(colors_, first, values, MeshStream::Colors, "UpdateColors");
}

bool Mesh::UpdateUVs(std::size_t first, std::span<const Vector2> values) {
    return UpdateRange(uv_, first, values, MeshStream::UVs, "UpdateUVs");
}

template <typename List>
bool Mesh::StoreIndices(List&& indices, MeshTopology topology, int subMesh, bool calculateBounds) {
    // An index equal to the count is allowed and appends a sub-mesh below; a larger one would
    // leave a gap.
    if (subMesh < 0 || subMesh > subMeshCount()) {
        Log::Error("Mesh.SetIndices: no such sub-mesh");
        return false;
    }
    if (indices.size() % static_cast<std::size_t>(IndicesPerFace(topology)) != 0) {
        Log::Error("Mesh.SetIndices: the index count is not a whole number of faces");
        return false;
    }
    const auto count = static_cast<long long>(vertices_.size());
    if (std::any_of(indices.begin(), indices.end(), [count](int i) { return i < 0 || i >= count; })) {
        Log::Error("Mesh.SetIndices: an index lies outside the vertices");
        return false;
    }
    if (subMesh == subMeshCount()) subMeshes_.emplace_back();
    SubMesh& s = subMeshes_[static_cast<std::size_t>(subMesh)];
    s.topology = topology;
    Store(s.indices, std::forward<List>(indices));
    Touch(MeshStream::Indices);
    if (calculateBounds) RecalculateBounds();
    return true;
}

bool Mesh::ReplaceIndices(std::size_t first, std::size_t count, std::span<const int> values, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Log::Error("Mesh.ReplaceIndices: no such sub-mesh");
        return false;
    }
    std::vector<int>& list = subMeshes_[static_cast<std::size_t>(subMesh)].indices;
    const auto face =
        static_cast<std::size_t>(IndicesPerFace(subMeshes_[static_cast<std::size_t>(subMesh)].topology));
    if (first > list.size() || count > list.size() - first) {
        Log::Error("Mesh.ReplaceIndices: the range runs past the end of the list");
        return false;
    }
    // A start off a face boundary would shift the corners of the faces around the range.
    if (first % face != 0 || count % face != 0 || values.size() % face != 0) {
        Log::Error("Mesh.ReplaceIndices: the range or the new indices are not a whole number of faces");
        return false;
    }
    // Inserting a part of the list into itself would read what the insertion moves.
    const std::less<const int*> before;
    // Two ranges overlap when each begins before the other ends. std::less gives an order even for
    // pointers into different arrays, which the built-in comparison does not promise.
    if (!values.empty() && before(values.data(), list.data() + list.size()) &&
        before(list.data(), values.data() + values.size())) {
        Log::Error("Mesh.ReplaceIndices: the new indices are a part of the list");
        return false;
    }
    const auto vertexCount = static_cast<long long>(vertices_.size());
    if (std::any_of(values.begin(), values.end(),
                    [vertexCount](int i) { return i < 0 || i >= vertexCount; })) {
        Log::Error("Mesh.ReplaceIndices: an index lies outside the vertices");
        return false;
    }
    if (count == 0 && values.empty()) return true;
    // Overwrites what both lengths share, then inserts or erases the difference. Replacing 3
    // indices with 6 overwrites 3 and inserts 3; replacing 6 with 3 overwrites 3 and erases 3;
    // equal lengths erase an empty range.
    const std::size_t kept = std::min(count, values.size());
    const auto at = list.begin() + static_cast<std::ptrdiff_t>(first);
    std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(kept), at);
    if (values.size() > count)
        list.insert(at + static_cast<std::ptrdiff_t>(kept),
                    values.begin() + static_cast<std::ptrdiff_t>(kept), values.end());
    else
        list.erase(at + static_cast<std::ptrdiff_t>(kept), at + static_cast<std::ptrdiff_t>(count));
    Touch(MeshStream::Indices);
    return true;
}

bool Mesh::SetIndices(const std::vector<int>& indices, MeshTopology topology, int subMesh,
                      bool calculateBounds) {
    return StoreIndices(indices, topology, subMesh, calculateBounds);
}

bool Mesh::SetIndices(std::vector<int>&& indices, MeshTopology topology, int subMesh, bool calculateBounds) {
    return StoreIndices(std::move(indices), topology, subMesh, calculateBounds);
}

const std::vector<int>& Mesh::GetIndices(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return kNoIndices;
    return subMeshes_[static_cast<std::size_t>(subMesh)].indices;
}

MeshTopology Mesh::GetTopology(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) return MeshTopology::Triangles;
    return subMeshes_[static_cast<std::size_t>(subMesh)].topology;
}

std::size_t Mesh::triangleCount() const {
    std::size_t n = 0;
    // Four quad indices make two triangles, hence size / 2: 8 indices give 4.
    for (const SubMesh& s : subMeshes_)
        n += s.topology == MeshTopology::Quads ? s.indices.size() / 2 : s.indices.size() / 3;
    return n;
}

void Mesh::SetBounds(const Bounds& bounds) {
    bounds_ = bounds;
    // No stream is touched, so geometryVersion stays the same.
    ++version_;
}

void Mesh::StoreBounds(const Vector3& mn, const Vector3& mx) {
    bounds_.SetMinMax(mn, mx);
    ++version_;
}

// The caller must pass runs that exist in boundsBlocks_, since each run reads its first vertex as
// the starting box.
void Mesh::ScanBoundsBlocks(std::size_t firstBlock, std::size_t lastBlock) {
    for (std::size_t b = firstBlock; b <= lastBlock; ++b) {
        const std::size_t begin = b * kBoundsBlock;
        // The last run may be short: with 20 vertices, run 1 covers 16 to 19.
        const std::size_t end = std::min(begin + kBoundsBlock, vertices_.size());
        BoundsBlock block{vertices_[begin], vertices_[begin], false};
        for (std::size_t i = begin; i < end; ++i) {
            const Vector3& v = vertices_[i];
            block.min = Vector3::Min(block.min, v);
            block.max = Vector3::Max(block.max, v);
            block.nan = block.nan || std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
        }
        BoundsBlock& kept = boundsBlocks_[b];
        // nanBlocks_ equals the number of runs whose flag is set, so the run's old flag is taken
        // off before its new one is added.
        nanBlocks_ = nanBlocks_ - (kept.nan ? 1 : 0) + (block.nan ? 1 : 0);
        kept = block;
    }
}

void Mesh::BoundsFromBlocks() {
    if (vertices_.empty()) {
        SetBounds(Bounds());
        return;
    }
    Vector3 mn = boundsBlocks_.front().min;
    Vector3 mx = boundsBlocks_.front().max;
    if (nanBlocks_ == 0) {
        for (const BoundsBlock& block : boundsBlocks_) {
            mn = Vector3::Min(mn, block.min);
            mx = Vector3::Max(mx, block.max);
        }
    } else {
        // Starts from the first vertex, not a run's box, so that a NaN has the effect it would
        // have in a plain pass.
        mn = vertices_.front();
        mx = mn;
        for (const Vector3& v : vertices_) {
            mn = Vector3::Min(mn, v);
            mx = Vector3::Max(mx, v);
        }
    }
    StoreBounds(mn, mx);
}

void Mesh::RecalculateBounds() {
    // Rounds up: 33 vertices give 3 runs, and none give 0.
    const std::size_t blocks = (vertices_.size() + kBoundsBlock - 1) / kBoundsBlock;
    boundsBlocks_.resize(blocks);
    // The flags are cleared together with the count; an old flag left set would make the scan
    // subtract from zero.
    for (BoundsBlock& block : boundsBlocks_)
        block.nan = false;
    nanBlocks_ = 0;
    // With no runs, blocks - 1 would wrap to a huge index.
    if (blocks > 0) ScanBoundsBlocks(0, blocks - 1);
    boundsBlocksFit_ = true;
    BoundsFromBlocks();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices_.size(), Vector3::zero());
    // The cross product's length is twice the triangle's area, so adding it unnormalised gives
    // larger faces more weight. A quad is visited as two triangles, so its first and third corners
    // receive both normals.
    ForEachTriangle([&](int a, int b, int c) {
        const Vector3& va = vertices_[static_cast<std::size_t>(a)];
        // Clockwise seen from the front: the cross product of the first two edges points at the viewer.
        const Vector3 n = Vector3::Cross(vertices_[static_cast<std::size_t>(b)] - va,
                                         vertices_[static_cast<std::size_t>(c)] - va);
        sums[static_cast<std::size_t>(a)] += n;
        sums[static_cast<std::size_t>(b)] += n;
        sums[static_cast<std::size_t>(c)] += n;
    });
    for (Vector3& n : sums)
        n = n.normalized();
    // The sums were sized from the vertices, so the one-per-vertex rule holds without a check.
    normals_ = std::move(sums);
    Touch(MeshStream::Normals);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    uv_.clear();
    subMeshes_.clear();
    bounds_ = Bounds();
    boundsBlocksFit_ = false;
    // Every stream is touched, even one already empty, so the version rises by five.
    for (MeshStream s : {MeshStream::Positions, MeshStream::Normals, MeshStream::Colors, MeshStream::UVs,
                         MeshStream::Indices})
        Touch(s);
}

}  // namespace Engine
