#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "tests/engine/math/MathTestUtil.h"

using namespace Engine;

namespace {

constexpr float kRoot2 = 1.41421356f;

// A flat square of side 10 in the local XZ plane, wound clockwise seen from above.
std::shared_ptr<Mesh> FloorMesh() {
    auto mesh = std::make_shared<Mesh>("Floor");
    mesh->SetVertices({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}});
    mesh->SetIndices({0, 1, 2, 3}, MeshTopology::Quads);
    return mesh;
}

class PhysicsRaycastTest : public ::testing::Test {
  protected:
    PhysicsRaycastTest() {
        // One unrotated box, 2 wide, around (0, 0, 10).
        Box("Box", Vector3(0, 0, 10));
        // Turned 45 degrees about Y and stretched twice along its own X: 4 x 2 x 2 world units.
        BoxCollider* turned = Box("Turned", Vector3(10, 0, 0));
        turned->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
        turned->transform()->SetLocalScale(Vector3(2, 1, 1));
        // A sphere of radius 1 stretched three times along Y: an ellipsoid 6 tall.
        GameObject* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition(Vector3(0, 10, 0));
        ball->transform()->SetLocalScale(Vector3(1, 3, 1));
        ball->AddComponent<SphereCollider>()->SetRadius(1);
        // A floor mesh under a parent that scales it four times along X.
        GameObject* parent = GameObject::Create("LaneParent");
        parent->transform()->SetPosition(Vector3(-40, 0, 0));
        parent->transform()->SetLocalScale(Vector3(4, 1, 1));
        GameObject* lane = GameObject::Create("Lane", parent->transform());
        lane->AddComponent<MeshFilter>()->SetSharedMesh(FloorMesh());
        laneCollider = lane->AddComponent<MeshCollider>();
        // Along the ray x = 30: a trigger in front of a box on layer 5, in front of a plain box.
        Box("Far", Vector3(30, 0, 20));
        Box("OnLayer5", Vector3(30, 0, 15))->gameObject()->SetLayer(5);
        Box("Trigger", Vector3(30, 0, 10))->SetIsTrigger(true);
        // Along x = 50: a disabled collider and an inactive object before a box.
        Box("Disabled", Vector3(50, 0, 5))->SetEnabled(false);
        Box("Inactive", Vector3(50, 0, 8))->gameObject()->SetActive(false);
        Box("Behind", Vector3(50, 0, 12));
        // Along x = 70: the farther box made first, the nearer one later.
        Box("Later", Vector3(70, 0, 20));
        Box("Nearer", Vector3(70, 0, 14));
    }

    BoxCollider* Box(const std::string& name, const Vector3& position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        BoxCollider* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vector3(2, 2, 2));
        return box;
    }

    World world;
    MeshCollider* laneCollider = nullptr;
};

TEST_F(PhysicsRaycastTest, NearestHitsAsATable) {
    const std::uint32_t all = LayerMask::kEverything;
    struct Case {
        const char* what;
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
        std::uint32_t mask;
        const char* hit;  // null: no hit
        float distance;
        Vector3 normal;
    };
    // clang-format off
    const Case cases[] = {
        {"box face", {0, 0, 0}, {0, 0, 1}, 100, all, "Box", 9, {0, 0, -1}},
        {"box from the side, unnormalised direction", {5, 0.5f, 10}, {-3, 0, 0}, 100, all, "Box", 4, {1, 0, 0}},
        {"a hit exactly at the reach", {0, 0, 0}, {0, 0, 1}, 9, all, "Box", 9, {0, 0, -1}},
        {"just short of the reach", {0, 0, 0}, {0, 0, 1}, 8.99f, all, nullptr, 0, {}},
        {"starting inside a box", {0, 0, 10}, {0, 0, 1}, 100, all, nullptr, 0, {}},
        {"starting inside, the box behind is hit", {30, 0, 10}, {0, 0, 1}, 100, all, "OnLayer5", 4, {0, 0, -1}},
        {"turned and stretched box", {10, 0, -10}, {0, 0, 1}, 100, all, "Turned", 10 - kRoot2, {-1 / kRoot2, 0, -1 / kRoot2}},
        {"ellipsoid from below", {0, 0, 0}, {0, 1, 0}, 100, all, "Ball", 7, {0, -1, 0}},
        {"ellipsoid from the side", {3, 10, 0}, {-1, 0, 0}, 100, all, "Ball", 2, {1, 0, 0}},
        {"scaled mesh from above", {-58, 3, 4}, {0, -1, 0}, 100, all, "Lane", 3, {0, 1, 0}},
        {"scaled mesh from below (two-sided)", {-22, -2, -4}, {0, 1, 0}, 100, all, "Lane", 2, {0, -1, 0}},
        {"beyond the scaled mesh", {-61, 3, 0}, {0, -1, 0}, 100, all, nullptr, 0, {}},
        {"trigger first", {30, 0, 0}, {0, 0, 1}, 100, all, "Trigger", 9, {0, 0, -1}},
        {"layer 5 only", {30, 0, 0}, {0, 0, 1}, 100, LayerMask::Of(5), "OnLayer5", 14, {0, 0, -1}},
        {"layer 5 left out", {30, 0, 12}, {0, 0, 1}, 100, ~LayerMask::Of(5), "Far", 7, {0, 0, -1}},
        {"no layers", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::kNothing, nullptr, 0, {}},
        {"disabled and inactive are passed through", {50, 0, 0}, {0, 0, 1}, 100, all, "Behind", 11, {0, 0, -1}},
        {"nearest of several", {70, 0, 0}, {0, 0, 1}, 100, all, "Nearer", 13, {0, 0, -1}},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, all, nullptr, 0, {}},
        {"negative reach", {0, 0, 0}, {0, 0, 1}, -1, all, nullptr, 0, {}},
        {"NaN reach", {0, 0, 0}, {0, 0, 1}, std::nanf(""), all, nullptr, 0, {}},
        {"pointing away", {0, 0, 0}, {0, 0, -1}, 100, all, nullptr, 0, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<RaycastHit> hit = Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask);
        if (c.hit == nullptr) {
            EXPECT_FALSE(hit.has_value()) << "hit " << hit->gameObject()->name();
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->gameObject()->name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_VEC3_NEAR(hit->normal, c.normal, 1e-4f);
        EXPECT_VEC3_NEAR(hit->point, c.origin + c.direction.normalized() * c.distance, 1e-4f);
        EXPECT_EQ(hit->transform(), hit->collider->transform());
    }
}

TEST_F(PhysicsRaycastTest, AMeshEditedAfterItsFirstRayIsSeenAsItIsNow) {
    const Vector3 origin(-40, 3, 0);
    ASSERT_TRUE(Physics::Raycast(origin, Vector3::down(), 10));
    EXPECT_EQ(laneCollider->buildCount(), 1u);
    ASSERT_TRUE(Physics::Raycast(origin, Vector3::down(), 10));
    EXPECT_EQ(laneCollider->buildCount(), 1u);  // built once per version

    Mesh& mesh = *laneCollider->sharedMesh();
    mesh.SetColors(std::vector<Color32>(4, Color32(255, 0, 0, 255)));
    ASSERT_TRUE(Physics::Raycast(origin, Vector3::down(), 10));
    EXPECT_EQ(laneCollider->buildCount(), 1u);  // a colour edit keeps the hierarchy

    // Raised by 2: the ray meets it sooner; the old place is empty.
    mesh.SetVertices({{-5, 2, -5}, {-5, 2, 5}, {5, 2, 5}, {5, 2, -5}});
    auto hit = Physics::Raycast(origin, Vector3::down(), 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.0f, 1e-5f);
    EXPECT_EQ(laneCollider->buildCount(), 2u);
    // Shrunk to half its width: a ray beyond the new edge misses.
    mesh.SetVertices({{-2.5f, 2, -5}, {-2.5f, 2, 5}, {2.5f, 2, 5}, {2.5f, 2, -5}});
    EXPECT_FALSE(Physics::Raycast(Vector3(-40 + 4 * 3.0f, 3, 0), Vector3::down(), 10));
    // Another mesh altogether.
    laneCollider->SetSharedMesh(FloorMesh());
    hit = Physics::Raycast(origin, Vector3::down(), 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-5f);
    EXPECT_GE(hit->triangleIndex, 0);
    EXPECT_LE(hit->triangleIndex, 1);

    // A destroyed mesh, or a collider of zero scale, is never hit.
    laneCollider->transform()->SetLocalScale(Vector3(1, 0, 1));
    EXPECT_FALSE(Physics::Raycast(origin, Vector3::down(), 10));
    laneCollider->transform()->SetLocalScale(Vector3::one());
    DestroyImmediate(laneCollider->sharedMesh().get());
    EXPECT_FALSE(Physics::Raycast(origin, Vector3::down(), 10));
}

TEST_F(PhysicsRaycastTest, ACollidersMoveAfterARayIsSeenByTheNextRay) {
    // The lane's world box and local matrices are kept between rays: every later move must reach them.
    const Vector3 down = Vector3::down();
    ASSERT_TRUE(Physics::Raycast(Vector3(-40, 3, 0), down, 10));
    Transform* parent = laneCollider->transform()->parent();
    parent->SetLocalPosition(Vector3(-100, 0, 0));  // the parent moves: the lane goes with it
    EXPECT_FALSE(Physics::Raycast(Vector3(-40, 3, 0), down, 10));
    auto hit = Physics::Raycast(Vector3(-100 + 4 * 4.5f, 3, 0), down, 10);  // still four times as wide
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-5f);
    laneCollider->transform()->SetParent(nullptr, false);  // out from under it, local values kept
    EXPECT_FALSE(Physics::Raycast(Vector3(-100 + 4 * 4.5f, 3, 0), down, 10));
    EXPECT_TRUE(Physics::Raycast(Vector3(4.5f, 3, 0), down, 10));
    EXPECT_EQ(laneCollider->transform()->position(), Vector3::zero());
    parent->SetLocalScale(Vector3::one());
    laneCollider->transform()->SetParent(parent, false);
    EXPECT_EQ(laneCollider->transform()->position(), Vector3(-100, 0, 0));
    EXPECT_TRUE(Physics::Raycast(Vector3(-100 + 4.5f, 3, 0), down, 10));
    EXPECT_FALSE(Physics::Raycast(Vector3(-100 + 5.5f, 3, 0), down, 10));
}

TEST(PhysicsRaycastWithoutWorldTest, NothingIsHit) {
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward()));
}

}  // namespace
