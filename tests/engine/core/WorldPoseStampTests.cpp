#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace Engine;

namespace {

// The world matrix built afresh from the local poses, root first, in the order the kept one is built.
Matrix4x4 FreshWorldMatrix(const Transform* t) {
    std::vector<const Transform*> chain;
    for (; t != nullptr; t = t->parent())
        chain.push_back(t);
    Matrix4x4 m = Matrix4x4::identity();
    bool first = true;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Matrix4x4 local =
            Matrix4x4::TRS((*it)->localPosition(), (*it)->localRotation(), (*it)->localScale());
        m = first ? local : m * local;
        first = false;
    }
    return m;
}

constexpr std::size_t kDepth = 6;
using Links = std::array<bool, kDepth>;

// A chain of six transforms, each one unit along X and a little turned from its parent, with a side branch
// under the second.
class WorldPoseStampTest : public ::testing::Test {
  protected:
    WorldPoseStampTest() {
        Transform* parent = nullptr;
        for (std::size_t i = 0; i < kDepth; ++i) {
            chain[i] = GameObject::Create("Link", parent)->transform();
            chain[i]->SetLocalPosition({1, 0, 0});
            chain[i]->SetLocalRotation(Quaternion::Euler({0, 10, 0}));
            parent = chain[i];
        }
        side = GameObject::Create("Side", chain[1])->transform();
        Snapshot();
    }

    void Snapshot() {
        for (std::size_t i = 0; i < kDepth; ++i)
            stamps[i] = chain[i]->worldPoseStamp();
        sideStamp = side->worldPoseStamp();
    }

    // Which links' stamps changed since the last snapshot (taking a new one), each checked for a kept matrix
    // equal to a fresh one.
    std::array<bool, kDepth> Changed() {
        std::array<bool, kDepth> changed{};
        for (std::size_t i = 0; i < kDepth; ++i) {
            changed[i] = chain[i]->worldPoseStamp() != stamps[i];
            EXPECT_EQ(chain[i]->localToWorldMatrix(), FreshWorldMatrix(chain[i])) << "link " << i;
        }
        Snapshot();
        return changed;
    }

    World world{std::make_unique<ManualRealClock>()};
    std::array<Transform*, kDepth> chain{};
    Transform* side = nullptr;
    std::array<std::uint64_t, kDepth> stamps{};
    std::uint64_t sideStamp = 0;
};

TEST_F(WorldPoseStampTest, AMoveOfAMiddleLinkChangesItsSubtreeOnly) {
    chain[3]->SetLocalPosition({2, 0, 0});
    EXPECT_EQ(side->worldPoseStamp(), sideStamp);
    EXPECT_EQ(Changed(), (Links{false, false, false, true, true, true}));

    chain[1]->SetLocalScale({2, 2, 2});
    EXPECT_NE(side->worldPoseStamp(), sideStamp);
    EXPECT_EQ(side->localToWorldMatrix(), FreshWorldMatrix(side));
    EXPECT_EQ(Changed(), (Links{false, true, true, true, true, true}));

    // Nothing moved: every query is the same again.
    EXPECT_EQ(Changed(), (Links{}));
}

TEST_F(WorldPoseStampTest, AQueryOfPartOfAChainLeavesTheRestToSeeLaterMoves) {
    // Only the top half is read between the two moves: the bottom half, still stale from the first, must
    // still see the second (and its kept matrices both).
    const std::uint64_t leafBefore = chain[5]->worldPoseStamp();
    chain[0]->SetLocalPosition({0, 1, 0});
    const std::uint64_t midAfterFirst = chain[3]->worldPoseStamp();
    EXPECT_NE(midAfterFirst, stamps[3]);
    chain[3]->SetLocalRotation(Quaternion::Euler({0, 45, 0}));
    EXPECT_NE(chain[3]->worldPoseStamp(), midAfterFirst);
    EXPECT_NE(chain[5]->worldPoseStamp(), leafBefore);
    EXPECT_EQ(Changed(), (Links{true, true, true, true, true, true}));

    // Two moves of one link between reads are one change to its subtree.
    chain[2]->SetLocalPosition({3, 0, 0});
    chain[2]->SetLocalPosition({4, 0, 0});
    EXPECT_EQ(Changed(), (Links{false, false, true, true, true, true}));
}

TEST_F(WorldPoseStampTest, AReparentedSubtreeFollowsItsNewChainOnly) {
    Transform* other = GameObject::Create("Other")->transform();
    other->SetLocalPosition({0, 0, 5});
    chain[3]->SetParent(other, false);
    EXPECT_EQ(Changed(), (Links{false, false, false, true, true, true}));

    chain[1]->SetLocalPosition({0, 2, 0});  // the old chain no longer carries it
    EXPECT_EQ(Changed(), (Links{false, true, true, false, false, false}));
    other->SetLocalPosition({0, 0, 6});
    EXPECT_EQ(Changed(), (Links{false, false, false, true, true, true}));

    // Back under the old chain, keeping its world pose: the subtree's matrices are the same ones, and it
    // follows the old chain again.
    chain[3]->SetParent(chain[2], true);
    EXPECT_EQ(Changed(), (Links{false, false, false, true, true, true}));
    chain[0]->Rotate({0, 30, 0});
    EXPECT_EQ(Changed(), (Links{true, true, true, true, true, true}));
}

TEST_F(WorldPoseStampTest, DestroyingPartOfAChainLeavesTheSurvivorsRight) {
    // The middle link's child is moved out while it dies; the survivors keep right stamps and matrices.
    Transform* rescued = GameObject::Create("Rescued", chain[4])->transform();
    chain[5]->SetParent(rescued, false);
    Snapshot();
    const std::uint64_t rescuedStamp = rescued->worldPoseStamp();
    rescued->SetParent(chain[1], false);
    chain[2]->SetLocalPosition({9, 0, 0});  // leaves the dying part dirty
    DestroyImmediate(chain[3]->gameObject());
    EXPECT_EQ(chain[2]->childCount(), 0u);
    EXPECT_NE(rescued->worldPoseStamp(), rescuedStamp);
    EXPECT_NE(chain[5]->worldPoseStamp(), stamps[5]);
    EXPECT_EQ(chain[5]->localToWorldMatrix(), FreshWorldMatrix(chain[5]));

    const std::uint64_t leaf = chain[5]->worldPoseStamp();
    chain[2]->SetLocalPosition({1, 0, 0});  // no longer its ancestor
    EXPECT_EQ(chain[5]->worldPoseStamp(), leaf);
    chain[1]->SetLocalPosition({1, 1, 0});
    EXPECT_NE(chain[5]->worldPoseStamp(), leaf);
    EXPECT_EQ(chain[5]->localToWorldMatrix(), FreshWorldMatrix(chain[5]));
}

// Turns the link it sits on in every fixed step, as the race turns its cars.
class FixedStepTurner : public Behaviour {
  public:
    void FixedUpdate() override { transform()->Rotate({0, 5, 0}); }
};

TEST_F(WorldPoseStampTest, FixedStepWritesAndTheirKeptPosesKeepTheStampsRight) {
    world.time().fixedDeltaTime = 0.02f;
    chain[2]->gameObject()->AddComponent<FixedStepTurner>();
    world.Tick(0.02f);
    EXPECT_EQ(Changed(), (Links{false, false, true, true, true, true}));
    EXPECT_EQ(world.fixedStepPoses().size(), 1u);
    // A frame without a step keeps the poses (and the stamps); drawing between steps reads the kept ones.
    world.Tick(0.01f);
    EXPECT_EQ(Changed(), (Links{}));
    (void)world.fixedStepPoses().DrawnLocalToWorld(*chain[5], 0.5f);
    EXPECT_EQ(Changed(), (Links{}));
    world.Tick(0.01f);
    EXPECT_EQ(Changed(), (Links{false, false, true, true, true, true}));
}

}  // namespace
