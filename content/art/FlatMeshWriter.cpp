/*
 * Gathers triangles into one vertex list per sub-mesh, then joins the lists into a single mesh.
 * Quad, Polygon and Box all end up in Triangle, which computes the normal and drops faces without
 * area. Since no vertex is shared, the indices simply count upwards.
 */
#include "content/art/FlatMeshWriter.h"

namespace Game::Content {

using Engine::Vector3;

FlatMeshWriter::FlatMeshWriter(int subMeshCount)
    : parts_(static_cast<std::size_t>(subMeshCount > 0 ? subMeshCount : 1)) {}

void FlatMeshWriter::Triangle(const Vector3& a, const Vector3& b, const Vector3& c,
                              const Engine::Color32& colour, int subMesh) {
    // Outward for clockwise corners in the left-handed frame.
    const Vector3 cross = Vector3::Cross(b - a, c - a);
    const float area2 = cross.magnitude();
    // The cross product's length is twice the area. The negated test also drops NaN corners, and
    // returning here avoids dividing by almost zero.
    if (!(area2 > 1e-9f)) return;
    // at() throws for a sub-mesh out of range; a negative index turns into a huge one and throws
    // as well.
    Part& part = parts_.at(static_cast<std::size_t>(subMesh));
    // For example, corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1), facing a viewer on the
    // negative z side who sees them clockwise.
    const Vector3 normal = cross / area2;
    for (const Vector3& p : {a, b, c}) {
        part.vertices.push_back(p);
        part.normals.push_back(normal);
        part.colours.push_back(colour);
    }
}

void FlatMeshWriter::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                          const Engine::Color32& colour, int subMesh) {
    Triangle(a, b, c, colour, subMesh);
    Triangle(a, c, d, colour, subMesh);
}

void FlatMeshWriter::Polygon(const std::vector<Vector3>& corners, const Engine::Color32& colour,
                             int subMesh) {
    // Makes two triangles fewer than there are corners. Writing i + 1 < size() instead of
    // subtracting keeps an empty list from wrapping round.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        Triangle(corners[0], corners[i], corners[i + 1], colour, subMesh);
}

void FlatMeshWriter::Box(const Vector3& min, const Vector3& max, const Engine::Color32& colour, int subMesh) {
    // Corners run up the left side and down the right, the order Loft needs for outward faces.
    // This relies on min being below max on every axis.
    auto ring = [&](float z) {
        return std::vector<Vector3>{
            {min.x, min.y, z}, {min.x, max.y, z}, {max.x, max.y, z}, {max.x, min.y, z}};
    };
    // Two rings give four sides and two caps, 12 triangles in all. A colour with alpha 0 adds
    // nothing, because Loft skips such faces.
    Loft(
        {ring(min.z), ring(max.z)}, [&](std::size_t, std::size_t) { return colour; }, colour, colour,
        subMesh);
}

std::size_t FlatMeshWriter::TriangleCount() const {
    std::size_t count = 0;
    for (const Part& part : parts_)
        count += part.vertices.size() / 3;
    return count;
}

// Copies the parts, so the writer keeps its faces and can go on collecting.
std::shared_ptr<Engine::Mesh> FlatMeshWriter::Build(const std::string& name) const {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Engine::Color32> colours;
    for (const Part& part : parts_) {
        vertices.insert(vertices.end(), part.vertices.begin(), part.vertices.end());
        normals.insert(normals.end(), part.normals.begin(), part.normals.end());
        colours.insert(colours.end(), part.colours.begin(), part.colours.end());
    }
    auto mesh = std::make_shared<Engine::Mesh>(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(std::move(colours));
    mesh->SetSubMeshCount(static_cast<int>(parts_.size()));
    int first = 0;
    // Must walk the parts in the order their vertices were joined above. With parts of 6 and 3
    // vertices, the first gets indices 0 to 5 and the second 6 to 8. An empty part still keeps its
    // sub-mesh, so later sub-mesh numbers do not shift.
    for (std::size_t s = 0; s < parts_.size(); ++s) {
        const int count = static_cast<int>(parts_[s].vertices.size());
        std::vector<int> triangles(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            triangles[static_cast<std::size_t>(i)] = first + i;
        mesh->SetTriangles(std::move(triangles), static_cast<int>(s), false);
        first += count;
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Game::Content
