// Rays straight down onto a pattern lane: a strip of quads 2 m wide with a section every 0.5 m along a hilly,
// winding closed circuit, as the race lays it. Physics::Raycast per ray (the whole query: the collider walk,
// the transform and the triangle hierarchy), the hierarchy's query alone, and its build, for 2,000 to
// 200,000 triangles; a query should grow with the logarithm of the count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TriangleBvh.h"
#include "engine/render/MeshFilter.h"

namespace {

using Engine::Vector3;

// Metres between sections. Each section after the first adds two triangles, so 2,000 triangles
// make about 500 m of lane and 200,000 about 50 km.
constexpr float kSpacing = 0.5f;
constexpr float kHalfWidth = 1.0f;
// The object's layer and the ray mask both come from this constant; if they differed, the rays
// would pass the lane by.
constexpr int kLaneLayer = 8;

// Point of the centre line `s` metres along a circle whose circumference is `length`, moved up to
// 20 m in or out and 5 m up or down by two sines. For 2,000 triangles `length` is 500.5 and the
// radius about 79.7 m, so the lane stays between about 60 and 100 m from the origin.
Vector3 Centre(float s, float length) {
    const float radius = length / (2.0f * Engine::Mathf::PI);
    const float a = s / radius;
    const Vector3 outward(std::cos(a), 0.0f, std::sin(a));
    const float wiggle = 20.0f * std::sin(s / 37.0f);
    return Vector3(0.0f, 5.0f * std::sin(s / 211.0f), 0.0f) + outward * (radius + wiggle);
}

struct Lane {
    std::shared_ptr<Engine::Mesh> mesh;
    std::vector<Vector3> rayOrigins;  // 1 m above random points of the lane
};

Lane MakeLane(int triangles) {
    // n quads need n + 1 sections: 2,000 triangles give 1,001 sections and 2,002 vertices. An odd
    // count loses its last triangle.
    const int sections = triangles / 2 + 1;
    const float length = static_cast<float>(sections) * kSpacing;
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    vertices.reserve(static_cast<std::size_t>(sections) * 2);
    for (int i = 0; i < sections; ++i) {
        const float s = static_cast<float>(i) * kSpacing;
        const Vector3 c = Centre(s, length);
        // The direction of travel is taken from a second point 1 cm further on. Crossing it with
        // up gives a level sideways vector, so the lane climbs and falls but never banks.
        const Vector3 ahead = (Centre(s + 0.01f, length) - c).normalized();
        const Vector3 side = Vector3::Cross(Vector3::up(), ahead).normalized();
        vertices.push_back(c + side * kHalfWidth);
        vertices.push_back(c - side * kHalfWidth);
        if (i > 0) {
            const int n = static_cast<int>(vertices.size());
            // n - 4 and n - 3 are the previous section's two edges, n - 2 and n - 1 this one's.
            // The second section (n = 4) adds 2,1,0 and 2,3,1: two triangles sharing the diagonal
            // 1-2 and wound the same way.
            indices.insert(indices.end(), {n - 2, n - 3, n - 4, n - 2, n - 1, n - 3});
        }
    }
    Lane lane;
    lane.mesh = std::make_shared<Engine::Mesh>("Lane");
    lane.mesh->SetVertices(std::move(vertices));
    lane.mesh->SetTriangles(std::move(indices));
    // The fixed seed gives the same rays on every run, and the same ones to both query benchmarks
    // at an equal triangle count, so their times can be compared.
    Engine::Random::InitState(7);
    for (int i = 0; i < 4096; ++i) {
        // The last section lies at `length` - 0.5, so stopping at `length` - 1 keeps the chosen
        // centre points on the built strip.
        const float s = Engine::Random::Range(0.0f, length - 1.0f);
        const Vector3 c = Centre(s, length);
        // The shift is along world x, whatever way the lane runs; its part across the lane is at
        // most 0.8 m, inside the 1 m half width.
        lane.rayOrigins.push_back(c + Vector3(Engine::Random::Range(-0.8f, 0.8f), 1.0f, 0.0f));
    }
    return lane;
}

}  // namespace

static void BM_PhysicsRaycastDownOntoLane(benchmark::State& state) {
    Engine::World world;
    const Lane lane = MakeLane(static_cast<int>(state.range(0)));
    Engine::GameObject* go = Engine::GameObject::Create("Lane");
    go->SetLayer(kLaneLayer);
    go->AddComponent<Engine::MeshFilter>()->SetSharedMesh(lane.mesh);
    go->AddComponent<Engine::MeshCollider>();
    const std::uint32_t mask = Engine::LayerMask::Of(kLaneLayer);
    // Done before the loop so that the one-time build is not charged to the first timed ray.
    Engine::Physics::Raycast(lane.rayOrigins[0], Vector3::down(), 10.0f, mask);  // builds the hierarchy
    std::size_t i = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        const auto hit = Engine::Physics::Raycast(lane.rayOrigins[i], Vector3::down(), 10.0f, mask);
        hits += hit.has_value() ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % lane.rayOrigins.size();
    }
    // Shows what was timed: a low rate would mean that the figures mostly describe rays that miss.
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(lane.mesh->triangleCount());
}
BENCHMARK(BM_PhysicsRaycastDownOntoLane)->Arg(2000)->Arg(6000)->Arg(20000)->Arg(60000)->Arg(200000);

// Needs no world or object, as the hierarchy is queried directly with the same lane and rays. What
// BM_PhysicsRaycastDownOntoLane takes beyond this is the cost of the layers above it.
static void BM_BvhQueryDownOntoLane(benchmark::State& state) {
    const Lane lane = MakeLane(static_cast<int>(state.range(0)));
    Engine::TriangleBvh bvh;
    bvh.Build(*lane.mesh);
    std::size_t i = 0;
    for (auto _ : state) {
        Engine::TriangleBvh::Hit hit;
        const bool found = bvh.Raycast(lane.rayOrigins[i], Vector3::down(), 10.0f, hit);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(hit);
        i = (i + 1) % lane.rayOrigins.size();
    }
    // Lets the query time be set against the tree's growth: where each level halves the triangles,
    // a hundred times as many add only about 7 levels.
    state.counters["depth"] = bvh.depth();
}
BENCHMARK(BM_BvhQueryDownOntoLane)->Arg(2000)->Arg(6000)->Arg(20000)->Arg(60000)->Arg(200000);

static void BM_BvhBuildLane(benchmark::State& state) {
    const Lane lane = MakeLane(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new hierarchy each time, so every iteration pays for a full build and for freeing it,
        // while the lane itself is made once, untimed.
        Engine::TriangleBvh bvh;
        bvh.Build(*lane.mesh);
        benchmark::DoNotOptimize(bvh);
    }
}
BENCHMARK(BM_BvhBuildLane)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
