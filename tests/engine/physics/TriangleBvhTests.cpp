/*
 * Checks the triangle hierarchy against answers found without it: an exhaustive test of the
 * triangles, a strip whose hits follow from its layout, and a second tree built from scratch. The
 * tests fill a Mesh, hand it to Build, then call Raycast, which returns whether something was hit
 * and writes the details into a Hit. Random meshes and rays draw on one static generator, seeded
 * at the start of the tests that use it, so a failing ray number can be reproduced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Random.h"
#include "engine/physics/TriangleBvh.h"
#include "engine/render/Mesh.h"

using namespace Engine;

namespace {

// The nearest two-sided triangle hit by testing every triangle: what the hierarchy must agree with.
bool BruteForce(const Mesh& mesh, const Vector3& o, const Vector3& d, float maxT, float& best) {
    bool found = false;
    best = maxT;
    const auto& v = mesh.vertices();
    mesh.ForEachTriangle([&](int a, int b, int c) {
        // Solves o + t * d = p0 + u * e1 + w * e2 by cross products, so u and w place the hit
        // along the two edges that leave p0.
        const Vector3 p0 = v[static_cast<std::size_t>(a)];
        const Vector3 e1 = v[static_cast<std::size_t>(b)] - p0;
        const Vector3 e2 = v[static_cast<std::size_t>(c)] - p0;
        const Vector3 p = Vector3::Cross(d, e2);
        const double det = Vector3::Dot(e1, p);
        // Zero means the ray runs parallel to the plane or the triangle has no area; dividing by
        // it would give no usable u, w or t. The sign is not tested, which is what makes both
        // faces count.
        if (det == 0.0) return;
        const Vector3 s = o - p0;
        const double u = Vector3::Dot(s, p) / det;
        const Vector3 q = Vector3::Cross(s, e1);
        const double w = Vector3::Dot(d, q) / det;
        const double t = Vector3::Dot(e2, q) / det;
        // Because best starts at maxT and only shrinks, the last comparison enforces the reach and
        // the nearest hit at once. A hit exactly at maxT still counts.
        if (u < 0 || u > 1 || w < 0 || u + w > 1 || t < 0 || t > best) return;
        best = static_cast<float>(t);
        found = true;
    });
    return found;
}

TEST(TriangleBvhTest, AgreesWithTestingEveryTriangle) {
    Random::InitState(1234);
    // A soup of small triangles in a 20 m cube, with quads in a second sub-mesh.
    Mesh mesh;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<int> quads;
    for (int i = 0; i < 600; ++i) {
        const Vector3 c(Random::Range(-10.0f, 10.0f), Random::Range(-10.0f, 10.0f),
                        Random::Range(-10.0f, 10.0f));
        const int b = static_cast<int>(vertices.size());
        for (int k = 0; k < 4; ++k)
            vertices.push_back(c + Random::insideUnitSphere() * 1.5f);
        // One group in three becomes a quad: 200 quads and 400 triangles. Four vertices are added
        // either way, so b stays valid for both, and a triangle leaves its fourth vertex unused.
        if (i % 3 == 0) {
            quads.insert(quads.end(), {b, b + 1, b + 2, b + 3});
        } else {
            triangles.insert(triangles.end(), {b, b + 1, b + 2});
        }
    }
    mesh.SetVertices(vertices);
    mesh.SetTriangles(triangles);
    mesh.SetIndices(quads, MeshTopology::Quads, 1);

    TriangleBvh bvh;
    bvh.Build(mesh);
    EXPECT_EQ(bvh.triangleCount(), mesh.triangleCount());
    // Bounds the shape of the tree: one that hardly splits would be too shallow, one that peels
    // off a few triangles per level too deep.
    EXPECT_GT(bvh.depth(), 4);
    EXPECT_LT(bvh.depth(), 40);

    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vector3 o = Random::insideUnitSphere() * 25.0f;
        // Some rays run along an axis, which puts zeros in the direction.
        Vector3 d = i % 5 == 0 ? Vector3(0, 0, i % 2 ? 1.0f : -1.0f) : Random::onUnitSphere();
        // Aimed at the middle of the soup, so origins outside the cube also give rays that cross
        // it. This overrides the axis case when both apply, as at i = 35.
        if (i % 7 == 0) d = -o.normalized();
        // Origins lie within 25 of the centre and the soup within about 19, so 100 reaches
        // everything while 15 cuts some hits off.
        const float maxT = i % 4 == 0 ? 15.0f : 100.0f;
        float expected = 0;
        const bool want = BruteForce(mesh, o, d, maxT, expected);
        TriangleBvh::Hit hit;
        const bool got = bvh.Raycast(o, d, maxT, hit);
        ASSERT_EQ(got, want) << "ray " << i;
        if (want) {
            ++hits;
            EXPECT_NEAR(hit.t, expected, 1e-4f) << "ray " << i;
        }
    }
    EXPECT_GT(hits, 300);  // the rays really do meet the soup
}

TEST(TriangleBvhTest, EdgesAndCornersOfTouchingTrianglesAreHit) {
    // A strip of quads: rays straight down through every shared edge and corner hit.
    Mesh mesh;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int i = 0; i <= 40; ++i) {
        vertices.push_back({static_cast<float>(i) * 0.5f, 0, -1});
        vertices.push_back({static_cast<float>(i) * 0.5f, 0, 1});
        if (i > 0) {
            const int n = static_cast<int>(vertices.size());
            // The previous pair is n - 4 and n - 3, the new one n - 2 and n - 1. For i = 1, n is 4
            // and the triangles are (2, 1, 0) and (2, 3, 1), sharing the diagonal from 1 to 2.
            triangles.insert(triangles.end(), {n - 2, n - 3, n - 4, n - 2, n - 1, n - 3});
        }
    }
    mesh.SetVertices(vertices);
    mesh.SetTriangles(triangles);
    TriangleBvh bvh;
    bvh.Build(mesh);
    // Steps of 0.25 are half a quad: even i falls on an edge between quads or an end of the strip,
    // odd i with z = 0 on the middle of a diagonal, and z = -1 or 1 on the outer border.
    for (int i = 0; i <= 80; ++i) {
        for (float z : {-1.0f, 0.0f, 1.0f}) {
            TriangleBvh::Hit hit;
            ASSERT_TRUE(bvh.Raycast(Vector3(static_cast<float>(i) * 0.25f, 1, z), Vector3::down(), 2, hit))
                << i << " " << z;
            EXPECT_FLOAT_EQ(hit.t, 1.0f);
        }
    }
    TriangleBvh::Hit hit;
    // Only 0.001 past the border: accepting edges must not widen the triangles by that much.
    EXPECT_FALSE(bvh.Raycast(Vector3(5, 1, 1.001f), Vector3::down(), 2, hit));
    TriangleBvh empty;
    empty.Build(Mesh());
    EXPECT_FALSE(empty.Raycast(Vector3::zero(), Vector3::down(), 2, hit));
}

TEST(TriangleBvhTest, ARebuildOverEarlierStorageAnswersAsAFreshBuild) {
    Random::InitState(77);
    // Meshes of falling and rising sizes, an empty one between: nothing of an earlier build may linger.
    auto soup = [](Mesh& mesh, int count) {
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        for (int i = 0; i < count; ++i) {
            const Vector3 c(Random::Range(-8.0f, 8.0f), Random::Range(-2.0f, 2.0f),
                            Random::Range(-8.0f, 8.0f));
            const int b = static_cast<int>(vertices.size());
            for (int k = 0; k < 3; ++k)
                vertices.push_back(c + Random::insideUnitSphere() * 2.0f);
            triangles.insert(triangles.end(), {b, b + 1, b + 2});
        }
        mesh.SetVertices(vertices);
        mesh.SetTriangles(triangles);
    };
    TriangleBvh reused;
    for (const int count : {400, 30, 0, 250, 5}) {
        Mesh mesh;
        soup(mesh, count);
        reused.Build(mesh);
        TriangleBvh fresh;
        fresh.Build(mesh);
        // Nodes left over from a larger build would show up here as a higher count.
        ASSERT_EQ(reused.triangleCount(), fresh.triangleCount());
        ASSERT_EQ(reused.nodeCount(), fresh.nodeCount());
        for (int i = 0; i < 300; ++i) {
            const Vector3 o = Random::insideUnitSphere() * 12.0f + Vector3(0, 6, 0);
            const Vector3 d = i % 2 == 0 ? Vector3::down() : Random::onUnitSphere();
            TriangleBvh::Hit a;
            TriangleBvh::Hit b;
            const bool got = reused.Raycast(o, d, 30, a);
            ASSERT_EQ(got, fresh.Raycast(o, d, 30, b)) << count << " ray " << i;
            if (!got) continue;
            // Compared exactly, without a tolerance: the same mesh must give the same tree, so
            // even ties between triangles have to resolve alike.
            EXPECT_EQ(a.t, b.t);
            EXPECT_EQ(a.triangle, b.triangle);
            EXPECT_EQ(a.normal, b.normal);
        }
    }
}

}  // namespace
