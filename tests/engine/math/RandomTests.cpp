/*
 * Checks a generator whose state is shared by its static calls, so a draw in one place shifts what
 * later draws return. Each test sets the seed first and does not depend on which tests ran before
 * it. Sequences are compared for replay, ranges and shapes are checked over many draws, and
 * hand-made states force the extreme outputs that random sampling would hardly reach.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/math/Random.h"

namespace Engine {
namespace {

// Advances the shared generator, so two calls in a row give different stretches of one sequence.
std::vector<float> Draw(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i)
        out.push_back(Random::value());
    return out;
}

TEST(RandomTest, SameSeedSameSequenceAndStateReplays) {
    Random::InitState(42);
    const std::vector<float> a = Draw(100);
    Random::InitState(42);
    EXPECT_EQ(Draw(100), a);
    Random::InitState(43);
    EXPECT_NE(Draw(100), a);

    Random::InitState(7);
    // Moves away from the freshly seeded state, so the replay proves that a state saved in
    // mid-sequence is complete. The calls after SetState must come in the same order as before it.
    Draw(13);
    const Random::State saved = Random::GetState();
    const int i1 = Random::Range(0, 1000);
    const float f1 = Random::Range(-5.0f, 5.0f);
    Random::SetState(saved);
    EXPECT_EQ(Random::Range(0, 1000), i1);
    EXPECT_EQ(Random::Range(-5.0f, 5.0f), f1);

    // The all-zero state would stick; it is replaced so the generator keeps moving.
    Random::SetState(Random::State{});
    EXPECT_NE(Random::NextUInt(), Random::NextUInt());
}

TEST(RandomTest, IntRangeExcludesMaxAndCoversEveryValue) {
    Random::InitState(1);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int v = Random::Range(-3, 7);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 7);
        seen.insert(v);
    }
    // The ten values are -3 to 6. With 5000 draws each is expected about 500 times, so a missing
    // one means a fault and not bad luck.
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(Random::Range(5, 3), 5);
    for (int i = 0; i < 100; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);  // span wider than int must not overflow
        EXPECT_LT(v, INT_MAX);
        EXPECT_EQ(Random::Range(9, 10), 9);
    }
}

TEST(RandomTest, FloatRangeIsInclusiveAndCentred) {
    Random::InitState(99);
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        const float r = Random::Range(2.0f, 3.0f);
        ASSERT_GE(r, 2.0f);
        ASSERT_LE(r, 3.0f);
        const float swapped = Random::Range(3.0f, 2.0f);
        ASSERT_GE(swapped, 2.0f);
        ASSERT_LE(swapped, 3.0f);
    }
    // The mean of 20000 uniform draws strays by about 0.002, so 0.01 leaves room of about five
    // deviations.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);

    // Both ends are reachable. With s0 = 0 the next raw output is s3 ^ (s3 >> 19): all ones for
    // s3 = 0xFFFFE000 and zero for s3 = 0.
    const Random::State top{0, 1, 2, 0xFFFFE000u};
    // The 1 and 2 keep this state from being all zero, which SetState would replace.
    const Random::State bottom{0, 1, 2, 0};
    Random::SetState(top);
    EXPECT_EQ(Random::value(), 1.0f);
    Random::SetState(bottom);
    EXPECT_EQ(Random::value(), 0.0f);
    Random::SetState(top);
    // Scaling to the range can round, so exact equality requires the end itself to come back, not
    // a neighbouring float.
    EXPECT_EQ(Random::Range(-0.1f, 0.3f), 0.3f);
    Random::SetState(bottom);
    EXPECT_EQ(Random::Range(-0.1f, 0.3f), -0.1f);
    Random::SetState(top);
    // Even the largest raw output maps to 9, keeping the integer maximum excluded.
    EXPECT_EQ(Random::Range(0, 10), 9);
}

TEST(RandomTest, GeometricSamplesStayInTheirShapes) {
    Random::InitState(3);
    Vector3 sum;
    for (int i = 0; i < 2000; ++i) {
        const Vector3 in = Random::insideUnitSphere();
        ASSERT_LE(in.sqrMagnitude(), 1.0f);
        sum += in;
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        const Quaternion q = Random::rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // For points spread evenly in the sphere, the average of 2000 lies typically about 0.017 from
    // the centre.
    EXPECT_LT((sum / 2000.0f).magnitude(), 0.05f);  // no drift towards a side
}

}  // namespace
}  // namespace Engine
