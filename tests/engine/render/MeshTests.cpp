/*
 * Checks that a mesh accepts valid edits, refuses bad ones without changing, and tells its users
 * precisely what changed. Streams carry their own versions, the mesh has one for its geometry, and
 * a global count of geometry edits lets physics skip unchanged meshes. Edits come as whole lists,
 * as in-place updates of a range, or as replaced parts of an index list, and the bounds must
 * follow the vertex edits. The last two tests follow a mesh into its users: a collider that must
 * rebuild for moved vertices but not for UVs, and a filter that takes its own copy.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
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
    // Counts geometry edits over all meshes, unlike the per-mesh versions around it.
    const auto edits = Mesh::GeometryEdits();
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
    EXPECT_EQ(Mesh::GeometryEdits(), edits);  // what lets physics skip looking at every mesh
    mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});
    EXPECT_GT(mesh.geometryVersion(), geometry);
    EXPECT_GT(Mesh::GeometryEdits(), edits);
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
    // The calls run here, in order, while the array is being filled; the checks below then see the
    // state after all seven. Vertices 0 to 2 exist, so 3 is the first index out of range.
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
    // One error per refused call, and a version equal to the one before: a refused edit must not
    // look like a change to whoever watches the version.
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

    // The edges from vertex 0 to 1 and to 2 are (0, 0, 1) and (1, 0, 1); their cross product in
    // that order is (0, 1, 0), so clockwise seen from above gives a normal pointing up.
    mesh.RecalculateNormals();
    for (int v = 0; v < 4; ++v)
        EXPECT_VEC3_NEAR(mesh.normals()[static_cast<std::size_t>(v)], Vector3(0, 1, 0), 1e-6f);
    EXPECT_EQ(mesh.normals()[4], Vector3::zero());  // in no face

    // Fewer vertices than the old attributes: those attributes are emptied with the new count.
    mesh.SetIndices({}, MeshTopology::Quads, 1);
    mesh.SetVertices({{0, 0, 0}});
    EXPECT_TRUE(mesh.normals().empty());
}

TEST(MeshTest, InPlaceUpdatesChangeTheirStreamAndRefuseRangesPastTheEnd) {
    LogCapture log;
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    mesh.SetUVs(std::vector<Vector2>(4));
    mesh.SetColors(std::vector<Color32>(4));
    mesh.SetTriangles({0, 1, 2, 0, 2, 3});

    const auto uvs = mesh.streamVersion(MeshStream::UVs);
    const auto geometry = mesh.geometryVersion();
    const std::vector<Vector3> moved{{0, 3, 0}, {3, 3, 0}};
    // Overwrites vertices 1 and 2 and leaves 0 and 3 alone. The largest corner moves from (1, 1,
    // 0) to (3, 3, 0), so the bounds have to follow without a full SetVertices.
    ASSERT_TRUE(mesh.UpdateVertices(1, moved));
    EXPECT_GT(mesh.geometryVersion(), geometry);
    EXPECT_EQ(mesh.streamVersion(MeshStream::UVs), uvs);
    EXPECT_EQ(mesh.vertices(), (std::vector<Vector3>{{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {1, 0, 0}}));
    EXPECT_VEC3_NEAR(mesh.bounds().max(), Vector3(3, 3, 0), 0);

    const auto afterPositions = mesh.geometryVersion();
    const std::vector<Vector2> uv{{0.5f, 0.5f}};
    ASSERT_TRUE(mesh.UpdateUVs(3, uv));
    const std::vector<Color32> red{Color32(255, 0, 0, 255)};
    ASSERT_TRUE(mesh.UpdateColors(0, red));
    EXPECT_EQ(mesh.geometryVersion(), afterPositions);
    EXPECT_GT(mesh.streamVersion(MeshStream::UVs), uvs);
    EXPECT_EQ(mesh.uv()[3], Vector2(0.5f, 0.5f));
    EXPECT_EQ(mesh.colors32()[0], Color32(255, 0, 0, 255));

    const auto version = mesh.version();
    const std::vector<Vector3> two(2);
    struct Case {
        const char* what;
        bool ok;
    };
    // With four vertices, 3 + 2 and 4 + 1 both end at 5, one past the end. A start of 5 is refused
    // even for an empty range, so the start is checked on its own.
    const Case cases[] = {
        {"runs one past the end", mesh.UpdateVertices(3, two)},
        {"starts past the end", mesh.UpdateVertices(5, std::span<const Vector3>())},
        {"UVs past the end", mesh.UpdateUVs(4, uv)},
        {"colours of a mesh without them", Mesh().UpdateColors(0, red)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.ok) << c.what;
    EXPECT_EQ(log.Count(LogType::Error), std::size(cases));
    EXPECT_EQ(mesh.version(), version);
    // The first value of the refused pair would have fitted here, so this shows that a bad range
    // is not written in part.
    EXPECT_EQ(mesh.vertices()[3], Vector3(1, 0, 0));
}

TEST(MeshTest, ListsSetAgainKeepTheirStorage) {
    // What a mark rewritten at every step relies on: same-sized lists land in the buffers already held.
    Mesh mesh;
    std::vector<Vector3> vertices(64, Vector3(1, 2, 3));
    std::vector<int> quads(64);
    mesh.SetVertices(vertices);
    mesh.SetIndices(quads, MeshTopology::Quads);
    // Raw pointers into the mesh's buffers; equal addresses after the second round mean that the
    // lists still sit in the same storage.
    const Vector3* vertexData = mesh.vertices().data();
    const int* indexData = mesh.GetIndices(0).data();
    vertices[5] = Vector3(4, 5, 6);
    quads[7] = 63;
    mesh.SetVertices(vertices);
    mesh.SetIndices(quads, MeshTopology::Quads);
    EXPECT_EQ(mesh.vertices().data(), vertexData);
    EXPECT_EQ(mesh.GetIndices(0).data(), indexData);
    EXPECT_EQ(mesh.vertices()[5], Vector3(4, 5, 6));
    EXPECT_EQ(mesh.GetIndices(0)[7], 63);
    EXPECT_VEC3_NEAR(mesh.bounds().max(), Vector3(4, 5, 6), 0);
}

TEST(MeshTest, ReplacingPartOfAnIndexListChecksTheNewIndicesAndKeepsTheRest) {
    LogCapture log;
    Mesh mesh;
    mesh.SetVertices(std::vector<Vector3>(8));
    std::vector<int> quads;
    // Room for 32 indices travels into the mesh with the move. The edits below reach 16 at most,
    // so the storage address must not change.
    quads.reserve(32);
    quads.assign({0, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4});
    ASSERT_TRUE(mesh.SetIndices(std::move(quads), MeshTopology::Quads));
    const int* storage = mesh.GetIndices(0).data();

    // Replaces count indices from first with values, which may be shorter or longer; expected is
    // the whole list afterwards. The edits build on each other, with lengths 12, 8, 12, 12, 16 and
    // 8.
    struct Edit {
        std::size_t first, count;
        std::vector<int> values;
        std::vector<int> expected;
    };
    const Edit edits[] = {
        {0, 4, {}, {4, 5, 6, 7, 1, 2, 3, 4}},                        // the oldest quad leaves the front
        {8, 0, {7, 6, 5, 4}, {4, 5, 6, 7, 1, 2, 3, 4, 7, 6, 5, 4}},  // a new one joins the end
        {4, 4, {0, 0, 0, 0}, {4, 5, 6, 7, 0, 0, 0, 0, 7, 6, 5, 4}},  // overwritten in place
        {4, 8, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, {4, 5, 6, 7, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}},
        {0, 12, {5, 5, 5, 5}, {5, 5, 5, 5, 3, 3, 3, 3}},
    };
    for (const Edit& e : edits) {
        const auto indices = mesh.streamVersion(MeshStream::Indices);
        const auto positions = mesh.streamVersion(MeshStream::Positions);
        const auto geometryEdits = Mesh::GeometryEdits();
        ASSERT_TRUE(mesh.ReplaceIndices(e.first, e.count, e.values));
        EXPECT_EQ(mesh.GetIndices(0), e.expected);
        EXPECT_GT(mesh.streamVersion(MeshStream::Indices), indices);
        EXPECT_EQ(mesh.streamVersion(MeshStream::Positions), positions);
        EXPECT_EQ(Mesh::GeometryEdits(), geometryEdits + 1);
    }
    EXPECT_EQ(mesh.GetIndices(0).data(), storage) << "the list stayed within its capacity";
    EXPECT_EQ(mesh.GetTopology(0), MeshTopology::Quads);

    const std::vector<int> kept = mesh.GetIndices(0);
    const auto version = mesh.version();
    const std::vector<int> outside{0, 1, 2, 8};
    const std::vector<int> negative{0, -1, 2, 3};
    const std::vector<int> three{0, 1, 2};
    struct Case {
        const char* what;
        bool ok;
    };
    // The list now holds 8 indices on 8 vertices. So 8 is both a valid place to append at and the
    // first index out of range; 4 + 8 runs past the end; and 2 + 4 starts inside a quad. The last
    // case hands in valid values, but from the very list being edited, whose elements could move
    // while they are read.
    const Case cases[] = {
        {"an index beyond the vertices", mesh.ReplaceIndices(8, 0, outside)},
        {"a negative index", mesh.ReplaceIndices(0, 4, negative)},
        {"not whole quads", mesh.ReplaceIndices(8, 0, three)},
        {"a range not on a quad", mesh.ReplaceIndices(2, 4, {})},
        {"a range past the end", mesh.ReplaceIndices(4, 8, {})},
        {"a start past the end", mesh.ReplaceIndices(12, 0, outside)},
        {"no such sub-mesh", mesh.ReplaceIndices(0, 0, outside, 1)},
        {"values from the list itself", mesh.ReplaceIndices(0, 0, std::span(mesh.GetIndices(0)).first(4))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.ok) << c.what;
    EXPECT_EQ(log.Count(LogType::Error), std::size(cases));
    EXPECT_EQ(mesh.version(), version);
    EXPECT_EQ(mesh.GetIndices(0), kept);
}

// Equal as stored, bit for bit (so a zero's sign counts), a NaN matching a NaN.
bool SameFloat(float a, float b) {
    // == would call 0 and -0 equal and a NaN unequal to itself, so the bits are compared, and NaNs
    // match whatever their payload.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

// After each edit the box is worked out three ways: by the mesh as it follows its in-place edits,
// by a full RecalculateBounds on a copy, and by a plain pass written out here. All three must
// agree to the bit, NaNs aside.
TEST(MeshTest, BoundsFollowingInPlaceEditsMatchAFullPass) {
    struct Case {
        const char* what;
        bool flatY;      // every vertex on one face, as a mark on a flat road
        bool shrinking;  // edits pull the vertices inwards, so faces are left behind
        bool nan;        // a NaN now and then
        std::size_t vertexCount;
        bool zeros;  // many coordinates of zero, of either sign
    };
    const Case cases[] = {
        {"random", false, false, false, 40, false},
        {"flat", true, false, false, 40, false},
        {"shrinking", false, true, false, 40, false},
        {"with NaNs", false, false, true, 40, false},
        {"many runs", false, false, false, 333, false},
        {"many runs, flat", true, false, false, 333, false},
        {"many runs, shrinking", false, true, false, 333, false},
        {"many runs, with NaNs", false, false, true, 333, false},
        {"signed zeros", false, false, false, 333, true},
    };
    for (const Case& c : cases) {
        std::uint32_t seed = 12345;
        auto next = [&seed, &c] {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly. Divided by 2^24 they lie in [0, 1), then in
            // [-10, 10): a value of 2^23 gives 0.5, then 10, then 0.
            const float value = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 20.0f - 10.0f;
            if (c.zeros && (seed >> 4) % 3 == 0) return (seed >> 6) % 2 == 0 ? 0.0f : -0.0f;
            return value;
        };
        Mesh mesh;
        std::vector<Vector3> vertices(c.vertexCount);
        for (Vector3& v : vertices)
            v = Vector3(next(), c.flatY ? 0.5f : next(), next());
        mesh.SetVertices(vertices);
        mesh.RecalculateBounds();
        for (int step = 1; step <= 400; ++step) {
            const std::size_t count = 1 + static_cast<std::size_t>(step % 3);
            // Scales |next()|, at most 10, to a start from 0 to vertexCount - count, so the range
            // fits: with 40 vertices and a count of 3 the highest start is 37.
            const auto first = static_cast<std::size_t>(std::fabs(next()) *
                                                        static_cast<float>(c.vertexCount - count) / 10.0f);
            std::vector<Vector3> values(count);
            // Falls from nearly 1 to 0.2 at step 400, so new coordinates end up within 2 of zero.
            // Overwriting a vertex that held a face then forces that face inwards, which growing
            // the old box cannot do.
            const float scale = c.shrinking ? 1.0f - static_cast<float>(step) / 500.0f : 1.0f;
            for (Vector3& v : values)
                v = Vector3(next() * scale, c.flatY ? 0.5f : next() * scale, next() * scale);
            // Ten times in 400 steps, and in y alone; the NaN stays until a later edit overwrites
            // that vertex.
            if (c.nan && step % 37 == 0) values[0].y = std::nanf("");
            ASSERT_TRUE(mesh.UpdateVertices(first, values)) << c.what;
            // Only the copy is recalculated. Doing it on the mesh itself would wipe out any error
            // built up by following the edits.
            const std::shared_ptr<Mesh> full = mesh.Copy();
            full->RecalculateBounds();
            // One pass over every vertex in order, as the box is defined.
            Vector3 mn = mesh.vertices().front();
            Vector3 mx = mn;
            for (const Vector3& v : mesh.vertices()) {
                // The order matters: with a NaN or with zeros of both signs, the result can depend
                // on which operand comes first.
                mn = Vector3::Min(mn, v);
                mx = Vector3::Max(mx, v);
            }
            Bounds onePass;
            onePass.SetMinMax(mn, mx);
            for (int axis = 0; axis < 3; ++axis) {
                for (const Bounds* b : {&mesh.bounds(), &full->bounds()}) {
                    ASSERT_TRUE(SameFloat(b->min()[axis], onePass.min()[axis]))
                        << c.what << " step " << step << " axis " << axis;
                    ASSERT_TRUE(SameFloat(b->max()[axis], onePass.max()[axis]))
                        << c.what << " step " << step << " axis " << axis;
                }
            }
        }
    }
}

TEST(MeshTest, AColliderSeesAnInPlaceEditOfItsMeshButNotOfItsUVs) {
    World world;
    auto mesh = std::make_shared<Mesh>("Floor");
    mesh->SetVertices({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}});
    mesh->SetUVs(std::vector<Vector2>(4));
    mesh->SetIndices({0, 1, 2, 3}, MeshTopology::Quads);
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* collider = floor->AddComponent<MeshCollider>();
    collider->SetSharedMesh(mesh);
    const Vector3 origin(0, 10, 0);
    // The ray starts at y = 10, so the distance is 10 to the floor at 0 and 6 once the floor is
    // raised to 4.
    auto hit = Physics::Raycast(origin, Vector3::down(), 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 10.0f, 1e-5f);

    const auto builds = collider->buildCount();
    const std::vector<Vector2> uv{{1, 1}};
    mesh->UpdateUVs(2, uv);
    // A query runs before the count is read, so a rebuild put off until the next query would show
    // as well.
    ASSERT_TRUE(Physics::Raycast(origin, Vector3::down(), 20));
    EXPECT_EQ(collider->buildCount(), builds);

    const std::vector<Vector3> raised{{-5, 4, -5}, {-5, 4, 5}, {5, 4, 5}, {5, 4, -5}};
    mesh->UpdateVertices(0, raised);
    hit = Physics::Raycast(origin, Vector3::down(), 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 6.0f, 1e-5f);
    EXPECT_EQ(collider->buildCount(), builds + 1);
    EXPECT_VEC3_NEAR(mesh->bounds().min(), Vector3(-5, 4, -5), 0);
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

    // Taken before the destruction. shared still owns the memory, so the handle has to turn false
    // because the mesh was destroyed, not because it was freed.
    const Ref<Mesh> handle(shared.get());
    DestroyImmediate(shared.get());
    EXPECT_FALSE(handle);
    EXPECT_EQ(shared->vertexCount(), 0u);  // the holders keep an empty shell
}

}  // namespace
