// Mesh colliders over one mesh share its triangle hierarchy, and never one of another mesh or version.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"

using namespace Engine;

namespace {

// A flat square of side 10 at height y in the local XZ plane.
std::shared_ptr<Mesh> Floor(float y) {
    auto mesh = std::make_shared<Mesh>("Floor");
    mesh->SetVertices({{-5, y, -5}, {-5, y, 5}, {5, y, 5}, {5, y, -5}});
    mesh->SetIndices({0, 1, 2, 3}, MeshTopology::Quads);
    return mesh;
}

class TriangleBvhCacheTest : public ::testing::Test {
  protected:
    MeshCollider* Tile(float x, const std::shared_ptr<Mesh>& mesh) {
        GameObject* go = GameObject::Create("Tile");
        go->transform()->SetPosition(Vector3(x, 0, 0));
        auto* collider = go->AddComponent<MeshCollider>();
        collider->SetSharedMesh(mesh);
        return collider;
    }
    // How far below height 10 the ray straight down at x meets something, or -1.
    static float Depth(float x) {
        const auto hit = Physics::Raycast(Vector3(x, 10, 0), Vector3::down(), 20);
        return hit ? hit->distance : -1.0f;
    }
    std::uint64_t Builds() { return world.Service<PhysicsScene>().triangleCache().builds(); }

    World world;
};

TEST_F(TriangleBvhCacheTest, CollidersOverOneMeshBuildOnceAndAgainOnceAfterAnEdit) {
    const auto mesh = Floor(0);
    std::vector<MeshCollider*> tiles;
    for (int i = 0; i < 5; ++i)
        tiles.push_back(Tile(20.0f * static_cast<float>(i), mesh));
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(Depth(20.0f * static_cast<float>(i)), 10.0f);
    EXPECT_EQ(Builds(), 1u);
    for (const MeshCollider* tile : tiles)
        EXPECT_EQ(tile->buildCount(), 1u);

    // Raised by 4: every tile sees the new height, from one more build.
    mesh->SetVertices({{-5, 4, -5}, {-5, 4, 5}, {5, 4, 5}, {5, 4, -5}});
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(Depth(20.0f * static_cast<float>(i)), 6.0f);
    EXPECT_EQ(Builds(), 2u);
    for (const MeshCollider* tile : tiles)
        EXPECT_EQ(tile->buildCount(), 2u);

    // Another mesh of the same shape is a mesh of its own.
    Tile(100, Floor(4));
    EXPECT_FLOAT_EQ(Depth(100), 6.0f);
    EXPECT_EQ(Builds(), 3u);
}

TEST_F(TriangleBvhCacheTest, AColliderKeepsTheSharedHierarchyWhileAnotherMovesToAnotherMesh) {
    const auto low = Floor(0);
    MeshCollider* moving = Tile(0, low);
    Tile(20, low);
    EXPECT_FLOAT_EQ(Depth(0), 10.0f);
    EXPECT_FLOAT_EQ(Depth(20), 10.0f);
    // The one that moves must not build the new mesh into the hierarchy the other still uses.
    moving->SetSharedMesh(Floor(3));
    EXPECT_FLOAT_EQ(Depth(0), 7.0f);
    EXPECT_FLOAT_EQ(Depth(20), 10.0f);
    // Alone with its mesh, an edit rebuilds it for that collider only.
    low->SetVertices({{-5, 1, -5}, {-5, 1, 5}, {5, 1, 5}, {5, 1, -5}});
    EXPECT_FLOAT_EQ(Depth(20), 9.0f);
    EXPECT_FLOAT_EQ(Depth(0), 7.0f);
}

TEST_F(TriangleBvhCacheTest, ADestroyedMeshIsNeverTakenForANewOne) {
    auto first = Floor(0);
    MeshCollider* a = Tile(0, first);
    EXPECT_FLOAT_EQ(Depth(0), 10.0f);
    DestroyImmediate(first.get());
    EXPECT_FLOAT_EQ(Depth(0), -1.0f);
    // A new mesh, perhaps at the old one's address and at the same version count, has a hierarchy of its own.
    first.reset();
    auto second = Floor(2);
    a->SetSharedMesh(second);
    Tile(20, second);
    EXPECT_FLOAT_EQ(Depth(0), 8.0f);
    EXPECT_FLOAT_EQ(Depth(20), 8.0f);
}

}  // namespace
