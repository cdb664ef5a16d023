/*
 * Checks quaternion rotations mainly by what they do to vectors, so the tests hold whatever sign
 * or internal form the quaternion has. Hand-worked images of the basis vectors fix the axis order
 * and handedness; later tests build on that by comparing Euler angles, axis-angle products, look
 * rotations and interpolation with one another. Degenerate input, such as zero vectors, opposite
 * directions and looking along up, has its own expected answers.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

const Vector3 kRight = Vector3::right();
const Vector3 kUp = Vector3::up();
const Vector3 kForward = Vector3::forward();

// One set of angles with the directions in which the three axes must end up. Checking all three
// also catches a mirrored result, which two axes alone would not show.
struct EulerCase {
    Vector3 euler;
    Vector3 right, up, forward;  // images of the basis vectors
};

// Worked by hand in the left-handed frame: Z turns first, then X, then Y.
TEST(QuaternionTest, EulerTurnsTheBasisAsExpected) {
    // The sine and cosine of 45 degrees, about 0.7071.
    const float h = std::sqrt(0.5f);
    // Take {90, 90, 0}: the X turn sends up to forward, and the Y turn then sends forward to
    // right, so up ends at right. Forward goes to down in the X turn and stays there, since down
    // lies on the Y axis. With the turns swapped, up would end at forward. The 450 row must match
    // the 90 row.
    const std::vector<EulerCase> cases = {
        {{0, 0, 0}, kRight, kUp, kForward},
        {{0, 90, 0}, Vector3::back(), kUp, kRight},
        {{90, 0, 0}, kRight, kForward, Vector3::down()},
        {{0, 0, 90}, kUp, Vector3::left(), kForward},
        {{90, 90, 0}, Vector3::back(), kRight, Vector3::down()},
        {{0, 90, 90}, kUp, kForward, kRight},
        {{90, 0, 90}, kForward, Vector3::left(), Vector3::down()},
        {{30, 0, 0}, kRight, {0, std::cos(Mathf::PI / 6), 0.5f}, {0, -0.5f, std::cos(Mathf::PI / 6)}},
        {{0, 0, 45}, {h, h, 0}, {-h, h, 0}, kForward},
        {{0, -90, 0}, kForward, kUp, Vector3::left()},
        {{0, 450, 0}, Vector3::back(), kUp, kRight},
    };
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::Euler(c.euler);
        SCOPED_TRACE(::testing::Message()
                     << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        EXPECT_VEC3_NEAR(q * kRight, c.right, 1e-5f);
        EXPECT_VEC3_NEAR(q * kUp, c.up, 1e-5f);
        EXPECT_VEC3_NEAR(q * kForward, c.forward, 1e-5f);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-6f);
    }
}

TEST(QuaternionTest, EulerWithZeroAnglesIsTheSameFloatAsTheFullExpansion) {
    // Zero angles take a short cut; the result must not move by a bit, signed zeros included.
    auto full = [](float xDeg, float yDeg, float zDeg) {
        const float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f,
                    hz = zDeg * Mathf::Deg2Rad * 0.5f;
        const float sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy);
        const float sz = std::sin(hz), cz = std::cos(hz);
        return Quaternion{cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                          cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz};
    };
    // Comparing bit patterns is stricter than ==, which treats 0.0 and -0.0 as equal.
    auto bits = [](const Quaternion& q) {
        return std::vector<std::uint32_t>{
            std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
            std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
    };
    // The 1e-30 case is a tiny angle whose sine is still non-zero, so a short cut that tests for
    // nearly zero instead of exactly zero would lose it. The rest mix zeros of both signs with one
    // or two real angles.
    const std::vector<Vector3> cases = {{190.98f, 0, 0}, {0, -35, 0},       {2.4f, 0, -0.7f}, {-0.0f, 0, 0},
                                        {0, 0, 0},       {0, -0.0f, 0},     {1e-30f, 0, 0},   {0, 0, -0.0f},
                                        {0, 359.9f, 0},  {-0.0f, 12, -0.0f}};
    for (const Vector3& e : cases)
        EXPECT_EQ(bits(Quaternion::Euler(e.x, e.y, e.z)), bits(full(e.x, e.y, e.z)))
            << e.x << " " << e.y << " " << e.z;
}

TEST(QuaternionTest, EulerComposesYThenXThenZRightToLeft) {
    const std::vector<Vector3> triples = {{10, 20, 30}, {-45, 200, 370}, {89, -30, 15}, {170, 60, -120}};
    // The components differ in size and sign, so a swapped axis or a flipped sign changes the
    // result visibly.
    const Vector3 probe(0.3f, -1.2f, 2.5f);
    for (const Vector3& e : triples) {
        const Quaternion qx = Quaternion::AngleAxis(e.x, kRight);
        const Quaternion qy = Quaternion::AngleAxis(e.y, kUp);
        const Quaternion qz = Quaternion::AngleAxis(e.z, kForward);
        const Quaternion q = Quaternion::Euler(e);
        EXPECT_SAME_ROTATION(q, qy * qx * qz, 1e-6f);
        // Right-to-left: the product applies qz first.
        EXPECT_VEC3_NEAR(q * probe, qy * (qx * (qz * probe)), 1e-5f);
    }
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 in, out;
    };
    // With x between -90 and 90, the same angles come back, moved into [0, 360): -30 becomes 330
    // and 370 becomes 10.
    const std::vector<Case> cases = {
        {{10, 20, 30}, {10, 20, 30}},    {{-30, -45, 200}, {330, 315, 200}},
        {{45, 370, -10}, {45, 10, 350}}, {{0, 0, 0}, {0, 0, 0}},
        {{89, 10, 20}, {89, 10, 20}},    {{-89.5f, 300, 5}, {270.5f, 300, 5}},
        {{0, 180, 0}, {0, 180, 0}},      {{0, 0, 359.5f}, {0, 0, 359.5f}},
    };
    for (const auto& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        SCOPED_TRACE(::testing::Message() << "in (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        EXPECT_VEC3_NEAR(e, c.out, 2e-3f);
    }

    // Any rotation comes back as angles in [0, 360) that rebuild the same rotation, poles included.
    const std::vector<Vector3> any = {
        {120, 0, 0},     {90, 30, 40},   {-90, 10, 0}, {270, 45, 45},
        {180, 180, 180}, {200, -30, 75}, {90, 0, 0},   {0.001f, 0.001f, 359.999f}};
    for (const Vector3& in : any) {
        const Quaternion q = Quaternion::Euler(in);
        const Vector3 e = q.eulerAngles();
        SCOPED_TRACE(::testing::Message() << "in (" << in.x << ", " << in.y << ", " << in.z << ")");
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            // The strict bound matters because adding 360 to a tiny negative angle such as -1e-6
            // rounds to exactly 360 in float.
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_SAME_ROTATION(Quaternion::Euler(e), q, 1e-6f);
    }
    // At a pitch of 90 the Y and Z turns share one axis, so just their difference, 30 - 40 = -10,
    // is defined. Individual y and z values are not checked for that reason.
    const Vector3 pole = Quaternion::Euler(90, 30, 40).eulerAngles();
    EXPECT_NEAR(pole.x, 90.0f, 1e-2f);
}

// Neither vector has to be unit length, and up need not be perpendicular to forward.
struct LookCase {
    Vector3 forward, up;
};

TEST(QuaternionTest, LookRotationPointsZAtForwardAndYTowardsUp) {
    const std::vector<LookCase> cases = {
        {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},      {{0, 0, -1}, {0, 1, 0}},
        {{1, 1, 1}, {0, 1, 0}}, {{0, -1, 0.01f}, {0, 1, 0}}, {{3, 0, 4}, {0, 0, 1}},
        {{1, 0, 0}, {1, 1, 0}}, {{0, 0, 5}, {0, 3, 0}},      {{-2, 0.5f, -1}, {0.2f, 1, -0.3f}},
        {{0, 0, 1}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z << ") up ("
                     << c.up.x << ", " << c.up.y << ", " << c.up.z << ")");
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        const Vector3 f = c.forward.normalized();
        EXPECT_VEC3_NEAR(q * kForward, f, 1e-5f);
        // +Y goes to up with its forward part removed: in the forward/up plane, on up's side.
        const Vector3 expectedUp = Vector3::ProjectOnPlane(c.up, f).normalized();
        EXPECT_VEC3_NEAR(q * kUp, expectedUp, 1e-5f);
        // Still a proper rotation of a left-handed basis.
        EXPECT_VEC3_NEAR(q * kRight, Vector3::Cross(q * kUp, q * kForward), 1e-5f);
    }
    EXPECT_SAME_ROTATION(Quaternion::LookRotation(kRight), Quaternion::Euler(0, 90, 0), 1e-6f);
    EXPECT_SAME_ROTATION(Quaternion::LookRotation(Vector3::down(), kForward), Quaternion::Euler(90, 0, 0),
                         1e-6f);
}

TEST(QuaternionTest, LookRotationDegenerateInputsStayFinite) {
    // A zero forward names no direction, so the identity is returned. The 1e-7 vector further down
    // counts as zero too.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Looking along up: the shortest turn from +Z, so looking straight up pitches back like Euler(-90, 0, 0).
    EXPECT_SAME_ROTATION(Quaternion::LookRotation(kUp, kUp), Quaternion::Euler(-90, 0, 0), 1e-6f);
    EXPECT_SAME_ROTATION(Quaternion::LookRotation(Vector3(0, -2, 0)), Quaternion::Euler(90, 0, 0), 1e-6f);
    EXPECT_EQ(Quaternion::LookRotation(Vector3(1e-7f, 0, 0)), Quaternion::identity());
    // These pairs have up parallel or opposite to forward, or no up at all, which leaves the roll
    // undefined. So the loop checks just that the result is finite, has unit length and still
    // points +Z along forward.
    for (const LookCase& c : std::vector<LookCase>{{{0, 1, 0}, {0, 1, 0}},
                                                   {{0, -5, 0}, {0, 1, 0}},
                                                   {{0, 0, -1}, {0, 0, 1}},
                                                   {{1, 2, 3}, {0, 0, 0}},
                                                   {{2, 4, 6}, {1, 2, 3}}}) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ASSERT_TRUE(TestUtil::Finite(q));
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_VEC3_NEAR(q * kForward, c.forward.normalized(), 1e-5f);
    }
}

TEST(QuaternionTest, FromToRotationIncludingOppositeDirections) {
    // Opposite directions are the hard rows: their cross product is zero and gives no axis, so a
    // perpendicular one has to be chosen. The lengths differ to show that direction alone counts.
    const std::vector<std::pair<Vector3, Vector3>> cases = {
        {{0, 0, 1}, {1, 0, 0}},  {{1, 2, 3}, {-3, 1, 0.5f}}, {{0, 0, 1}, {0, 0, -1}},
        {{1, 0, 0}, {-1, 0, 0}}, {{0, 2, 0}, {0, -3, 0}},    {{1, 1, 0}, {2, 2, 0}},
    };
    for (const auto& [from, to] : cases) {
        const Quaternion q = Quaternion::FromToRotation(from, to);
        ASSERT_TRUE(TestUtil::Finite(q));
        EXPECT_VEC3_NEAR(q * from.normalized(), to.normalized(), 1e-5f);
        // Equal angles prove that this is the shortest rotation; added twist about the target
        // would make the turn larger while still passing the check above.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(from, to), 2e-3f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), kUp), Quaternion::identity());
}

TEST(QuaternionTest, SlerpEndsMidpointAndClamping) {
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    const Quaternion b = Quaternion::Euler(-40, 120, 5);
    EXPECT_SAME_ROTATION(Quaternion::Slerp(a, b, 0), a, 1e-6f);
    EXPECT_SAME_ROTATION(Quaternion::Slerp(a, b, 1), b, 1e-6f);
    const Quaternion mid = Quaternion::Slerp(a, b, 0.5f);
    const float whole = Quaternion::Angle(a, b);
    EXPECT_NEAR(Quaternion::Angle(a, mid), whole / 2, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(mid, b), whole / 2, 1e-2f);
    // A quarter of the way from a to b is also halfway from the midpoint back to a, which tests
    // even speed along the arc and not just its middle.
    EXPECT_SAME_ROTATION(Quaternion::Slerp(a, b, 0.25f), Quaternion::Slerp(mid, a, 0.5f), 1e-6f);

    // About one axis the arc is just the angle.
    EXPECT_SAME_ROTATION(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f),
                         Quaternion::Euler(0, 45, 0), 1e-6f);
    // Slerp clamps t to 1 and stops at 90 degrees, while the unclamped form carries on to 180.
    EXPECT_SAME_ROTATION(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 2.0f),
                         Quaternion::Euler(0, 90, 0), 1e-6f);
    EXPECT_SAME_ROTATION(
        Quaternion::SlerpUnclamped(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 2.0f),
        Quaternion::Euler(0, 180, 0), 1e-6f);
    // The shorter way, whichever sign b carries.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_SAME_ROTATION(Quaternion::Slerp(a, negB, 0.5f), mid, 1e-6f);
    EXPECT_SAME_ROTATION(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Lerp(a, b, 0.5f), 1e-6f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.5f)), whole / 2, 1.0f);
    // Nearly equal rotations do not divide by a vanishing sine.
    const Quaternion c = Quaternion::Euler(10, 20, 30.001f);
    EXPECT_TRUE(TestUtil::Finite(Quaternion::Slerp(a, c, 0.5f)));
    EXPECT_SAME_ROTATION(Quaternion::Slerp(a, a, 0.5f), a, 1e-7f);
}

TEST(QuaternionTest, RotateTowardsInverseAngleAxis) {
    const Quaternion from = Quaternion::identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    // The third argument is a limit in degrees: 30 of the 90 are covered here, and 500 stops at
    // the target.
    EXPECT_SAME_ROTATION(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0), 1e-6f);
    EXPECT_SAME_ROTATION(Quaternion::RotateTowards(from, to, 500), to, 1e-7f);

    const Quaternion q = Quaternion::Euler(33, -71, 140);
    EXPECT_SAME_ROTATION(q * Quaternion::Inverse(q), Quaternion::identity(), 1e-6f);
    const Vector3 p(1, -2, 3);
    EXPECT_VEC3_NEAR(Quaternion::Inverse(q) * (q * p), p, 1e-5f);

    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f, 1e-3f);
    // The cosine of half this angle differs from 1 by about 4e-9, less than a float can hold, so
    // an angle taken from w alone would come out as 0.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0, 0.01f)), 0.01f, 1e-4f);
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);

    float angle = 0;
    Vector3 axis;
    // Both results are written through the arguments. The axis went in with length 4 and comes
    // back as a unit vector.
    Quaternion::AngleAxis(75, Vector3(0, 0, -4)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75.0f, 1e-4f);
    EXPECT_VEC3_NEAR(axis, Vector3::back(), 1e-6f);
    // Without an axis there is no turn to make, whatever the angle, and a zero quaternion
    // normalises to the identity for the same reason: nothing can be divided by its length.
    EXPECT_EQ(Quaternion::AngleAxis(40, Vector3::zero()), Quaternion::identity());
    EXPECT_EQ(Quaternion(), Quaternion::identity());
    EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity());
}

}  // namespace
}  // namespace Engine
