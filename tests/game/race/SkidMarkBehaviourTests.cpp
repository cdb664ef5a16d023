// Skid marks: pairs laid by distance, the quads joining them, gaps at switch-offs, the ring and its wrap.
#include "game/race/SkidMarkBehaviour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/CreationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/engine/math/MathTestUtil.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;
using Game::Race::SkidMarkBehaviour;

class SkidMarkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        source = GameObject::Create("Wheel")->transform();
        source->SetPosition(Vector3(1.0f, 0.3f, 0.0f));
        Make(100.0f);
        world.Tick(0.0f);
    }

    void Make(float maxDistance) {
        const Engine::CreationBatch batch;
        GameObject* object = GameObject::Create("Mark");
        mark = object->AddComponent<SkidMarkBehaviour>();
        mark->SetMaxDistance(maxDistance);
        mark->LinkTo(source, Vector3(0.0f, -0.3f, 0.0f));
        // As the race does at its start: the mark begins where the wheel stands.
        mark->SetEmitting(false);
        mark->SetEmitting(true);
    }

    // Moves the source forward by `step` and runs a frame (the mark lays late in it).
    void Drive(float step, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            source->SetPosition(source->position() + Vector3(0.0f, 0.0f, step));
            world.Tick(0.02f);
        }
    }

    const std::vector<int>& Quads() const { return mark->MarkMesh()->GetIndices(0); }

    // Quads that join two pairs (an all-zero quad is an empty one).
    int DrawnQuads() const {
        int drawn = 0;
        for (std::size_t q = 0; q + 3 < Quads().size(); q += 4) {
            if (Quads()[q] != 0 || Quads()[q + 1] != 0 || Quads()[q + 2] != 0 || Quads()[q + 3] != 0) ++drawn;
        }
        return drawn;
    }

    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    Engine::Transform* source = nullptr;
    SkidMarkBehaviour* mark = nullptr;
};

TEST_F(SkidMarkTest, KeepsTheLastHundredMetresInARingOf201Pairs) {
    EXPECT_EQ(mark->SegmentCountMax(), 200);
    EXPECT_EQ(mark->Vertices().size(), 402u);
    EXPECT_EQ(mark->Mapping().size(), 402u);
    // Its own filter shows the mesh, and a renderer was made for it.
    EXPECT_EQ(mark->GetComponent<Engine::MeshFilter>()->sharedMesh(), mark->MarkMesh());
    EXPECT_NE(mark->GetComponent<Engine::MeshRenderer>(), nullptr);
}

TEST_F(SkidMarkTest, TheFirstPairDrawsNothingAndTheSecondTheFirstQuad) {
    Drive(1.0f);
    EXPECT_TRUE(Quads().empty());
    EXPECT_EQ(mark->CurrentSegmentIndex(), 1);
    // The pair straddles the contact point, across the source's right axis.
    EXPECT_VEC3_NEAR(mark->Vertices()[0], Vector3(0.8f, 0.0f, 1.0f), 1e-5f);
    EXPECT_VEC3_NEAR(mark->Vertices()[1], Vector3(1.2f, 0.0f, 1.0f), 1e-5f);

    Drive(1.0f);
    ASSERT_EQ(Quads().size(), 4u);
    EXPECT_EQ(Quads(), (std::vector<int>{2, 3, 1, 0}));
    EXPECT_EQ(mark->MarkMesh()->GetTopology(0), Engine::MeshTopology::Quads);
}

TEST_F(SkidMarkTest, PairsAreLaidByDistanceAndVRunsWithTheDistanceTravelled) {
    // 0.3 m a frame: a pair every second frame, once the wheel is more than 0.5 m on.
    Drive(0.3f);
    EXPECT_EQ(mark->CurrentSegmentIndex(), 0);
    Drive(0.3f);
    EXPECT_EQ(mark->CurrentSegmentIndex(), 1);
    Drive(0.3f, 2);
    EXPECT_EQ(mark->CurrentSegmentIndex(), 2);
    Drive(0.3f, 2);
    EXPECT_EQ(mark->CurrentSegmentIndex(), 3);
    EXPECT_NEAR(mark->CurrentDistance(), 1.8f, 1e-4f);
    for (std::size_t pair = 0; pair < 3; ++pair) {
        EXPECT_NEAR(mark->Mapping()[2 * pair].y, 0.6f * static_cast<float>(pair), 1e-4f);
        EXPECT_EQ(mark->Mapping()[2 * pair].x, 0.0f);
        EXPECT_EQ(mark->Mapping()[2 * pair + 1].x, 1.0f);
    }
}

TEST_F(SkidMarkTest, SwitchingOffAndOnLeavesAGap) {
    Drive(1.0f, 3);
    EXPECT_EQ(DrawnQuads(), 2);
    mark->SetEmitting(false);
    Drive(1.0f, 3);
    EXPECT_EQ(mark->CurrentSegmentIndex(), 3) << "nothing laid while off";
    mark->SetEmitting(true);
    Drive(1.0f);
    EXPECT_EQ(DrawnQuads(), 2) << "the first pair after the pause joins nothing";
    Drive(1.0f);
    ASSERT_EQ(Quads().size(), 16u);
    EXPECT_EQ(DrawnQuads(), 3);
    EXPECT_EQ((std::vector<int>(Quads().begin() + 8, Quads().begin() + 12)), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ((std::vector<int>(Quads().begin() + 12, Quads().end())), (std::vector<int>{8, 9, 7, 6}));
}

TEST_F(SkidMarkTest, AFullRingReplacesItsOldestPairs) {
    Make(2.0f);  // four quads, five pairs
    world.Tick(0.0f);
    ASSERT_EQ(mark->SegmentCountMax(), 4);
    Drive(1.0f, 5);
    EXPECT_EQ(DrawnQuads(), 4);
    EXPECT_EQ(mark->CurrentSegmentIndex(), 0);
    EXPECT_EQ(mark->CurrentSegmentIndexStart(), 1);
    // Each new pair overwrites the oldest: the quads always run from the start pair to the newest one.
    for (int round = 0; round < 7; ++round) {
        const int newest = mark->CurrentSegmentIndex();
        Drive(1.0f);
        EXPECT_EQ(DrawnQuads(), 4);
        const int last = 4 * 3;
        EXPECT_EQ(Quads()[static_cast<std::size_t>(last)], 2 * newest) << "round " << round;
        const Vector3 newestLeft = mark->Vertices()[2 * static_cast<std::size_t>(newest)];
        EXPECT_NEAR(newestLeft.z, source->position().z, 1e-4f);
    }
    EXPECT_EQ(mark->LoopedSegmentPos(mark->CurrentSegmentIndexStart()),
              mark->LoopedSegmentPos(mark->CurrentSegmentIndex() + 1));
}

TEST_F(SkidMarkTest, ResetEmptiesTheMarkAndItStartsAfresh) {
    Drive(1.0f, 4);
    mark->SetEmitting(false);
    mark->Reset();
    EXPECT_TRUE(Quads().empty());
    EXPECT_EQ(mark->CurrentSegmentIndex(), 0);
    EXPECT_EQ(mark->CurrentSegmentIndexStart(), 0);
    mark->SetEmitting(true);
    Drive(1.0f);
    EXPECT_TRUE(Quads().empty());
    Drive(1.0f);
    EXPECT_EQ(Quads(), (std::vector<int>{2, 3, 1, 0}));
}

TEST_F(SkidMarkTest, TheMeshWrittenPairByPairMatchesOneBuiltFromTheWholeRing) {
    // A small ring wrapping many times on a winding, climbing path, with switch-offs and a reset on the way:
    // at every step that joins a pair the mesh holds what building it afresh from the ring would give.
    Make(5.0f);
    world.Tick(0.0f);
    int joins = 0;
    for (int step = 1; step <= 400; ++step) {
        const auto positions = mark->MarkMesh()->streamVersion(Engine::MeshStream::Positions);
        const float t = static_cast<float>(step) * 0.05f;
        source->SetPosition(source->position() +
                            Vector3(std::sin(t) * 0.7f, std::cos(t * 0.3f) * 0.1f, 0.6f));
        if (step % 53 == 0) mark->SetEmitting(false);
        if (step % 53 == 3) mark->SetEmitting(true);
        if (step == 250) mark->Reset();
        world.Tick(0.02f);

        const Engine::Mesh& mesh = *mark->MarkMesh();
        if (mesh.streamVersion(Engine::MeshStream::Positions) == positions) continue;
        ++joins;
        ASSERT_EQ(mesh.vertices(), mark->Vertices()) << "step " << step;
        ASSERT_EQ(mesh.uv(), mark->Mapping()) << "step " << step;
        Engine::Mesh rebuilt;
        rebuilt.SetVertices(mark->Vertices());
        rebuilt.SetIndices(Quads(), Engine::MeshTopology::Quads);
        ASSERT_EQ(mesh.bounds().min(), rebuilt.bounds().min()) << "step " << step;
        ASSERT_EQ(mesh.bounds().max(), rebuilt.bounds().max()) << "step " << step;
    }
    EXPECT_GT(joins, 300);
    EXPECT_GT(DrawnQuads(), 0);
}

// The quad list built afresh from the ring at every pair that joins the one before it, as a mark kept it
// before it learnt to write only what changed: the reference the mesh's list must match.
struct WholeRingQuads {
    explicit WholeRingQuads(int segmentCountMax)
        : n(segmentCountMax), skips(static_cast<std::size_t>(segmentCountMax) + 1, false) {}

    int Looped(int pos) const { return ((pos % (n + 1)) + n + 1) % (n + 1); }

    void Lay() {
        skips[static_cast<std::size_t>(Looped(current))] = first;
        if (!first) Rebuild();
        first = false;
        ++current;
        if (current > n) {
            current = 0;
            start = 1;
        } else if (quads.size() == 4 * static_cast<std::size_t>(n)) {
            ++start;
        }
    }

    void Rebuild() {
        const int count = start < current ? current - start : n;
        quads.assign(4 * static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            const int k0 = Looped(start + i);
            const int k1 = Looped(start + i + 1);
            if (skips[static_cast<std::size_t>(k1)]) continue;
            const auto q = 4 * static_cast<std::size_t>(i);
            quads[q] = 2 * k1;
            quads[q + 1] = 2 * k1 + 1;
            quads[q + 2] = 2 * k0 + 1;
            quads[q + 3] = 2 * k0;
        }
    }

    void Reset() {
        quads.clear();
        current = 0;
        start = 0;
    }

    int n;
    std::vector<bool> skips;
    std::vector<int> quads;
    int current = 0;
    int start = 0;
    bool first = true;
};

TEST_F(SkidMarkTest, TheQuadsWrittenPieceByPieceMatchTheWholeRingBuiltAfresh) {
    // Long random drives over rings small and full-sized: pauses of every length (a pair between two
    // switch-offs too), steps that lay nothing, resets after a switch-off and while laying, and wrap after
    // wrap. After every frame the mesh holds exactly the list built afresh from the ring.
    for (const float maxDistance : {1.0f, 3.0f, 100.0f}) {
        Make(maxDistance);
        world.Tick(0.0f);
        WholeRingQuads reference(mark->SegmentCountMax());
        std::mt19937 random(static_cast<unsigned>(maxDistance * 10.0f));
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const std::uint64_t indicesBefore = mark->MarkMesh()->streamVersion(Engine::MeshStream::Indices);
        int laid = 0;
        // Made at load with room for the whole ring, the quad list and the pairs never move, resets included.
        const int* storage = Quads().data();
        const Vector3* pairStorage = mark->MarkMesh()->vertices().data();
        ASSERT_NE(storage, nullptr);
        ASSERT_NE(pairStorage, nullptr);
        for (int frame = 0; frame < 6000; ++frame) {
            if (unit(random) < (mark->Emitting() ? 0.02f : 0.15f)) {
                mark->SetEmitting(!mark->Emitting());
                if (!mark->Emitting()) reference.first = true;
            }
            if (unit(random) < 0.001f) {
                if (unit(random) < 0.5f) {
                    mark->SetEmitting(false);
                    reference.first = true;
                }
                mark->Reset();
                reference.Reset();
            }
            const int before = mark->CurrentSegmentIndex();
            source->SetPosition(source->position() + Vector3(unit(random) - 0.5f, 0.0f, unit(random) * 0.9f));
            world.Tick(0.02f);
            if (mark->CurrentSegmentIndex() != before) {
                reference.Lay();
                ++laid;
            }
            ASSERT_EQ(mark->CurrentSegmentIndex(), reference.current) << maxDistance << " frame " << frame;
            ASSERT_EQ(mark->CurrentSegmentIndexStart(), reference.start) << maxDistance << " frame " << frame;
            ASSERT_EQ(Quads(), reference.quads) << maxDistance << " frame " << frame;
            ASSERT_EQ(Quads().data(), storage) << maxDistance << " frame " << frame;
            ASSERT_EQ(mark->MarkMesh()->vertices().data(), pairStorage) << maxDistance << " frame " << frame;
        }
        EXPECT_GT(laid, 8 * (mark->SegmentCountMax() + 1)) << "the ring wrapped many times";
        EXPECT_GT(mark->MarkMesh()->streamVersion(Engine::MeshStream::Indices), indicesBefore);
    }
}

TEST_F(SkidMarkTest, NothingIsLaidWithoutASource) {
    mark->LinkTo(nullptr, Vector3::zero());
    Drive(2.0f, 3);
    EXPECT_EQ(mark->CurrentSegmentIndex(), 0);
    mark->SetEmitting(false);  // the mark's own position stands in
    EXPECT_FALSE(mark->Emitting());
}

TEST_F(SkidMarkTest, LoopedSegmentPosWrapsIntoTheRing) {
    struct Case {
        int pos, expected;
    };
    for (const Case& c : {Case{0, 0}, Case{200, 200}, Case{201, 0}, Case{403, 1}, Case{-1, 200},
                          Case{-201, 0}, Case{-202, 200}}) {
        EXPECT_EQ(mark->LoopedSegmentPos(c.pos), c.expected) << c.pos;
    }
}

}  // namespace
