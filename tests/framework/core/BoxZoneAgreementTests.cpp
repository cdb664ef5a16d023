#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "framework/core/Utils/Math.h"

using namespace Engine;
using TessaroPlatform::Utils::Math;

namespace {

// The zone test and the ray test read a box through the same full transform: where a ray enters the box,
// a point just past the entry is inside the zone and a point just before it is not.
TEST(BoxZoneAgreementTest, PointInsideBoxAgreesWithWhereRaysEnterTheCollider) {
    World world;
    Random::InitState(99);
    GameObject* parent = GameObject::Create("Turn");
    parent->transform()->SetPositionAndRotation(Vector3(12, -3, 40), Quaternion::Euler(0, 33, 0));
    parent->transform()->SetLocalScale(Vector3(2, 1, 0.5f));
    GameObject* zone = GameObject::Create("Begin", parent->transform());
    zone->transform()->SetLocalRotation(Quaternion::Euler(10, 0, 25));
    zone->transform()->SetLocalPosition(Vector3(1, 0, 2));
    BoxCollider* box = zone->AddComponent<BoxCollider>();
    box->SetCenter(Vector3(0.5f, 1, -1));
    box->SetSize(Vector3(3, 2, 6));
    box->SetIsTrigger(true);

    const Vector3 centre = zone->transform()->TransformPoint(box->center());
    int hits = 0;
    for (int i = 0; i < 500; ++i) {
        const Vector3 origin = centre + Random::onUnitSphere() * 20.0f;
        const Vector3 target = centre + Random::insideUnitSphere() * 3.0f;
        const Vector3 direction = (target - origin).normalized();
        const auto hit = Physics::Raycast(origin, direction, 100);
        if (!hit) {
            EXPECT_FALSE(Math::PointInsideBox(target, *box)) << i;
            continue;
        }
        ++hits;
        EXPECT_EQ(hit->collider, box);
        EXPECT_TRUE(Math::PointInsideBox(hit->point + direction * 1e-3f, *box)) << i;
        EXPECT_FALSE(Math::PointInsideBox(hit->point - direction * 1e-3f, *box)) << i;
    }
    EXPECT_GT(hits, 250);
}

}  // namespace
