// The ray query's broad phase against a walk over every collider, on a seeded random scene that keeps
// changing between rays: moves (own and a parent's), reparenting, added and destroyed colliders, flags,
// layers, shape settings and mesh edits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {

// The query as it was before the broad phase: every collider in creation order, a later one replacing the
// best only when strictly nearer.
std::optional<RaycastHit> EveryCollider(const Vector3& origin, const Vector3& direction, float maxDistance,
                                        std::uint32_t layerMask) {
    const PhysicsScene* scene = World::Current()->FindService<PhysicsScene>();
    if (scene == nullptr || !(maxDistance >= 0.0f)) return std::nullopt;
    const Ray ray(origin, direction);
    if (ray.direction == Vector3::zero()) return std::nullopt;
    std::optional<RaycastHit> best;
    float reach = maxDistance;
    for (Collider* c : scene->colliders()) {
        const GameObject* go = c->gameObject();
        if (!c->enabled() || !LayerMask::Contains(layerMask, go->layer()) || !go->activeInHierarchy())
            continue;
        RaycastHit hit;
        if (!c->Raycast(ray, reach, hit)) continue;
        if (best && !(hit.distance < best->distance)) continue;
        hit.collider = c;
        best = hit;
        reach = hit.distance;
    }
    return best;
}

class BroadPhaseTest : public ::testing::Test {
  protected:
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); }
    Vector3 Point() { return Vector3(Uniform(-30, 30), Uniform(-8, 8), Uniform(-30, 30)); }
    Quaternion Turn() {
        return Quaternion::Euler(Uniform(-180, 180), Uniform(-180, 180), Uniform(-180, 180));
    }

    // A few random triangles and a quad, somewhere near the local origin: a new shape moves the mesh's box.
    void Reshape(Mesh& mesh) {
        const Vector3 middle(Uniform(-8, 8), Uniform(-3, 3), Uniform(-8, 8));
        std::vector<Vector3> vertices;
        for (int i = 0; i < 10; ++i)
            vertices.push_back(middle + Vector3(Uniform(-4, 4), Uniform(-1, 1), Uniform(-4, 4)));
        mesh.SetVertices(std::move(vertices));
        mesh.SetIndices({0, 1, 2, 3, 4, 5}, MeshTopology::Triangles);
        mesh.SetIndices({6, 7, 8, 9}, MeshTopology::Quads, 1);
    }

    void AddCollider() {
        Transform* parent = parents.empty() || Pick(3) != 0 ? nullptr : parents[Pick(parents.size())];
        GameObject* go = GameObject::Create("C" + std::to_string(made++), parent);
        go->transform()->SetLocalPosition(Point());
        if (Pick(2) == 0) go->transform()->SetLocalRotation(Turn());
        if (Pick(3) == 0)
            go->transform()->SetLocalScale(Vector3(Uniform(0.3f, 3), Uniform(0.3f, 3), Uniform(-2, 2)));
        go->SetLayer(Pick(4));
        switch (Pick(3)) {
            case 0:
                go->AddComponent<BoxCollider>()->SetSize(
                    Vector3(Uniform(-4, 4), Uniform(0, 3), Uniform(0.5f, 4)));
                break;
            case 1:
                go->AddComponent<SphereCollider>()->SetRadius(Uniform(0.2f, 3));
                break;
            default:
                go->AddComponent<MeshCollider>()->SetSharedMesh(meshes[Pick(meshes.size())]);
                break;
        }
        objects.push_back(go);
    }

    // Six shared meshes, four scaled parents and sixty colliders.
    void Populate() {
        for (int i = 0; i < 6; ++i) {
            meshes.push_back(std::make_shared<Mesh>("M" + std::to_string(i)));
            Reshape(*meshes.back());
        }
        for (int i = 0; i < 4; ++i) {
            GameObject* parent = GameObject::Create("P" + std::to_string(i));
            parent->transform()->SetPosition(Point());
            parent->transform()->SetLocalScale(Vector3(Uniform(0.5f, 2), Uniform(0.5f, 2), Uniform(0.5f, 2)));
            parents.push_back(parent->transform());
        }
        for (int i = 0; i < 60; ++i)
            AddCollider();
    }

    // Compares on the scene as made, then after each of a long run of changes; steady moves of a few
    // colliders let the still ones settle and the moving ones go loose.
    template <typename Compare>
    void Churn(Compare compare) {
        compare(200);
        for (int step = 0; step < 300 && !HasFatalFailure(); ++step) {
            Change();
            if (step % 3 == 0) objects[step % 4]->transform()->Translate(Vector3(0.3f, 0, 0));
            compare(8);
        }
    }

    Collider* AnyCollider() { return objects[Pick(objects.size())]->GetComponent<Collider>(); }

    // One change of the scene, of a random kind.
    void Change() {
        GameObject* go = objects[Pick(objects.size())];
        Transform* t = go->transform();
        switch (Pick(14)) {
            case 0:
                t->SetPosition(Point());
                break;
            case 1:
                t->SetRotation(Turn());
                break;
            case 2:
                t->SetLocalScale(Vector3(Uniform(0.2f, 2), Uniform(0.2f, 2), Uniform(0.2f, 2)));
                break;
            case 3:
                parents[Pick(parents.size())]->SetLocalPosition(Point());
                break;
            case 4:
                parents[Pick(parents.size())]->SetLocalRotation(Turn());
                break;
            case 5:
                t->SetParent(Pick(2) == 0 ? nullptr : parents[Pick(parents.size())], Pick(2) == 0);
                break;
            case 6:
                AddCollider();
                break;
            case 7:
                if (objects.size() > 10) {
                    std::erase(objects, go);
                    DestroyImmediate(go);
                }
                break;
            case 8: {
                Collider* c = AnyCollider();
                c->SetEnabled(!c->enabled());
                break;
            }
            case 9:
                go->SetActive(!go->activeSelf());
                break;
            case 10:
                parents[Pick(parents.size())]->gameObject()->SetActive(Pick(4) != 0);
                break;
            case 11:
                go->SetLayer(Pick(4));
                break;
            case 12:
                Reshape(*meshes[Pick(meshes.size())]);
                break;
            default:
                if (auto* box = go->GetComponent<BoxCollider>()) {
                    box->SetCenter(Vector3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)));
                } else if (auto* sphere = go->GetComponent<SphereCollider>()) {
                    sphere->SetRadius(Uniform(-2, 2));
                } else if (auto* mesh = go->GetComponent<MeshCollider>()) {
                    mesh->SetSharedMesh(Pick(5) == 0 ? nullptr : meshes[Pick(meshes.size())]);
                }
                break;
        }
    }

    // Rays from random points, some straight down as the race casts them, some along an axis, with reaches
    // and masks of every kind.
    void CompareRays(int count) {
        const float reaches[] = {std::numeric_limits<float>::infinity(), 5, 20, 0, -1, std::nanf("")};
        for (int i = 0; i < count; ++i) {
            const Vector3 origin = Point() * 1.2f;
            // Half of them aimed near some collider, so that most meet something.
            const Vector3 target = objects[Pick(objects.size())]->transform()->position();
            Vector3 direction =
                Pick(2) == 0 ? Vector3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1))
                             : target + Vector3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)) - origin;
            const int kind = Pick(8);
            if (kind == 0) direction = Vector3::down();
            if (kind == 1) direction = Vector3(0, 0, Uniform(-2, 2));
            if (kind == 2 && Pick(10) == 0) direction = Vector3::zero();
            const float reach = Pick(3) == 0 ? reaches[Pick(6)] : Uniform(0, 80);
            const std::uint32_t mask =
                Pick(2) == 0 ? LayerMask::kEverything : static_cast<std::uint32_t>(Pick(16));
            const auto expected = EveryCollider(origin, direction, reach, mask);
            const auto actual = Physics::Raycast(origin, direction, reach, mask);
            ASSERT_EQ(actual.has_value(), expected.has_value()) << "ray " << rays;
            ++rays;
            if (!expected) continue;
            ++hits;
            ASSERT_EQ(actual->collider, expected->collider) << "ray " << rays;
            EXPECT_EQ(actual->distance, expected->distance);
            EXPECT_EQ(actual->point, expected->point);
            EXPECT_EQ(actual->normal, expected->normal);
            EXPECT_EQ(actual->triangleIndex, expected->triangleIndex);
        }
    }

    // Bundles of up to 7 rays as the touch judgement casts them (parallel, origins spread along a line), and
    // now and then rays of their own directions, against single rays tried in order up to the first hit.
    void CompareBundles(int count) {
        const float reaches[] = {std::numeric_limits<float>::infinity(), 10, 0, -1, std::nanf("")};
        for (int i = 0; i < count; ++i) {
            const Vector3 start = objects[Pick(objects.size())]->transform()->position() +
                                  Vector3(Uniform(-3, 3), Uniform(2, 6), Uniform(-3, 3));
            const Vector3 along(Uniform(-1, 1), Pick(4) == 0 ? Uniform(-1, 1) : 0.0f, Uniform(-1, 1));
            const Vector3 direction =
                Pick(3) == 0 ? Vector3(Uniform(-1, 1), -1, Uniform(-1, 1)) : Vector3::down();
            std::vector<Ray> bundle(static_cast<std::size_t>(1 + Pick(7)));
            for (std::size_t k = 0; k < bundle.size(); ++k) {
                const Vector3 own =
                    Pick(6) == 0 ? Vector3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)) : direction;
                bundle[k] = Ray(start + along * static_cast<float>(k), Pick(12) == 0 ? Vector3::zero() : own);
            }
            const float reach = Pick(4) == 0 ? reaches[Pick(5)] : Uniform(0, 12);
            const std::uint32_t mask =
                Pick(2) == 0 ? LayerMask::kEverything : static_cast<std::uint32_t>(Pick(16));
            std::optional<FirstRaycastHit> expected;
            for (std::size_t k = 0; k < bundle.size() && !expected; ++k) {
                if (auto hit = Physics::Raycast(bundle[k], reach, mask)) expected = FirstRaycastHit{k, *hit};
            }
            const auto actual = Physics::RaycastFirst(bundle, reach, mask);
            ASSERT_EQ(actual.has_value(), expected.has_value()) << "bundle " << bundles;
            ++bundles;
            if (!expected) continue;
            ++bundleHits;
            ASSERT_EQ(actual->ray, expected->ray) << "bundle " << bundles;
            ASSERT_EQ(actual->hit.collider, expected->hit.collider) << "bundle " << bundles;
            EXPECT_EQ(actual->hit.distance, expected->hit.distance);
            EXPECT_EQ(actual->hit.point, expected->hit.point);
            EXPECT_EQ(actual->hit.normal, expected->hit.normal);
            EXPECT_EQ(actual->hit.triangleIndex, expected->hit.triangleIndex);
            firstRayMissed += expected->ray > 0 ? 1 : 0;
        }
    }

    World world;
    std::mt19937 rng{20240611};
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<Transform*> parents;
    std::vector<GameObject*> objects;
    int made = 0;
    int rays = 0;
    int hits = 0;
    int bundles = 0;
    int bundleHits = 0;
    int firstRayMissed = 0;
};

TEST_F(BroadPhaseTest, GivesWhatAWalkOverEveryColliderGivesWhileTheSceneChanges) {
    Populate();
    Churn([this](int count) { CompareRays(count); });
    if (HasFatalFailure()) return;
    // Nothing left to chance: the comparison covered hits and misses alike.
    EXPECT_GT(hits, 200);
    EXPECT_LT(hits, rays);
    EXPECT_GT(world.Service<PhysicsScene>().treeBuilds(), 10u);
}

TEST_F(BroadPhaseTest, ABundleOfRaysGivesWhatSingleRaysTriedInOrderGiveWhileTheSceneChanges) {
    Populate();
    Churn([this](int count) { CompareBundles(count); });
    if (HasFatalFailure()) return;
    // Hits and misses alike, and hits by a ray after the first.
    EXPECT_GT(bundleHits, 150);
    EXPECT_LT(bundleHits, bundles);
    EXPECT_GT(firstRayMissed, 30);
}

TEST_F(BroadPhaseTest, OfTwoCollidersAtOneDistanceTheFirstMadeWinsWhereverTheyStand) {
    // Boxes flush at z = 9 along the ray; made in both orders, and one of them moving so it is loose.
    auto box = [](const char* name, const Vector3& at) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(Vector3(2, 2, 2));
        return go;
    };
    GameObject* first = box("First", Vector3(0, 0, 10));
    box("Second", Vector3(0, 0, 10));
    GameObject* mover = box("Mover", Vector3(5, 0, 10));
    for (int i = 0; i < 40; ++i) {
        mover->transform()->SetPosition(Vector3(5 + 0.01f * static_cast<float>(i), 0, 10));
        const auto hit = Physics::Raycast(Vector3::zero(), Vector3::forward(), 100);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject(), first);
        EXPECT_EQ(hit->distance, 9.0f);
    }
    // The moving one made first of the two it now meets.
    GameObject* later = box("Later", Vector3(5, 0, 10));
    mover->transform()->SetPosition(Vector3(5, 0, 10));
    const auto hit = Physics::Raycast(Vector3(5, 0, 0), Vector3::forward(), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject(), mover);
    EXPECT_NE(hit->gameObject(), later);
    // A bundle whose first ray misses everything: its second meets both at once.
    const Ray bundle[] = {Ray(Vector3(20, 0, 0), Vector3::forward()),
                          Ray(Vector3(5, 0, 0), Vector3::forward())};
    const auto bundleHit = Physics::RaycastFirst(bundle, 100);
    ASSERT_TRUE(bundleHit);
    EXPECT_EQ(bundleHit->ray, 1u);
    EXPECT_EQ(bundleHit->hit.gameObject(), mover);
    EXPECT_EQ(bundleHit->hit.distance, 9.0f);
}

}  // namespace

namespace {

GameObject* Sphere(const char* name, int layer, const Vector3& at) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(at);
    go->AddComponent<SphereCollider>()->SetRadius(1);
    return go;
}

GameObject* DownAt(float x, std::uint32_t mask) {
    const auto hit = Physics::Raycast(Vector3(x, 10, 0), Vector3::down(), 20, mask);
    return hit ? hit->gameObject() : nullptr;
}

}  // namespace

TEST(BroadPhaseLayers, AColliderMovedWhileOnlyOtherLayersWereAskedForIsFoundWhereItIsNow) {
    World world;
    GameObject* still = Sphere("Still", 1, Vector3(0, 0, 0));
    GameObject* mover = Sphere("Mover", 3, Vector3(10, 0, 0));
    ASSERT_EQ(DownAt(10, LayerMask::Of(3)), mover);
    // Many rays on layer 1 alone while the other one moves: long enough for everything to settle.
    for (int i = 0; i < 80; ++i) {
        mover->transform()->SetPosition(Vector3(10 + 0.5f * static_cast<float>(i), 0, 0));
        ASSERT_EQ(DownAt(0, LayerMask::Of(1)), still);
        ASSERT_EQ(DownAt(10, LayerMask::Of(1)), nullptr);
    }
    mover->transform()->SetPosition(Vector3(-20, 0, 0));
    EXPECT_EQ(DownAt(0, LayerMask::Of(1)), still);
    EXPECT_EQ(DownAt(-20, LayerMask::Of(3)), mover);
    EXPECT_EQ(DownAt(49.5f, LayerMask::Of(3)), nullptr);
    EXPECT_EQ(DownAt(-20, LayerMask::kEverything), mover);
}

TEST(BroadPhaseLayers, ALayerChangeIsSeenByTheNextRayWhetherOrNotTheColliderMoved) {
    World world;
    GameObject* a = Sphere("A", 1, Vector3(0, 0, 0));
    GameObject* b = Sphere("B", 2, Vector3(10, 0, 0));
    for (int i = 0; i < 80; ++i) {  // both settle into the hierarchy
        b->transform()->SetPosition(Vector3(10, 0, 0.001f * static_cast<float>(i % 2)));
        ASSERT_EQ(DownAt(0, LayerMask::Of(1)), a);
    }
    // A still collider changes layer: the hierarchy's record of what lies below must follow.
    a->SetLayer(2);
    EXPECT_EQ(DownAt(0, LayerMask::Of(1)), nullptr);
    EXPECT_EQ(DownAt(0, LayerMask::Of(2)), a);
    // One moved while its layer was not asked for, then joins an asked-for layer without moving again.
    b->transform()->SetPosition(Vector3(30, 0, 0));
    EXPECT_EQ(DownAt(0, LayerMask::Of(2)), a);  // layer 2 measured here, so B's new place is known
    b->transform()->SetPosition(Vector3(40, 0, 0));
    EXPECT_EQ(DownAt(0, LayerMask::Of(1)), nullptr);  // layer 1 only: B's move waits
    b->SetLayer(1);
    EXPECT_EQ(DownAt(40, LayerMask::Of(1)), b);
    EXPECT_EQ(DownAt(30, LayerMask::Of(1)), nullptr);
    EXPECT_EQ(DownAt(40, LayerMask::Of(2)), nullptr);
}

TEST(BroadPhaseLayers, ABoxSpanningTheWholeSceneIsTriedBesideTheSmallOnes) {
    World world;
    GameObject* road = GameObject::Create("Road");
    road->SetLayer(1);
    road->transform()->SetPosition(Vector3(50, -3, 0));
    road->AddComponent<BoxCollider>()->SetSize(Vector3(100, 1, 4));
    std::vector<GameObject*> spheres;
    for (int i = 0; i < 20; ++i)
        spheres.push_back(Sphere("S", i % 2 == 0 ? 1 : 2, Vector3(5.0f * static_cast<float>(i), 0, 0)));
    for (int i = 0; i < 20; ++i) {
        const float x = 5.0f * static_cast<float>(i);
        EXPECT_EQ(DownAt(x, LayerMask::Of(1)), i % 2 == 0 ? spheres[static_cast<std::size_t>(i)] : road) << i;
        EXPECT_EQ(DownAt(x + 2.5f, LayerMask::Of(1)), road) << i;
        EXPECT_EQ(DownAt(x + 2.5f, LayerMask::Of(2)), nullptr) << i;
    }
    EXPECT_EQ(world.Service<PhysicsScene>().treeSize(), 21u);
}
