/*
 * Checks scalar maths helpers against tables of inputs and expected results, then drives the
 * damping functions step by step as a frame loop would. The damping tests feed the returned value
 * and the velocity, which the call updates in place, into the next call, so an error in one step
 * shows up in later ones. The noise tests sample grids and lines and check range, mean,
 * repeatability and smoothness rather than fixed values, apart from a few special inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/math/Mathf.h"

namespace Engine {
namespace {

struct ApproxCase {
    float a, b;
    bool expected;
};

// The table brackets the tolerance. At 1e6 a gap of 0.5 (5e-7 relative) passes and a gap of 2
// (2e-6 relative) fails, so the limit scales with the larger inputs. Near zero a relative limit
// would vanish, so a floor takes over: 7 denormal steps pass and 8 fail, which makes the
// comparison a strict less-than at 8.
TEST(MathfTest, ApproximatelyIsRelativeAndExactNearZero) {
    const float denorm = std::numeric_limits<float>::denorm_min();
    const std::vector<ApproxCase> cases = {
        {1.0f, 1.0f, true},
        {1.0f, std::nextafter(1.0f, 2.0f), true},
        {1.0f, 1.00001f, false},
        {-1.0f, 1.0f, false},
        {0.0f, 0.0f, true},
        {0.0f, -0.0f, true},
        {0.0f, denorm, true},
        {0.0f, 7.0f * denorm, true},
        {0.0f, 8.0f * denorm, false},
        {0.0f, 1e-40f, false},
        {0.0f, 1e-10f, false},
        {1e-10f, 1.0000001e-10f, true},
        {1e-10f, 1.00001e-10f, false},
        {1e6f, 1000000.5f, true},
        {1e6f, 1000002.0f, false},
        {-1e30f, -1.0000005e30f, true},
        {1e30f, 1.00001e30f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // The order of the arguments must not matter, so the relative limit cannot be taken from
        // the first argument alone.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a << " (swapped)";
    }
}

// Ties go to the even neighbour: 1.5 and 2.5 both give 2, while 3.5 gives 4. Values beyond the int
// range stop at its ends, because converting such a float directly to int is undefined in C++.
TEST(MathfTest, RoundToIntHalvesToEvenAndSaturates) {
    const std::vector<std::pair<float, int>> cases = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {2.4f, 2},
        {2.6f, 3},
        {-2.6f, -3},
        {0.0f, 0},
        {1e20f, std::numeric_limits<int>::max()},
        {-1e20f, std::numeric_limits<int>::min()},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Mathf::RoundToInt(in), out) << in;
    // NaN has no nearest integer and cannot be cast to int, so 0 is the agreed answer.
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
    // Negative input tells floor and ceil apart from truncation: a plain cast would turn -0.5 into
    // 0, while floor has to give -1.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(2.9f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.1f), 3);
}

// DeltaAngle gives the shortest signed turn in (-180, 180]. From 10 to 350 the raw gap is 340, and
// taking off 360 leaves -20. An exact half turn comes back as +180 from either side, so 0 to -180
// also gives 180. Starting angles several turns away, such as 1080, reduce the same way.
TEST(MathfTest, AngleWrappingTable) {
    struct Case {
        float current, target, delta;
    };
    for (const Case& c : std::vector<Case>{{10, 350, -20},
                                           {350, 10, 20},
                                           {0, 180, 180},
                                           {0, 540, 180},
                                           {0, -180, 180},
                                           {0, 190, -170},
                                           {1080, 90, 90},
                                           {-720, -725, -5}}) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f)
            << c.current << " -> " << c.target;
    }

    // Repeat wraps into a span of one length, PingPong folds over two. For t = 4 and length 3,
    // Repeat gives 1 and PingPong has turned back at 3 and gives 2. For t = -1, Repeat gives 2,
    // not -1, and PingPong mirrors to 1.
    struct Wrap {
        float t, length, repeat, pingPong;
    };
    for (const Wrap& c : std::vector<Wrap>{{0, 3, 0, 0},
                                           {1, 3, 1, 1},
                                           {3, 3, 0, 3},
                                           {4, 3, 1, 2},
                                           {6, 3, 0, 0},
                                           {7, 3, 1, 1},
                                           {-1, 3, 2, 1},
                                           {-0.25f, 1, 0.75f, 0.25f},
                                           {3.5f, 1, 0.5f, 0.5f}}) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << "Repeat " << c.t << " " << c.length;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f)
            << "PingPong " << c.t << " " << c.length;
    }

    // The result is the start plus part of the shortest turn and is not wrapped again: 350 plus
    // half of 20 is 360, not 0. Callers must accept angles outside [0, 360).
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 2.0f), -10.0f, 1e-4f);  // t clamped to 1
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    // A step of 30 exceeds the 20 degrees left, so the target comes back as it was passed, 10 and
    // not 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 30), 10.0f, 1e-4f);
}

TEST(MathfTest, InterpolationAndClampHelpers) {
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 10), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0.0f);  // empty range does not divide by zero
    // Zero counts as positive, so the result can be used as a factor without wiping out a product.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // The curve is t * t * (3 - 2t): for t = 0.25 that is 0.0625 * 2.5 = 0.15625, times the range
    // of 10.
    EXPECT_NEAR(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
    // This is the smallest positive denormal float, not the much larger gap between 1 and the next
    // float that the standard library calls epsilon.
    EXPECT_EQ(Mathf::Epsilon, 1.401298e-45f);
}

// Runs the damper until it settles; checks it approaches monotonically and never passes the target.
TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
    // The steps run from one frame at 60 Hz up to 2 seconds, several times the 0.3 smoothing time,
    // where a simple integrator would jump past the target. Both signs of target are run because
    // the overshoot check depends on direction.
    for (float dt : {1.0f / 60.0f, 0.1f, 0.5f, 2.0f}) {
        for (float target : {10.0f, -10.0f}) {
            float current = 0.0f;
            float velocity = 0.0f;
            for (int i = 0; i < 2000; ++i) {
                const float next = Mathf::SmoothDamp(current, target, velocity, 0.3f, Mathf::Infinity, dt);
                ASSERT_TRUE(std::isfinite(next) && std::isfinite(velocity));
                if (target > 0) {
                    ASSERT_GE(next, current) << "dt " << dt << " step " << i;
                    ASSERT_LE(next, target) << "dt " << dt << " step " << i;
                } else {
                    ASSERT_LE(next, current) << "dt " << dt << " step " << i;
                    ASSERT_GE(next, target) << "dt " << dt << " step " << i;
                }
                current = next;
            }
            // Even the smallest step covers about 33 seconds here, over 100 smoothing times, so a
            // remaining gap would mean the damper stalls.
            EXPECT_NEAR(current, target, 1e-3f) << "dt " << dt;
        }
    }
}

TEST(MathfTest, SmoothDampStartingWithVelocityTowardsTargetStopsAtIt) {
    float velocity = 1000.0f;  // would carry far past the target in one step
    // At this speed one step of 0.1 would travel about 100 units towards a target 1 unit away. The
    // velocity must be cleared along with the clamp, or the next call would push off the target
    // again.
    const float out = Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.3f, Mathf::Infinity, 0.1f);
    EXPECT_EQ(out, 1.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathfTest, SmoothDampMaxSpeedLimitsTravel) {
    float current = 0.0f;
    float velocity = 0.0f;
    const float dt = 1.0f / 60.0f;
    // Sixty steps of 1/60 add up to one second, so a speed limit of 2 allows 2 units of travel.
    // The lower bound of 1 proves that the limit slows the motion without blocking it.
    for (int i = 0; i < 60; ++i)
        current = Mathf::SmoothDamp(current, 100.0f, velocity, 0.3f, 2.0f, dt);
    EXPECT_LE(current, 2.0f * 1.0f * 1.01f);  // at most maxSpeed * one second
    EXPECT_GT(current, 1.0f);
}

TEST(MathfTest, SmoothDampDegenerateInputsStayFinite) {
    // A zero step leaves the value and the speed as they were, even when already at the target.
    float velocity = 0.0f;
    // Exact comparison also catches NaN, which is unequal to everything, so a zero-by-zero
    // division on this path would fail here.
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);

    velocity = 2.0f;
    EXPECT_NEAR(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 1.0f, 1e-6f);
    EXPECT_EQ(velocity, 2.0f);

    // A zero smooth time is raised to the minimum: a near jump, not a division by zero.
    velocity = 0.0f;
    const float out = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 0.0f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_TRUE(std::isfinite(velocity));
    EXPECT_NEAR(out, 10.0f, 0.01f);
}

// The third field is the target on an unwrapped number line. From 350 to 10 the short way is +20,
// so the value climbs to 370; from -170 to 170 it is -20, ending at -190. The current angle is fed
// back without wrapping, which lets the loop check that it moves one way throughout.
TEST(MathfTest, SmoothDampAngleTakesTheShortWayAcrossTheWrap) {
    struct Case {
        float from, to, unwrappedTarget;
    };
    for (const Case& c : std::vector<Case>{{350, 10, 370}, {10, 350, -10}, {-170, 170, -190}}) {
        float current = c.from;
        float velocity = 0.0f;
        const bool up = c.unwrappedTarget > c.from;
        for (int i = 0; i < 600; ++i) {
            const float next =
                Mathf::SmoothDampAngle(current, c.to, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
            ASSERT_TRUE(std::isfinite(next));
            if (up) {
                ASSERT_GE(next, current);
                ASSERT_LE(next, c.unwrappedTarget + 1e-3f);
            } else {
                ASSERT_LE(next, current);
                ASSERT_GE(next, c.unwrappedTarget - 1e-3f);
            }
            current = next;
        }
        // DeltaAngle confirms the direction modulo 360, and the next check confirms that no extra
        // turn was added on the way.
        EXPECT_NEAR(Mathf::DeltaAngle(current, c.to), 0.0f, 1e-2f) << c.from << " -> " << c.to;
        EXPECT_NEAR(current, c.unwrappedTarget, 1e-2f);
    }
}

TEST(PerlinNoiseTest, DeterministicBoundedAndCentred) {
    std::vector<float> first;
    double sum = 0.0;
    // The bounds start at the opposite ends of the range, so the first sample replaces both.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            // Fractional strides place samples at many positions inside the noise cells, and the
            // negative start covers coordinates below zero, where truncating instead of flooring
            // would pick the wrong cell.
            const float x = -50.0f + i * 0.537f;
            const float y = -20.0f + j * 0.291f;
            const float n = Mathf::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            first.push_back(n);
            sum += n;
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    }
    const double mean = sum / first.size();
    EXPECT_NEAR(mean, 0.5, 0.03);
    EXPECT_GT(hi - lo, 0.6f);  // a real spread, not a flat function

    // The second pass must use the same loop order as the first, since k walks the stored samples
    // in sequence. Exact equality shows that earlier calls leave no state behind.
    size_t k = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 200; ++j) {
            ASSERT_EQ(Mathf::PerlinNoise(-50.0f + i * 0.537f, -20.0f + j * 0.291f), first[k++]);
        }
    }
}

TEST(PerlinNoiseTest, SmoothAndVaryingAlongEachAxis) {
    float maxStep = 0.0f;
    float prev = Mathf::PerlinNoise(0.0f, 0.3f);
    float lo = prev, hi = prev;
    for (int i = 1; i <= 2000; ++i) {
        const float n = Mathf::PerlinNoise(i * 0.005f, 0.3f);
        maxStep = std::max(maxStep, std::fabs(n - prev));
        lo = std::min(lo, n);
        hi = std::max(hi, n);
        prev = n;
    }
    // With 0.005 between samples, this bound limits the slope to about 4 per unit of x.
    EXPECT_LT(maxStep, 0.02f);  // continuous: tiny steps in x give tiny changes
    EXPECT_GT(hi - lo, 0.2f);   // but it does move along a line at fixed y

    // Neighbouring rows (the camera shake samples y = seed, seed + 0.3, seed + 0.6) are not copies.
    int differing = 0;
    for (int i = 0; i < 100; ++i) {
        if (std::fabs(Mathf::PerlinNoise(i * 0.37f, 0.0f) - Mathf::PerlinNoise(i * 0.37f, 0.3f)) > 0.01f)
            ++differing;
    }
    EXPECT_GT(differing, 50);

    EXPECT_EQ(Mathf::PerlinNoise(3.0f, 7.0f), 0.5f);  // zero at lattice points
    // NaN belongs to no cell, so the midpoint of the range is returned.
    EXPECT_EQ(Mathf::PerlinNoise(std::numeric_limits<float>::quiet_NaN(), 1.0f), 0.5f);
    // The second coordinate lies outside the int range, so the cell index cannot come from a plain
    // cast to int.
    const float far = Mathf::PerlinNoise(1e9f, -3e9f);
    EXPECT_TRUE(far >= 0.0f && far <= 1.0f);
}

}  // namespace
}  // namespace Engine
