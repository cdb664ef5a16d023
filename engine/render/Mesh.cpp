#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Engine {

namespace {

const std::vector<int> kNoIndices;

int IndicesPerFace(MeshTopology topology) {
    return topology == MeshTopology::Quads ? 4 : 3;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Copy() const {
    std::shared_ptr<Mesh> copy(new Mesh(*this));
    copy->SetName(name() + " Instance");
    return copy;
}

void Mesh::Touch(MeshStream stream) {
    ++version_;
    streamVersions_[static_cast<std::size_t>(stream)] = version_;
}

int Mesh::MaxIndex() const {
    int maxIndex = -1;
    for (const SubMesh& s : subMeshes_) {
        for (int i : s.indices)
            maxIndex = std::max(maxIndex, i);
    }
    return maxIndex;
}

bool Mesh::SetVertices(std::vector<Vector3> vertices) {
    if (static_cast<long long>(MaxIndex()) >= static_cast<long long>(vertices.size())) {
        Log::Error("Mesh.SetVertices: the sub-meshes refer to more vertices than the new list holds");
        return false;
    }
    const std::size_t count = vertices.size();
    vertices_ = std::move(vertices);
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

namespace {

template <typename T>
bool SetAttribute(std::vector<T>& target, std::vector<T>&& values, std::size_t vertexCount,
                  const char* what) {
    if (!values.empty() && values.size() != vertexCount) {
        Log::Error(std::string("Mesh.") + what + ": the list must hold one entry per vertex");
        return false;
    }
    target = std::move(values);
    return true;
}

}  // namespace

bool Mesh::SetNormals(std::vector<Vector3> normals) {
    if (!SetAttribute(normals_, std::move(normals), vertices_.size(), "SetNormals")) return false;
    Touch(MeshStream::Normals);
    return true;
}

bool Mesh::SetColors(std::vector<Color32> colors) {
    if (!SetAttribute(colors_, std::move(colors), vertices_.size(), "SetColors")) return false;
    Touch(MeshStream::Colors);
    return true;
}

bool Mesh::SetUVs(std::vector<Vector2> uv) {
    if (!SetAttribute(uv_, std::move(uv), vertices_.size(), "SetUVs")) return false;
    Touch(MeshStream::UVs);
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    count = std::max(count, 0);
    if (count == subMeshCount()) return;
    subMeshes_.resize(static_cast<std::size_t>(count));
    Touch(MeshStream::Indices);
}

bool Mesh::SetIndices(std::vector<int> indices, MeshTopology topology, int subMesh, bool calculateBounds) {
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
    s.indices = std::move(indices);
    Touch(MeshStream::Indices);
    if (calculateBounds) RecalculateBounds();
    return true;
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
    for (const SubMesh& s : subMeshes_)
        n += s.topology == MeshTopology::Quads ? s.indices.size() / 2 : s.indices.size() / 3;
    return n;
}

void Mesh::SetBounds(const Bounds& bounds) {
    bounds_ = bounds;
    ++version_;
}

void Mesh::RecalculateBounds() {
    Bounds b;
    if (!vertices_.empty()) {
        Vector3 mn = vertices_.front();
        Vector3 mx = mn;
        for (const Vector3& v : vertices_) {
            mn = Vector3::Min(mn, v);
            mx = Vector3::Max(mx, v);
        }
        b.SetMinMax(mn, mx);
    }
    SetBounds(b);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices_.size(), Vector3::zero());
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
    for (MeshStream s : {MeshStream::Positions, MeshStream::Normals, MeshStream::Colors, MeshStream::UVs,
                         MeshStream::Indices})
        Touch(s);
}

}  // namespace Engine
