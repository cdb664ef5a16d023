// The spline: its arc-length parametrisation, its measured length, its twist and the control points it
// refuses.
#include "engine/spline/Spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "tests/engine/math/MathTestUtil.h"

namespace {

using Engine::Spline;
using Engine::SplinePoint;
using Engine::Vector3;

constexpr float kTwoPi = 6.28318530718f;

Spline Build(std::vector<SplinePoint> points, bool closed) {
    std::string error;
    auto spline = Spline::Build(std::move(points), closed, &error);
    EXPECT_TRUE(spline.has_value()) << error;
    return std::move(*spline);
}

std::vector<SplinePoint> Circle(float radius, int count) {
    std::vector<SplinePoint> points;
    for (int i = 0; i < count; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(count);
        points.push_back({radius * std::sin(a), 0.0f, radius * std::cos(a), 0.0f});
    }
    return points;
}

// Sum of the chords between points at `steps` even fractions.
double ChordSum(const Spline& spline, int steps) {
    double sum = 0.0;
    Vector3 previous = spline.PointAtFraction(0.0f);
    for (int i = 1; i <= steps; ++i) {
        const Vector3 next = spline.PointAtFraction(static_cast<float>(i) / static_cast<float>(steps));
        sum += Vector3::Distance(previous, next);
        previous = next;
    }
    return sum;
}

TEST(Spline, AStraightOfTwoPointsIsExactAndEvenlyParametrised) {
    const Spline line = Build({{0, 0, 0, 0}, {0, 0, 200, 30}}, false);
    EXPECT_NEAR(line.length(), 200.0f, 1e-3f);
    for (float f : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_VEC3_NEAR(line.PointAtFraction(f), Vector3(0, 0, 200.0f * f), 1e-3f);
        EXPECT_NEAR(line.TwistAtFraction(f), 30.0f * f, 1e-3f);
    }
}

TEST(Spline, UnevenlySpacedPointsOnALineStillGiveArcLength) {
    // The parameter runs much faster over the long segment; the fraction must not.
    const Spline line = Build({{0, 0, 0, 0}, {0, 0, 10, 0}, {0, 0, 100, 0}, {0, 0, 110, 0}}, false);
    EXPECT_NEAR(line.length(), 110.0f, 1e-3f);
    for (float f : {0.05f, 0.3f, 0.5f, 0.75f, 0.95f})
        EXPECT_NEAR(line.PointAtFraction(f).z, 110.0f * f, 0.01f) << f;
    EXPECT_NEAR(line.FractionAtPoint(1), 10.0f / 110.0f, 1e-5f);
    EXPECT_NEAR(line.FractionAtPoint(2), 100.0f / 110.0f, 1e-5f);
    EXPECT_EQ(line.FractionAtPoint(3), 1.0f);
    // The 90 m segment holds a third of the steps, so its steps are the longest; no two fractions one step
    // of length apart lie further apart than that.
    EXPECT_GE(line.maxStepLength(), 90.0f / 3334.0f);
    EXPECT_LT(line.maxStepLength(), 3.0f * 90.0f / 3334.0f);
    const float step = 1.0f / static_cast<float>(Spline::kLengthSteps);
    for (float f = 0.0f; f < 1.0f - step; f += 0.0137f)
        EXPECT_LE(Vector3::Distance(line.PointAtFraction(f), line.PointAtFraction(f + step)),
                  line.maxStepLength() * 1.001f + 1e-5f)
            << f;
}

TEST(Spline, AClosedCircleHasTheCircumferenceAndArcLengthFractions) {
    const float radius = 50.0f;
    const Spline circle = Build(Circle(radius, 48), true);
    EXPECT_TRUE(circle.closed());
    EXPECT_NEAR(circle.length(), kTwoPi * radius, kTwoPi * radius * 2e-4f);
    for (int i = 0; i < 37; ++i) {
        const float f = static_cast<float>(i) / 37.0f;
        const Vector3 p = circle.PointAtFraction(f);
        EXPECT_NEAR(std::hypot(p.x, p.z), radius, 0.01f) << f;
        // Arc length is angle: the point at fraction f lies at angle 2 pi f from the first point.
        const float expected = kTwoPi * f;
        const float angle = std::atan2(p.x, p.z);
        const float delta = std::remainder(angle - expected, kTwoPi);
        EXPECT_NEAR(delta * radius, 0.0f, 0.02f) << f;
    }
}

TEST(Spline, TheLengthIsMeasuredInTenThousandStepsAndAgreesWithTheFractions) {
    static_assert(Spline::kLengthSteps == 10000);
    // An S-bend of unevenly spaced points rising by 10 m.
    const Spline s = Build(
        {{0, 0, 0, 0}, {0, 1, 40, 0}, {30, 3, 70, 0}, {60, 6, 80, 0}, {70, 8, 130, 0}, {40, 10, 190, 0}},
        false);
    // Much finer chords of the arc-length fractions sum to the same length...
    EXPECT_NEAR(ChordSum(s, 100000), s.length(), s.length() * 2e-5);
    // ...and a thousand even fractions are a thousand equal lengths.
    const float step = s.length() / 1000.0f;
    Vector3 previous = s.PointAtFraction(0.0f);
    for (int i = 1; i <= 1000; ++i) {
        const Vector3 next = s.PointAtFraction(static_cast<float>(i) / 1000.0f);
        ASSERT_NEAR(Vector3::Distance(previous, next), step, step * 0.01f) << i;
        previous = next;
    }
    // The curve passes through every control point, at the fraction it reports for it.
    for (std::size_t i = 0; i < s.points().size(); ++i) {
        const SplinePoint& c = s.points()[i];
        EXPECT_VEC3_NEAR(s.PointAtFraction(s.FractionAtPoint(i)), Vector3(c.X, c.Y, c.Z), 0.01f) << i;
    }
}

TEST(Spline, TwistIsInterpolatedBetweenControlPointsAndWrapsOnAClosedCurve) {
    auto points = Circle(40.0f, 4);
    points[0].Twist = 0.0f;
    points[1].Twist = 20.0f;
    points[2].Twist = -10.0f;
    points[3].Twist = 40.0f;
    const Spline closed = Build(points, true);
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(closed.TwistAtFraction(closed.FractionAtPoint(i)), points[i].Twist, 1e-3f) << i;
    // Halfway round the last segment, from 40 back to the first point's 0.
    EXPECT_NEAR(closed.TwistAtFraction(0.875f), 20.0f, 0.5f);
    Vector3 point;
    float twist = 0.0f;
    closed.EvaluateAtFraction(0.125f, point, twist);
    EXPECT_NEAR(twist, 10.0f, 0.5f);
    EXPECT_VEC3_NEAR(point, closed.PointAtFraction(0.125f), 1e-5f);
}

TEST(Spline, FractionsBeyondTheEndsAreClampedWhenOpenAndWrappedWhenClosed) {
    const Spline open = Build({{0, 0, 0, 0}, {0, 0, 100, 0}, {50, 0, 150, 0}}, false);
    EXPECT_VEC3_NEAR(open.PointAtFraction(1.25f), Vector3(50, 0, 150), 1e-3f);
    EXPECT_VEC3_NEAR(open.PointAtFraction(-0.1f), Vector3(0, 0, 0), 1e-3f);
    EXPECT_VEC3_NEAR(open.PointAtFraction(std::nanf("")), Vector3(0, 0, 0), 1e-3f);

    const Spline closed = Build(Circle(30.0f, 12), true);
    EXPECT_VEC3_NEAR(closed.PointAtFraction(1.25f), closed.PointAtFraction(0.25f), 1e-4f);
    EXPECT_VEC3_NEAR(closed.PointAtFraction(-0.25f), closed.PointAtFraction(0.75f), 1e-3f);
    EXPECT_VEC3_NEAR(closed.PointAtFraction(-1e-9f), closed.PointAtFraction(0.0f), 1e-4f);
}

TEST(Spline, RefusesPointsItCannotJoin) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<SplinePoint> points;
        bool closed;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"one point", {{0, 0, 0, 0}}, false, "at least 2"},
        {"two points closed", {{0, 0, 0, 0}, {0, 0, 10, 0}}, true, "at least 3"},
        {"a repeated point", {{0, 0, 0, 0}, {0, 0, 10, 0}, {0, 0, 10, 0}}, false, "1 and 2"},
        {"closed onto its start", {{0, 0, 0, 0}, {0, 0, 10, 0}, {5, 0, 5, 0}, {0, 0, 0, 0}}, true, "3 and 0"},
        {"an infinite coordinate", {{0, 0, 0, 0}, {inf, 0, 10, 0}}, false, "not a finite"},
        {"a NaN twist", {{0, 0, 0, 0}, {0, 0, 10, std::nanf("")}}, false, "not a finite"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Spline::Build(c.points, c.closed, &error).has_value()) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    // The last and first points of an open curve may meet: only a closed one joins them.
    EXPECT_TRUE(Spline::Build({{0, 0, 0, 0}, {0, 0, 10, 0}, {5, 0, 5, 0}, {0, 0, 0, 0}}, false).has_value());
}

TEST(Spline, ControlPointsReadFromContentData) {
    const auto points = Engine::Json::FromJson<std::vector<SplinePoint>>(
        Engine::Json::Parse(R"([{"X": 1, "Z": 2}, {"X": 3, "Y": 4, "Z": 5, "Twist": -7.5}])"));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Y, 0.0f);
    EXPECT_EQ(points[0].Twist, 0.0f);
    EXPECT_EQ(points[1].Twist, -7.5f);
    EXPECT_THROW(Engine::Json::FromJson<std::vector<SplinePoint>>(Engine::Json::Parse(R"([{"X": "far"}])")),
                 Engine::JsonError);
}

}  // namespace
