/*
 * Checks the value types for colours, rectangles and boxes with small numbers that can be worked
 * out by hand. The cases dwell on edges: rounding and clamping between float and byte colours,
 * which borders count as inside, and rays that start inside a box or point away from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "tests/engine/math/MathTestUtil.h"

namespace Engine {
namespace {

TEST(ColorTest, Color32RoundTripsAndRoundsToNearest) {
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        const Color32 c32(b, static_cast<std::uint8_t>(255 - v), b, static_cast<std::uint8_t>(v / 2));
        ASSERT_EQ(Color32(Color(c32)), c32) << v;
    }
    // 0.5 * 255 is 127.5 and goes up to 128; 0.498 * 255 is about 126.99 and gives 127, where
    // cutting off would give 126.
    EXPECT_EQ(Color32(Color(0.5f, 0.498f, 0.0f, 1.0f)), Color32(128, 127, 0, 255));
    EXPECT_EQ(Color32(Color(1.0f / 255.0f * 0.49f, 1.0f / 255.0f * 0.51f, 0.999f)), Color32(0, 1, 255, 255));
    // Out-of-range channels clamp to 0 or 255, and NaN becomes 0.
    EXPECT_EQ(Color32(Color(-1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f)),
              Color32(0, 255, 0, 0));
    EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1.0f, 0.0f, 0.2f, 1.0f));
}

TEST(ColorTest, DefaultsOperatorsAndLerp) {
    EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
    EXPECT_EQ(Color32(1, 2, 3).a, 255);
    EXPECT_EQ(Color::clear(), Color(0, 0, 0, 0));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    // The factor is clamped to 0..1, so 3 gives the end colour and -1 below gives the start
    // colour.
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 3.0f), Color::white());
    EXPECT_EQ(Color::Lerp(Color::red(), Color::blue(), -1.0f), Color::red());
    EXPECT_EQ(Color::white() * Color(0.5f, 0.25f, 1, 0), Color(0.5f, 0.25f, 1, 0));
    EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Alpha is added and subtracted like the other channels: 1 + 1 - 1 = 1.
    EXPECT_EQ(Color::red() + Color::green() - Color::black(), Color(1, 1, 0, 1));
    EXPECT_NE(Color::yellow(), Color::white());
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f),
              Color32(128, 128, 128, 128));
}

TEST(MathRectTest, ContainsIsInclusiveAtMinExclusiveAtMax) {
    // The arguments are x, y, width and height, so the far corner is (40, 60).
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.xMax(), 40.0f);
    EXPECT_EQ(r.yMax(), 60.0f);
    EXPECT_EQ(r.center(), Vector2(25, 40));
    EXPECT_EQ(r.size(), Vector2(30, 40));
    EXPECT_EQ(r.position(), Vector2(10, 20));
    EXPECT_TRUE(r.Contains(Vector2(10, 20)));
    EXPECT_TRUE(r.Contains(Vector2(39.99f, 59.99f)));
    EXPECT_FALSE(r.Contains(Vector2(40, 30)));
    EXPECT_FALSE(r.Contains(Vector2(20, 60)));
    EXPECT_FALSE(r.Contains(Vector2(9.99f, 30)));
    // This one takes two corners: (1, 2) to (4, 8) is 3 wide and 6 high.
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 8), Rect(1, 2, 3, 6));
    EXPECT_TRUE(r.Overlaps(Rect(35, 55, 10, 10)));
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 10, 10)));  // touching edges only
    EXPECT_TRUE(r.Overlaps(Rect(0, 0, 100, 100)));
}

TEST(MathBoundsTest, ContainsEncapsulateIntersectAndRay) {
    // Built from the centre and the full size; extents holds half of that size.
    Bounds b(Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 4, 6));
    // Unlike Rect, the maximum corner counts as inside.
    EXPECT_TRUE(b.Contains(Vector3(2, 4, 6)));
    EXPECT_FALSE(b.Contains(Vector3(2.01f, 4, 6)));

    b.Encapsulate(Vector3(-2, 1, 1));
    EXPECT_EQ(b.min(), Vector3(-2, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 4, 6));
    // This box spans (-0.5, 9, -0.5) to (0.5, 11, 0.5), so it moves only the upper y and the lower
    // z.
    b.Encapsulate(Bounds(Vector3(0, 10, 0), Vector3(1, 2, 1)));
    EXPECT_EQ(b.min(), Vector3(-2, 0, -0.5f));
    EXPECT_EQ(b.max(), Vector3(2, 11, 6));
    EXPECT_EQ(b.size(), Vector3(4, 11, 6.5f));

    Bounds a;
    a.SetMinMax(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // A unit box centred at x = 1.5 begins at x = 1, just where a ends; at 1.6 there is a gap of
    // 0.1.
    EXPECT_TRUE(a.Intersects(Bounds(Vector3(1.5f, 0.5f, 0.5f), Vector3(1, 1, 1))));  // touching faces
    EXPECT_FALSE(a.Intersects(Bounds(Vector3(1.6f, 0.5f, 0.5f), Vector3(1, 1, 1))));

    float d = -1;
    EXPECT_TRUE(a.IntersectRay(Vector3(0.5f, 0.5f, -4), Vector3::forward(), &d));
    EXPECT_NEAR(d, 4.0f, 1e-6f);
    EXPECT_FALSE(a.IntersectRay(Vector3(0.5f, 0.5f, -4), Vector3::back(), &d));
    EXPECT_FALSE(a.IntersectRay(Vector3(3, 0.5f, -4), Vector3::forward(), &d));
    // A ray that starts inside hits at distance 0.
    EXPECT_TRUE(a.IntersectRay(Vector3(0.5f, 0.5f, 0.5f), Vector3(1, 1, 0), &d));
    EXPECT_EQ(d, 0.0f);
    EXPECT_VEC3_NEAR(a.ClosestPoint(Vector3(5, 0.5f, -1)), Vector3(1, 0.5f, 0), 0.0f);
}

}  // namespace
}  // namespace Engine
