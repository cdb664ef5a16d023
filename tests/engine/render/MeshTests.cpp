#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace Engine;

namespace {

TEST(MeshTest, EditsChangeTheVersionOfTheirStreamOnly) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});
    const auto positions = mesh.streamVersion(MeshStream::Positions);
    const auto indices = mesh.streamVersion(MeshStream::Indices);
    const auto geometry = mesh.geometryVersion();
    const auto before = mesh.version();

    // A colour edit (what a lane does at every judgement step) leaves the geometry as it was.
    mesh.SetColors(std::vector<Color32>(4, Color32(255, 0, 0, 255)));
    EXPECT_GT(mesh.version(), before);
    EXPECT_GT(mesh.streamVersion(MeshStream::Colors), before);
    EXPECT_EQ(mesh.streamVersion(MeshStream::Positions), positions);
    EXPECT_EQ(mesh.streamVersion(MeshStream::Indices), indices);
    EXPECT_EQ(mesh.geometryVersion(), geometry);

    mesh.SetUVs(std::vector<Vector2>(4));
    EXPECT_EQ(mesh.geometryVersion(), geometry);
    mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});
    EXPECT_GT(mesh.geometryVersion(), geometry);
    EXPECT_EQ(mesh.colors32().size(), 4u);  // same count: attributes kept
}

TEST(MeshTest, BadInputIsRefusedAndChangesNothing) {
    LogCapture log;
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh.SetTriangles({0, 1, 2});
    const auto version = mesh.version();
    struct Case {
        const char* what;
        bool ok;
    };
    const Case cases[] = {
        {"index beyond the vertices", mesh.SetTriangles({0, 1, 3})},
        {"negative index", mesh.SetTriangles({0, -1, 2})},
        {"not whole triangles", mesh.SetTriangles({0, 1})},
        {"not whole quads", mesh.SetIndices({0, 1, 2}, MeshTopology::Quads)},
        {"sub-mesh beyond the next", mesh.SetTriangles({0, 1, 2}, 5)},
        {"colours of the wrong count", mesh.SetColors(std::vector<Color32>(2))},
        {"fewer vertices than indexed", mesh.SetVertices({{0, 0, 0}, {1, 0, 0}})},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.ok) << c.what;
    EXPECT_EQ(log.Count(LogType::Error), std::size(cases));
    EXPECT_EQ(mesh.version(), version);
    EXPECT_EQ(mesh.GetIndices(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(mesh.vertexCount(), 3u);
}

TEST(MeshTest, QuadsBoundsAndNormals) {
    // A quad list in a second sub-mesh, clockwise seen from above (+Y), like a lane seen by the camera.
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 5, 0}});
    mesh.SetSubMeshCount(2);
    mesh.SetIndices({0, 1, 2, 3}, MeshTopology::Quads, 1);
    EXPECT_EQ(mesh.GetTopology(1), MeshTopology::Quads);
    EXPECT_EQ(mesh.triangleCount(), 2u);
    EXPECT_VEC3_NEAR(mesh.bounds().min(), Vector3(0, 0, 0), 0);
    EXPECT_VEC3_NEAR(mesh.bounds().max(), Vector3(1, 5, 1), 0);  // every vertex, used or not

    mesh.RecalculateNormals();
    for (int v = 0; v < 4; ++v)
        EXPECT_VEC3_NEAR(mesh.normals()[static_cast<std::size_t>(v)], Vector3(0, 1, 0), 1e-6f);
    EXPECT_EQ(mesh.normals()[4], Vector3::zero());  // in no face

    // Fewer vertices than the old attributes: those attributes are emptied with the new count.
    mesh.SetIndices({}, MeshTopology::Quads, 1);
    mesh.SetVertices({{0, 0, 0}});
    EXPECT_TRUE(mesh.normals().empty());
}

TEST(MeshTest, FilterInstanceIsACopyTakenOnceAndDestroyedMeshesReadAsGone) {
    World world;
    auto shared = Testing::QuadMesh();
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    MeshFilter* fa = a->AddComponent<MeshFilter>();
    MeshFilter* fb = b->AddComponent<MeshFilter>();
    fa->SetSharedMesh(shared);
    fb->SetSharedMesh(shared);

    const std::shared_ptr<Mesh> own = fa->mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(fa->mesh(), own);  // taken once
    EXPECT_EQ(fa->sharedMesh(), own);
    EXPECT_EQ(own->name(), "Quad Instance");
    own->SetVertices({{0, 0, 0}, {0, 9, 0}, {9, 9, 0}, {9, 0, 0}});
    EXPECT_EQ(shared->vertices()[1], Vector3(-0.5f, 0.5f, 0));  // B's mesh is untouched
    EXPECT_EQ(fb->sharedMesh(), shared);

    const Ref<Mesh> handle(shared.get());
    DestroyImmediate(shared.get());
    EXPECT_FALSE(handle);
    EXPECT_EQ(shared->vertexCount(), 0u);  // the holders keep an empty shell
}

}  // namespace
