// The painter's shapes at exact pixels: a pixel's coverage is read from the shape's distance at its centre,
// half a pixel of ramp on each side of the edge, so these values follow from the geometry alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/art/Bitmap.h"
#include "content/art/Paint.h"
#include "content/art/Painter.h"
#include "content/art/Shape.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::Rect;
using Engine::Vector2;
using Game::Content::Bitmap;
using Game::Content::Paint;
using Game::Content::Painter;
using Game::Content::Shape;

Bitmap Filled(int w, int h, const Shape& shape, const Paint& paint = Color::white()) {
    Bitmap b(w, h);
    Painter(b).Fill(shape, paint);
    return b;
}

int Alpha(const Bitmap& b, int x, int y) {
    return b.Pixel(x, y).a;
}

// The 8-bit alpha of a pixel whose centre lies `d` pixels outside an edge.
int AlphaAt(float d) {
    return Color32::ToByte(Painter::Coverage(d));
}

TEST(PainterTest, CircleEdgeIsHalfCoveredWhereItCrossesAPixelCentre) {
    // Centred on a pixel centre, so pixel (16 + k, 16) has its centre k pixels from the circle's centre.
    const Bitmap b = Filled(34, 34, Shape::Circle({16.5f, 16.5f}, 10));
    EXPECT_EQ(Alpha(b, 16, 16), 255);
    EXPECT_EQ(Alpha(b, 25, 16), 255);  // 9 from the centre: a whole pixel inside
    EXPECT_EQ(Alpha(b, 26, 16), 128);  // exactly on the edge
    EXPECT_EQ(Alpha(b, 27, 16), 0);
    EXPECT_EQ(Alpha(b, 16, 26), 128);
    EXPECT_EQ(Alpha(b, 6, 16), 128);
    EXPECT_EQ(Alpha(b, 16, 6), 128);
    // On the diagonal the edge cuts pixel (23, 23), whose centre is 7 * sqrt(2) = 9.9 from the centre.
    EXPECT_EQ(Alpha(b, 23, 23), AlphaAt(7.0f * std::sqrt(2.0f) - 10.0f));
    EXPECT_EQ(Alpha(b, 23, 23), 153);

    // The edge pixels keep the fill's colour; only their alpha falls.
    EXPECT_EQ(b.Pixel(26, 16), Color32(255, 255, 255, 128));

    // The coverage adds up to the circle's area.
    double area = 0;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x)
            area += b.Premultiplied(x, y).a;
    }
    EXPECT_NEAR(area, 3.14159265 * 100.0, 0.005 * 3.14159265 * 100.0);
}

TEST(PainterTest, RoundedRectangleHasCrispSidesAndAnArcAtEachCorner) {
    // Sides on whole pixels, corners arcs of radius 8 about (12, 12), (20, 12), (12, 20), (20, 20).
    const Bitmap b = Filled(32, 32, Shape::RoundedRect(Rect::MinMaxRect(4, 4, 28, 28), 8));
    EXPECT_EQ(Alpha(b, 3, 16), 0);
    EXPECT_EQ(Alpha(b, 4, 16), 255);
    EXPECT_EQ(Alpha(b, 27, 16), 255);
    EXPECT_EQ(Alpha(b, 28, 16), 0);
    EXPECT_EQ(Alpha(b, 16, 4), 255);
    EXPECT_EQ(Alpha(b, 16, 3), 0);
    EXPECT_EQ(Alpha(b, 4, 12), 255);  // where the side meets the arc

    // The corner pixel of the box lies outside the arc; one further in is cut by it.
    const float cut = std::sqrt(2.0f) * 5.5f - 8.0f;  // (6.5, 6.5) to (12, 12), less the radius
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{4, 4}, {27, 4}, {4, 27}, {27, 27}})
        EXPECT_EQ(Alpha(b, x, y), 0) << x << "," << y;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{6, 6}, {25, 6}, {6, 25}, {25, 25}})
        EXPECT_EQ(Alpha(b, x, y), AlphaAt(cut)) << x << "," << y;
    EXPECT_EQ(AlphaAt(cut), 184);
}

TEST(PainterTest, RingLeavesItsHoleClearAndHalfCoversBothEdges) {
    // Radius 10, band 8 to 12.
    const Vector2 c(16.5f, 16.5f);
    const Bitmap b = Filled(34, 34, Shape::Circle(c, 10).Outline(2));
    EXPECT_EQ(Alpha(b, 23, 16), 0);
    EXPECT_EQ(Alpha(b, 24, 16), 128);  // inner edge
    EXPECT_EQ(Alpha(b, 25, 16), 255);
    EXPECT_EQ(Alpha(b, 27, 16), 255);
    EXPECT_EQ(Alpha(b, 28, 16), 128);  // outer edge
    EXPECT_EQ(Alpha(b, 29, 16), 0);
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            if (Vector2::Distance(Vector2(x + 0.5f, y + 0.5f), c) < 7.5f) {
                EXPECT_EQ(Alpha(b, x, y), 0) << x << "," << y;
            }
        }
    }
}

TEST(PainterTest, GradientsHoldTheirEndColoursAndMeetHalfWay) {
    const Shape all = Shape::RoundedRect(Rect(0, 0, 8, 32), 0);
    const Bitmap linear =
        Filled(8, 32, all, Paint::Linear({0, 4.5f}, Color::red(), {0, 28.5f}, Color::blue()));
    for (int y : {0, 3, 4})
        EXPECT_EQ(linear.Pixel(3, y), Color32(255, 0, 0)) << y;
    for (int y : {28, 31})
        EXPECT_EQ(linear.Pixel(3, y), Color32(0, 0, 255)) << y;
    EXPECT_EQ(linear.Pixel(0, 16), Color32(128, 0, 128));
    EXPECT_EQ(linear.Pixel(7, 16), Color32(128, 0, 128));

    const Bitmap radial = Filled(32, 32, Shape::RoundedRect(Rect(0, 0, 32, 32), 0),
                                 Paint::Radial({16.5f, 16.5f}, 10, Color::green(), Color::black()));
    EXPECT_EQ(radial.Pixel(16, 16), Color32(0, 255, 0));
    EXPECT_EQ(radial.Pixel(21, 16), Color32(0, 128, 0));
    EXPECT_EQ(radial.Pixel(26, 16), Color32(0, 0, 0));
    EXPECT_EQ(radial.Pixel(0, 0), Color32(0, 0, 0));

    // Fading to a clear stop thins the colour without darkening it, whatever the clear stop's own colour.
    const Bitmap fade =
        Filled(8, 32, all, Paint::Linear({0, 4.5f}, Color::white(), {0, 28.5f}, Color::clear()));
    EXPECT_EQ(fade.Pixel(3, 16), Color32(255, 255, 255, 128));
}

TEST(PainterTest, LayersBlendSourceOverAndErasingCutsThroughThem) {
    Bitmap b(8, 8);
    Painter p(b);
    const Shape all = Shape::RoundedRect(Rect(0, 0, 8, 8), 0);
    p.Fill(all, Color::blue());
    p.Fill(all, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(b.Pixel(3, 3), Color32(128, 0, 128, 255));

    p.Erase(Shape::RoundedRect(Rect(2, 2, 4, 4), 0));
    EXPECT_EQ(b.Pixel(3, 3).a, 0);
    EXPECT_EQ(b.Pixel(1, 3), Color32(128, 0, 128, 255));

    // Half a stroke of erasing leaves half of what was there, in the same colour.
    Bitmap half(8, 8);
    Painter(half).Fill(all, Color::red());
    Painter(half).Erase(Shape::RoundedRect(Rect(0, 0, 8, 8), 0).Translated({4.5f, 0}));
    EXPECT_EQ(half.Pixel(4, 3), Color32(255, 0, 0, 128));
}

// The painter skips blocks far from an edge and fills blocks deep inside it without measuring each pixel;
// that must give exactly what measuring every pixel gives, for every way shapes are built.
TEST(PainterTest, BlockSkippingMatchesPixelByPixelCoverage) {
    const Vector2 c(38.3f, 26.1f);
    const std::vector<std::pair<std::string, Shape>> shapes = {
        {"circle", Shape::Circle(c, 23.7f)},
        {"rounded rect", Shape::RoundedRect(Rect(3.2f, 5.9f, 61.4f, 40.3f), 9.5f)},
        {"polygon", Shape::Polygon({{4, 3}, {70, 9}, {52, 49}, {30, 20}, {9, 44}})},
        {"rounded polygon", Shape::RoundedPolygon({{4, 3}, {70, 9}, {52, 49}}, 6)},
        {"star", Shape::Star(c, 25, 10, 5, 90, 2)},
        {"arc", Shape::Arc(c, 18, 5, 60, 250)},
        {"capsule", Shape::Capsule({6, 8}, {71, 45}, 4.5f)},
        {"cut, rotated",
         Shape::Subtract(Shape::RoundedRect(Rect(10, 6, 50, 38), 4), Shape::Circle(c, 9)).Rotated(c, 33)},
        {"overlapping union", Shape::Union({Shape::Circle(c, 15), Shape::RoundedRect(Rect(30, 10, 40, 12), 3),
                                            Shape::Capsule({10, 40}, {40, 26}, 6)})},
        {"gear",
         Shape::Subtract(Shape::Union({Shape::Circle(c, 16), Shape::RoundedRect(Rect(34, 26, 8, 24), 2),
                                       Shape::RoundedRect(Rect(34, 26, 8, 24), 2).Rotated(c, 72),
                                       Shape::RoundedRect(Rect(34, 26, 8, 24), 2).Rotated(c, 144),
                                       Shape::RoundedRect(Rect(34, 26, 8, 24), 2).Rotated(c, 216),
                                       Shape::RoundedRect(Rect(34, 26, 8, 24), 2).Rotated(c, 288)}),
                         Shape::Circle(c, 6))},
        {"union, grown, moved", Shape::Union({Shape::Circle({20, 20}, 8), Shape::Circle({45, 30}, 12)})
                                    .Grown(2.5f)
                                    .Translated({3.5f, -1.25f})},
        {"intersection outline",
         Shape::Intersect(Shape::Circle(c, 22), Shape::RoundedRect(Rect(0, 0, 77, 24), 0)).Outline(1.5f)},
    };
    for (const auto& [name, shape] : shapes) {
        for (float softness : {1.0f, 6.0f}) {
            Bitmap b(77, 53);
            Painter(b).Fill(shape, Color::white(), softness);
            for (int y = 0; y < b.Height(); ++y) {
                for (int x = 0; x < b.Width(); ++x) {
                    const float expected = Painter::Coverage(shape.Distance({x + 0.5f, y + 0.5f}), softness);
                    ASSERT_FLOAT_EQ(b.Premultiplied(x, y).a, expected)
                        << name << ", softness " << softness << ", pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(ShapeTest, DistancesOfThePrimitives) {
    // A square in either winding.
    const std::vector<Vector2> ccw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Vector2> cw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (const auto& points : {ccw, cw}) {
        const Shape square = Shape::Polygon(points);
        EXPECT_FLOAT_EQ(square.Distance({5, 5}), -5);
        EXPECT_FLOAT_EQ(square.Distance({13, 5}), 3);
        EXPECT_FLOAT_EQ(square.Distance({13, 14}), 5);

        // Rounding keeps the sides where they are and pulls the corner in along the arc.
        const Shape rounded = Shape::RoundedPolygon(points, 2);
        EXPECT_NEAR(rounded.Distance({5, 0}), 0, 1e-5);
        EXPECT_NEAR(rounded.Distance({0, 5}), 0, 1e-5);
        EXPECT_NEAR(rounded.Distance({0, 0}), 2 * std::sqrt(2.0f) - 2, 1e-5);
    }

    // An arc over the top half: round ends at (+-10, 0), nothing below them.
    const Shape arc = Shape::Arc({0, 0}, 10, 1, 90, 180);
    EXPECT_NEAR(arc.Distance({0, 10}), -1, 1e-5);
    EXPECT_NEAR(arc.Distance({0, -10}), std::sqrt(200.0f) - 1, 1e-4);
    EXPECT_NEAR(arc.Distance({10, -2}), 1, 1e-5);
    EXPECT_NEAR(arc.Distance({0, 0}), 9, 1e-5);

    const Shape star = Shape::Star({0, 0}, 10, 4, 5, 90);
    EXPECT_NEAR(star.Distance({0, 10}), 0, 1e-5);
    EXPECT_LT(star.Distance({0, 0}), -3);
    EXPECT_GT(star.Distance({0, -5}), 0);  // between the two lower tips

    // A bar along x, turned a quarter about the origin, lies along y.
    const Shape bar = Shape::RoundedRect(Rect(-8, -1, 16, 2), 0).Rotated({0, 0}, 90);
    EXPECT_NEAR(bar.Distance({0, 7}), -1, 1e-5);
    EXPECT_NEAR(bar.Distance({7, 0}), 6, 1e-5);
    EXPECT_NEAR(bar.Bounds().yMax(), 8, 1e-5);
    EXPECT_NEAR(bar.Bounds().xMax(), 1, 1e-5);

    // Cutting a hole leaves the rim.
    const Shape washer = Shape::Subtract(Shape::Circle({0, 0}, 10), Shape::Circle({0, 0}, 4));
    EXPECT_FLOAT_EQ(washer.Distance({0, 0}), 4);
    EXPECT_FLOAT_EQ(washer.Distance({7, 0}), -3);
}

}  // namespace
