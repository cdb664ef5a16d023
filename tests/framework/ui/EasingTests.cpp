/*
 * Pins the easing curves to fixed values: every curve at t = 0, 0.5 and 1 from a table, then
 * chosen points inside and beyond that range, and finally the vector interpolation that applies a
 * curve to each component. Table rows and points go through ExpectValue, which compares exactly or
 * within a tolerance as the entry says. The row order is part of the check, since a row's index
 * must equal its easing's numeric value.
 */
#include "framework/ui/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/ui/TweenManager.h"

using Engine::Vector4;
using TessaroPlatform::UI::EaseProgress;
using TessaroPlatform::UI::Easing;
using TessaroPlatform::UI::TweenManager;

namespace {

// Expected f(0), f(0.5) and f(1). A tolerance of 0 means exact in float (the dyadic values); the others are
// worked out by hand from the curve's formula (sines, roots and the non-dyadic constants).
struct Row {
    Easing easing;
    float at0;
    float atHalf;
    float at1;
    // Each sample has its own tolerance because one curve can be exact at its ends and rounded in
    // the middle, as EaseInSine is.
    float tol0;
    float tolHalf;
    float tol1;
};

constexpr float kSqrtHalf = 0.70710678f;
// The circular curves take the root of 1 - 0.5 * 0.5 = 0.75 at the half, which is sqrt(3) / 2.
constexpr float kSqrt3Half = 0.86602540f;
constexpr float kExact = 0.0f;
constexpr float kFloat = 2e-7f;  // a couple of float steps near 1

// 2^-10 and 2^-11, for the expo and elastic ends.
constexpr float k2m10 = 0.0009765625f;
constexpr float k2m11 = 0.00048828125f;

// In-out and out-in rows join two half-size curves, so many pass through 0.5 at the half. In-out
// expo does not: its second half starts at 0.5 * 1.0005 = 0.50025. In-bounce mirrors out-bounce, 1
// - 0.765625 = 0.234375.
const Row kTable[] = {
    {Easing::Linear, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseInSine, 0, 1 - kSqrtHalf, 1, kExact, kFloat, kExact},
    {Easing::EaseOutSine, 0, kSqrtHalf, 1, kExact, kFloat, kExact},
    {Easing::EaseInOutSine, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseOutInSine, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseInQuad, 0, 0.25f, 1, kExact, kExact, kExact},
    {Easing::EaseOutQuad, 0, 0.75f, 1, kExact, kExact, kExact},
    {Easing::EaseInOutQuad, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseOutInQuad, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseInCubic, 0, 0.125f, 1, kExact, kExact, kExact},
    {Easing::EaseOutCubic, 0, 0.875f, 1, kExact, kExact, kExact},
    {Easing::EaseInOutCubic, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseOutInCubic, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseInQuart, 0, 0.0625f, 1, kExact, kExact, kExact},
    {Easing::EaseOutQuart, 0, 0.9375f, 1, kExact, kExact, kExact},
    {Easing::EaseInOutQuart, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseOutInQuart, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseInQuint, 0, 0.03125f, 1, kExact, kExact, kExact},
    {Easing::EaseOutQuint, 0, 0.96875f, 1, kExact, kExact, kExact},
    {Easing::EaseInOutQuint, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseOutInQuint, 0, 0.5f, 1, kExact, kExact, kExact},
    // No special cases at the ends of the expo curves.
    {Easing::EaseInExpo, k2m10, 0.03125f, 1, kExact, kExact, kExact},
    {Easing::EaseOutExpo, 0, 0.96875f, 1 - k2m10, kExact, kExact, kExact},
    {Easing::EaseInOutExpo, k2m11 - 0.0005f, 0.50025f, 1.0005f * (1 - k2m11), 1e-9f, kFloat, kFloat},
    {Easing::EaseOutInExpo, 0, 0.5f + k2m11, 1, kExact, kExact, kExact},
    {Easing::EaseInCirc, 0, 1 - kSqrt3Half, 1, kExact, kFloat, kExact},
    {Easing::EaseOutCirc, 0, kSqrt3Half, 1, kExact, kFloat, kExact},
    {Easing::EaseInOutCirc, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseOutInCirc, 0, 0.5f, 1, kExact, kExact, kExact},
    // 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975: the overshoot below the start.
    {Easing::EaseInBack, 0, -0.0876975f, 1, kExact, 1e-7f, kFloat},
    {Easing::EaseOutBack, 0, 1.0876975f, 1, kExact, kFloat, kExact},
    {Easing::EaseInOutBack, 0, 0.5f, 1, kExact, kExact, kFloat},
    {Easing::EaseOutInBack, 0, 0.5f, 1, kExact, kExact, kFloat},
    // sin(-1.075 * 2pi / 0.3) = sin(pi / 6) = 0.5; sin(0.925 * 2pi / 0.3) = 0.5; sin(-0.575 * 2pi / 0.3) =
    // 0.5.
    {Easing::EaseInElastic, -k2m10 * 0.5f, -0.015625f, 1, 1e-7f, 1e-6f, kExact},
    {Easing::EaseOutElastic, 0, 1.015625f, 1 + k2m10 * 0.5f, kExact, 1e-6f, 1e-6f},
    // sin(-1.1125 * 2pi / 0.45) = -sin(pi / 18) = -0.17364818.
    {Easing::EaseInOutElastic, 0.5f * k2m10 * 0.17364818f, 0.5f, 1 - 0.5f * k2m10 * 0.17364818f, 1e-7f,
     kFloat, 1e-6f},
    {Easing::EaseOutInElastic, 0, 0.5f - k2m11 * 0.5f, 1, kExact, 1e-6f, 1e-6f},
    {Easing::EaseInBounce, 0, 0.234375f, 1, kExact, kExact, kExact},
    {Easing::EaseOutBounce, 0, 0.765625f, 1, kExact, kExact, kExact},
    {Easing::EaseInOutBounce, 0, 0.5f, 1, kExact, kExact, kExact},
    {Easing::EaseOutInBounce, 0, 0.5f, 1, kExact, kExact, kExact},
};

// A failure is reported at these lines rather than at the caller's, so the message names the
// easing's number and t.
void ExpectValue(Easing e, float t, float expected, float tol) {
    const float got = EaseProgress(e, t);
    if (tol == 0) {
        EXPECT_EQ(got, expected) << "easing " << static_cast<int>(e) << " at " << t;
    } else {
        EXPECT_NEAR(got, expected, tol) << "easing " << static_cast<int>(e) << " at " << t;
    }
}

TEST(Easing, EveryCurveAtZeroHalfAndOne) {
    static_assert(sizeof(kTable) / sizeof(kTable[0]) == 41);
    for (int i = 0; i < 41; ++i) {
        const Row& r = kTable[i];
        // Inserting or reordering an easing shifts the numbers after it and stops the test here; a
        // new one goes at the end, with the count of 41 raised.
        ASSERT_EQ(static_cast<int>(r.easing), i) << "the numbering is stored in data";
        ExpectValue(r.easing, 0.0f, r.at0, r.tol0);
        ExpectValue(r.easing, 0.5f, r.atHalf, r.tolHalf);
        ExpectValue(r.easing, 1.0f, r.at1, r.tol1);
    }
}

TEST(Easing, ReferenceValuesInsideTheCurves) {
    struct Point {
        Easing easing;
        float t;
        float f;
        float tol;
    };
    // The joined curves can be worked out from their halves: EaseOutInQuad at 0.25 is half of
    // EaseOutQuad at 0.5, 0.5 * 0.75 = 0.375, and EaseInOutCubic at 0.75 is 0.5 + 0.5 * 0.875 =
    // 0.9375.
    const Point points[] = {
        {Easing::EaseOutInQuad, 0.25f, 0.375f, kExact},
        {Easing::EaseInOutBounce, 0.25f, 0.1171875f, kExact},
        {Easing::EaseInOutQuad, 0.25f, 0.125f, kExact},
        {Easing::EaseInOutCubic, 0.75f, 0.9375f, kExact},
        {Easing::EaseOutInCubic, 0.75f, 0.5625f, kExact},
        {Easing::EaseOutBounce, 0.25f, 0.47265625f, kExact},
        // In-out expo jumps at the middle: just below it the first half's end value 0.4995.
        {Easing::EaseInOutExpo, 0.49999997f, 0.4995f, 1e-6f},
        // Not clamped: the curve goes on past the ends.
        {Easing::Linear, 2.0f, 2.0f, kExact},
        {Easing::EaseInQuad, -1.0f, 1.0f, kExact},
        {Easing::EaseInCubic, 2.0f, 8.0f, kExact},
    };
    for (const Point& p : points)
        ExpectValue(p.easing, p.t, p.f, p.tol);
}

TEST(Easing, PositionCurveWorksComponentWise) {
    const Vector4 start(1, 2, 3, 4);
    const Vector4 end(5, 10, -3, 4);
    // The progress is 0.5 * 0.5 = 0.25, giving x = 1 + 4 * 0.25 = 2 and z = 3 - 6 * 0.25 = 1.5; w
    // has equal ends and stays at 4.
    const Vector4 v = TweenManager::GetPositionCurve(start, end, 0.5f, Easing::EaseInQuad);
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.y, 4.0f);
    EXPECT_EQ(v.z, 1.5f);
    EXPECT_EQ(v.w, 4.0f);
    // Progress is -0.0876975 here, so x is about 1 - 0.35 = 0.65.
    const Vector4 back = TweenManager::GetPositionCurve(start, end, 0.5f, Easing::EaseInBack);
    EXPECT_LT(back.x, start.x) << "the overshoot goes below the start";
}

TEST(Easing, ValuesOutsideTheCurvesGiveTheZeroVector) {
    const Vector4 start(1, 2, 3, 4);
    const Vector4 end(5, 6, 7, 8);
    for (int e : {41, 100, -1}) {
        // An unknown easing has progress 0, which by plain interpolation would return start; the
        // zero vector shows that the case is handled apart. 41 is the first value past the last
        // curve.
        const Vector4 v = TweenManager::GetPositionCurve(start, end, 0.5f, static_cast<Easing>(e));
        EXPECT_EQ(v, Vector4::zero()) << e;
        EXPECT_EQ(EaseProgress(static_cast<Easing>(e), 0.5f), 0.0f) << e;
    }
}

}  // namespace
