/*
 * Checks the 2, 3 and 4 component vectors: products and angles in the left-handed frame,
 * projection, normalising, stepping towards a target, and conversion between sizes. Exact
 * comparison is used where the arithmetic gives whole numbers or a fixed fallback, and a tolerance
 * where roots or trigonometry round. Signed angles are also checked through quaternions, so the
 * two types must agree on the direction of a positive turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

// These run in the compiler, so the constructors, operators and Cross must stay constexpr or the
// build stops here.
static_assert(Vector3(1, 2, 3) + Vector3(1, 1, 1) == Vector3(2, 3, 4));
static_assert(2.0f * Vector2(1, 2) == Vector2(2, 4));
static_assert(Vector3::Cross(Vector3::up(), Vector3::forward()) == Vector3::right());

TEST(VectorTest, CrossFollowsTheLeftHandedFrame) {
    // Usual component formula: in a left-handed frame forward x up points left.
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::up()), Vector3::left());
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    // By components: 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6 and 1 * 5 - 2 * 4 = -3.
    EXPECT_EQ(Vector3::Cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(-3, 6, -3));
    EXPECT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, 5, 6)), 32.0f);
}

TEST(VectorTest, AnglesAreAccurateAndSignedConsistentlyWithRotations) {
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::back()), 180.0f, 1e-5f);
    EXPECT_EQ(Vector3::Angle(Vector3(2, 0, 0), Vector3(5, 0, 0)), 0.0f);
    // A zero vector has no direction; its angle to anything is defined as 0 instead of NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    // Small angles keep their precision (an acos of the dot product would give 0 here).
    EXPECT_NEAR(Vector3::Angle(Vector3(1, 0, 0), Vector3(1, 1e-4f, 0)), 1e-4f * Mathf::Rad2Deg, 1e-7f);

    // Seen about up, turning from forward to right is positive, the same sense as a positive yaw
    // in a quaternion.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-5f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-5f);
    // Turning `from` by the signed angle about the axis lands on `to`.
    const Vector3 axis = Vector3::up();
    // The targets lie on both sides of the start and partly behind it, so the sign and angles
    // above 90 degrees are covered. Lengths differ, hence the normalising before comparison.
    for (const Vector3& to :
         {Vector3(1, 0, 1), Vector3(-3, 0, 1), Vector3(0.2f, 0, -1), Vector3(-1, 0, -0.1f)}) {
        const Vector3 from(0.5f, 0, 2);
        const float a = Vector3::SignedAngle(from, to, axis);
        EXPECT_VEC3_NEAR(Quaternion::AngleAxis(a, axis) * from.normalized(), to.normalized(), 1e-5f);
    }

    EXPECT_NEAR(Vector2::Angle(Vector2(1, 0), Vector2(0, 1)), 90.0f, 1e-5f);
    // In 2D the turn from +x to +y is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2(1, 0), Vector2(0, 1)), 90.0f, 1e-5f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2(1, 0), Vector2(0, -1)), -90.0f, 1e-5f);
}

TEST(VectorTest, ProjectionsAndNormalisation) {
    // The dot product is 8 and the squared length of the axis is 4, so the axis is scaled by 2,
    // giving (0, 4, 0). The axis need not be a unit vector.
    EXPECT_VEC3_NEAR(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0), 1e-6f);
    EXPECT_VEC3_NEAR(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(3, 0, 5), 1e-6f);
    EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3::zero()), Vector3::zero());

    EXPECT_VEC3_NEAR(Vector3(0, 3, 4).normalized(), Vector3(0, 0.6f, 0.8f), 1e-6f);
    // A length of 1e-6 is treated as zero, since dividing by it would blow rounding noise up into
    // a full-length direction.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    Vector3 v(0, 0, -7);
    v.Normalize();
    EXPECT_EQ(v, Vector3::back());
    EXPECT_EQ(Vector2(3, 4).magnitude(), 5.0f);
    EXPECT_EQ(Vector4(1, 1, 1, 1).magnitude(), 2.0f);

    // The length is 10, so the vector is halved to meet the limit of 5; the next one is already
    // shorter and stays untouched.
    EXPECT_VEC3_NEAR(Vector3::ClampMagnitude(Vector3(0, 6, 8), 5), Vector3(0, 3, 4), 1e-6f);
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 3, 0), 5), Vector3(0, 3, 0));
}

TEST(VectorTest, StepHelpersNeverPassTheTarget) {
    EXPECT_VEC3_NEAR(Vector3::MoveTowards(Vector3::zero(), Vector3(0, 0, 10), 3), Vector3(0, 0, 3), 1e-6f);
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), Vector3(0, 0, 10), 30), Vector3(0, 0, 10));
    // Start and target coincide, so there is no direction to normalise, and the target itself is
    // returned.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::one(), Vector3::one(), 1), Vector3::one());
    EXPECT_EQ(Vector3::Lerp(Vector3::zero(), Vector3(2, 4, 6), 2.0f), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3::Lerp(Vector3::zero(), Vector3(2, 4, 6), 0.5f), Vector3(1, 2, 3));
    // Without clamping, t = -1 extrapolates backwards from the start by the full difference.
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero(), Vector3(2, 4, 6), -1.0f), Vector3(-2, -4, -6));
    EXPECT_EQ(Vector2::Lerp(Vector2(0, 0), Vector2(2, 4), -1.0f), Vector2(0, 0));
}

TEST(VectorTest, SmoothDampApproachesWithoutOvershoot) {
    const Vector3 target(3, -4, 12);
    for (float dt : {1.0f / 60.0f, 0.5f}) {
        Vector3 current = Vector3::zero();
        Vector3 velocity = Vector3::zero();
        // The starting distance is 13. The loop requires it not to grow from step to step, apart
        // from a small rounding allowance.
        float lastDistance = Vector3::Distance(current, target);
        for (int i = 0; i < 1000; ++i) {
            current = Vector3::SmoothDamp(current, target, velocity, 0.25f, Mathf::Infinity, dt);
            const float d = Vector3::Distance(current, target);
            ASSERT_LE(d, lastDistance + 1e-5f);
            // Starting at rest the path stays on the segment, so passing the target would show as a negative
            // dot.
            ASSERT_GE(Vector3::Dot(target - current, target), -1e-4f);
            lastDistance = d;
        }
        EXPECT_VEC3_NEAR(current, target, 1e-3f);
    }

    // A speed that would carry far past the target in one step stops on it.
    Vector3 fast(0, 0, 1000);
    EXPECT_EQ(Vector3::SmoothDamp(Vector3::zero(), Vector3(0, 0, 1), fast, 0.3f, Mathf::Infinity, 0.1f),
              Vector3(0, 0, 1));
    // The whole velocity is cleared on arrival; keeping any of it would carry the next step past
    // the target.
    EXPECT_EQ(fast, Vector3::zero());

    // A zero time step at the target is where dividing a zero distance by zero time could produce
    // NaN, which these exact checks would reject.
    Vector2 velocity2;
    Vector2 p = Vector2::SmoothDamp(Vector2(1, 1), Vector2(1, 1), velocity2, 0.3f, Mathf::Infinity, 0.0f);
    EXPECT_EQ(p, Vector2(1, 1));
    EXPECT_EQ(velocity2, Vector2::zero());
}

TEST(VectorTest, ComponentAccessAndConversions) {
    Vector3 v(1, 2, 3);
    v[1] = 5;
    EXPECT_EQ(v, Vector3(1, 5, 3));
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_EQ(Vector2(v), Vector2(1, 5));
    // Missing components are filled with zero and surplus ones are dropped. Going from four to
    // three does not divide by w: (1, 2, 3, 4) becomes (1, 2, 3).
    EXPECT_EQ(Vector3(Vector2(7, 8)), Vector3(7, 8, 0));
    EXPECT_EQ(Vector3(Vector2(7, 8), 9), Vector3(7, 8, 9));
    EXPECT_EQ(Vector4(v, 1), Vector4(1, 5, 3, 1));
    EXPECT_EQ(Vector3(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
    EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(1, 3, 3));
    EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(2, 5, 4));
    // The steps give (2, 3, 4), then (1, 2, 3), then (2, 4, 6).
    Vector3 w = Vector3::one();
    w += Vector3(1, 2, 3);
    w -= Vector3::one();
    w *= 2;
    EXPECT_EQ(w, Vector3(2, 4, 6));
    EXPECT_EQ(-w / 2, Vector3(-1, -2, -3));
    // A gap of 0.0001 in one component already makes two vectors unequal, so == is no substitute
    // for a comparison with tolerance.
    EXPECT_NE(w, Vector3(2, 4, 6.0001f));
}

}  // namespace
}  // namespace Engine
