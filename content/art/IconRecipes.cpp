// The game's icons, drawn as stickers: a soft shadow, a dark outline round the silhouette, then the icon's
// own layers. Every icon is laid out in a 100 x 100 design box (the car in 200 x 100) and scales to the
// sprite's size.
#include <cmath>

#include "content/art/RecipeBook.h"
#include "content/art/RecipeKit.h"

namespace Game::Content {
namespace {

using Engine::Color;
using Engine::Vector2;

// The unnamed int is ignored by the painters here, so each icon is the same picture whatever is
// passed. The radius of 44 spans y 6 to 94, the range handed to the face gradient, and leaves room
// for an outline of 4 inside the 100-unit box.
void PaintCoin(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const Shape coin = Shape::Circle(g.P(50, 50), g.L(44));
    PlainIcon(p, g, s, coin, 6, 94);
    p.Fill(Shape::Circle(g.P(50, 50), g.L(35)).Outline(g.L(2.5f)), s.ColorOf("detail"));
    p.Fill(Shape::Star(g.P(50, 49), g.L(21), g.L(9), 5, 90, g.L(1.5f)), s.ColorOf("detail"));
    // The last argument softens the edge over 2 design units instead of the default one pixel, so
    // the gleam keeps its look as the sprite grows.
    p.Fill(Shape::Capsule(g.P(27, 62), g.P(37, 76), g.L(4)), s.ColorOf("shine"), g.L(2));
}

// A jerrycan: chamfered body, handle on top, spout at the cut corner, an embossed cross on its side.
void PaintFuel(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const Shape body = Shape::RoundedPolygon(
        {g.P(18, 6), g.P(82, 6), g.P(82, 76), g.P(72, 86), g.P(36, 86), g.P(18, 70)}, g.L(6));
    // The hole spans y 83 to 89 but the body fills up to 86, so only the upper half stays open
    // once the two are joined.
    const Shape handle = Shape::Subtract(Shape::RoundedRect(g.R(46, 76, 80, 96), g.L(6)),
                                         Shape::RoundedRect(g.R(53, 83, 73, 89), g.L(3)));
    const Shape spout = Shape::Union({Shape::Capsule(g.P(30, 78), g.P(19, 90), g.L(6.5f)),
                                      Shape::Capsule(g.P(13, 84), g.P(25, 96), g.L(4))});
    // One silhouette for all three parts gives a single outline round the whole can, with no dark
    // lines where they meet.
    StickerBase(p, g, s, Shape::Union({body, handle, spout}));
    p.Fill(spout, Vertical(g, 74, s.ColorOf("metalBottom"), 96, s.ColorOf("metal")));
    p.Fill(Shape::Union({body, handle}), FaceGradient(g, s, 6, 96));
    p.Fill(Shape::RoundedRect(g.R(27, 15, 73, 67), g.L(4)).Outline(g.L(2)), s.ColorOf("detail"));
    p.Fill(Shape::Union({Shape::Capsule(g.P(34, 22), g.P(66, 60), g.L(3.5f)),
                         Shape::Capsule(g.P(66, 22), g.P(34, 60), g.L(3.5f))}),
           s.ColorOf("detail"));
}

void PaintLock(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const float bar = g.L(7);
    // Half a ring centred on straight up ends at x 50 - 21 = 29 and 50 + 21 = 71, just where the
    // legs begin. The legs run down to 48, below the body's top at 58, so their round ends are
    // hidden when the body is painted over them.
    const Shape shackle = Shape::Union({Shape::Arc(g.P(50, 62), g.L(21), bar, 90, 180),
                                        Shape::Capsule(g.P(29, 62), g.P(29, 48), bar),
                                        Shape::Capsule(g.P(71, 62), g.P(71, 48), bar)});
    const Shape body = Shape::RoundedRect(g.R(14, 6, 86, 58), g.L(10));
    StickerBase(p, g, s, Shape::Union({shackle, body}));
    p.Fill(shackle, Vertical(g, 48, s.ColorOf("metalBottom"), 90, s.ColorOf("metal")));
    p.Fill(body, FaceGradient(g, s, 6, 58));
    p.Fill(Shape::Union(
               {Shape::Circle(g.P(50, 38), g.L(8)),
                Shape::RoundedPolygon({g.P(44, 16), g.P(56, 16), g.P(53, 36), g.P(47, 36)}, g.L(1.5f))}),
           s.ColorOf("detail"));
}

void PaintStar(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    // A five-pointed star reaches its full radius upwards but only about 0.81 of it downwards.
    // Centred at 47, its corners lie at 94 and about 9 before rounding, close to evenly placed in
    // the box.
    const Shape star = Shape::Star(g.P(50, 47), g.L(47), g.L(21), 5, 90, g.L(3));
    PlainIcon(p, g, s, star, 6, 94);
    p.Fill(Shape::Star(g.P(50, 49), g.L(25), g.L(11), 5, 90, g.L(2)), s.ColorOf("shine"));
}

void PaintPause(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    // The gap of 16 between the bars keeps 8 units clear after an outline of 4 has grown in from
    // each side.
    const Shape bars = Shape::Union(
        {Shape::RoundedRect(g.R(22, 12, 42, 88), g.L(5)), Shape::RoundedRect(g.R(58, 12, 78, 88), g.L(5))});
    PlainIcon(p, g, s, bars, 12, 88);
}

void PaintPlay(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    // Rounding pulls the tip back: the corner is at x 88, but with radius 7 the drawn tip ends
    // near 82.
    const Shape play = Shape::RoundedPolygon({g.P(26, 10), g.P(88, 50), g.P(26, 90)}, g.L(7));
    PlainIcon(p, g, s, play, 10, 90);
}

// A clockwise circular arrow with its opening at the top right; the head, tipped a little inwards, follows
// the curve.
void PaintRetry(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const Vector2 c = g.P(50, 48);
    const float radius = g.L(30);
    const float endDeg = 118;
    // The arc's middle is 135 degrees on from its end, so its 270 degrees run from 118 to 388,
    // which is 28. The opening is left between 28 and 118.
    const Shape arc = Shape::Arc(c, radius, g.L(8.5f), endDeg + 135, 270);
    const float a = endDeg * Engine::Mathf::Deg2Rad;
    const Vector2 out(std::cos(a), std::sin(a));
    const Vector2 along(out.y, -out.x);  // clockwise
    // Leans the head about 20 degrees inwards from the tangent (0.34 against 0.94), so it points
    // nearly level, at about 8 degrees.
    const Vector2 tip = (along * 0.94f - out * 0.34f).normalized();
    const Vector2 at = c + out * radius;
    // The centre and the arc's end are already sprite positions, so only lengths pass through L.
    // The base is 38 units wide and starts 2 behind the arc's end, so the two overlap without a
    // seam.
    const Shape head = Shape::RoundedPolygon(
        {at + tip * g.L(24), at - along * g.L(2) + out * g.L(19), at - along * g.L(2) - out * g.L(19)},
        g.L(3));
    const Shape arrow = Shape::Union({arc, head});
    PlainIcon(p, g, s, arrow, 10, 92);
}

void PaintGear(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const Vector2 c = g.P(50, 50);
    // Starting the tooth at the centre buries its root in the disc of radius 34; only the part
    // from there to 95 - 50 = 45 sticks out. Eight copies at steps of 45 degrees close the circle.
    const Shape tooth = Shape::RoundedRect(g.R(41, 50, 59, 95), g.L(4));
    const Shape teeth = Shape::Union({tooth, tooth.Rotated(c, 45), tooth.Rotated(c, 90),
                                      tooth.Rotated(c, 135), tooth.Rotated(c, 180), tooth.Rotated(c, 225),
                                      tooth.Rotated(c, 270), tooth.Rotated(c, 315)});
    const Shape hole = Shape::Circle(c, g.L(13));
    const Shape gear = Shape::Subtract(Shape::Union({Shape::Circle(c, g.L(34)), teeth}), hole);
    PlainIcon(p, g, s, gear, 5, 95);
    p.Fill(Shape::Circle(c, g.L(23)).Outline(g.L(2.5f)), s.ColorOf("detail"));
    // The outline grows into the hole as well, from radius 13 in to 9, and the shadow falls across
    // it. Erasing last clears both, so the background shows through the full hole.
    p.Erase(hole);
}

void PaintTrophy(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    // The lower half of a circle, masked at y 61, carries on from the rectangle that starts at 60.
    // The overlap of one unit matters: a union measures 0 at an edge two parts merely share, which
    // would draw a half-covered line.
    const Shape bowl = Shape::Union(
        {Shape::RoundedRect(g.R(20, 60, 80, 92), g.L(3)),
         Shape::Intersect(Shape::Circle(g.P(50, 61), g.L(30)), Shape::RoundedRect(g.R(0, 0, 100, 61), 0))});
    // A sweep of 200 degrees takes both ends 10 degrees past upright, so they tuck in behind the
    // bowl, which is painted later.
    const Shape handles = Shape::Union({Shape::Arc(g.P(21, 72), g.L(12), g.L(4.5f), 180, 200),
                                        Shape::Arc(g.P(79, 72), g.L(12), g.L(4.5f), 0, 200)});
    const Shape stem = Shape::Union(
        {Shape::RoundedRect(g.R(44, 20, 56, 36), 0), Shape::RoundedRect(g.R(37, 29, 63, 37), g.L(3))});
    const Shape base = Shape::RoundedRect(g.R(24, 5, 76, 21), g.L(4));
    StickerBase(p, g, s, Shape::Union({bowl, handles, stem, base}));
    p.Fill(Shape::Union({handles, stem, base}), FaceGradient(g, s, 5, 92));
    p.Fill(bowl, FaceGradient(g, s, 31, 92));
    p.Fill(Shape::RoundedRect(g.R(32, 10, 68, 16), g.L(2)), s.ColorOf("detail"));
    p.Fill(Shape::Star(g.P(50, 64), g.L(13), g.L(5.6f), 5, 90, g.L(1)), s.ColorOf("detail"));
    p.Fill(Shape::Capsule(g.P(30, 84), g.P(30, 66), g.L(3)), s.ColorOf("shine"), g.L(2));
}

// A low coupe seen from its left side, facing right.
void PaintCar(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height, 200, 100);
    const Vector2 rear = g.P(48, 22);
    const Vector2 front = g.P(156, 22);
    const Shape shell =
        Shape::RoundedPolygon({g.P(6, 20), g.P(196, 20), g.P(196, 38), g.P(184, 50), g.P(152, 56),
                               g.P(128, 80), g.P(84, 80), g.P(58, 55), g.P(18, 50), g.P(6, 42)},
                              g.L(5));
    // The arches are 4 units wider than the wheels, 21 against 17. An outline of 4 grows from both
    // sides and fills that gap, which shows as a dark ring round the tyre.
    const Shape body =
        Shape::Subtract(shell, Shape::Union({Shape::Circle(rear, g.L(21)), Shape::Circle(front, g.L(21))}));
    const Shape wheels = Shape::Union({Shape::Circle(rear, g.L(17)), Shape::Circle(front, g.L(17))});
    StickerBase(p, g, s, Shape::Union({body, wheels}));
    p.Fill(body, FaceGradient(g, s, 20, 80));
    p.Fill(Shape::RoundedPolygon({g.P(67, 56), g.P(143, 57), g.P(124, 75), g.P(89, 75)}, g.L(3)),
           Vertical(g, 56, s.ColorOf("glassBottom"), 75, s.ColorOf("glass")));
    p.Fill(Shape::Capsule(g.P(106, 59), g.P(106, 73), g.L(2.5f)), s.ColorOf("fillBottom"));
    p.Fill(Shape::Capsule(g.P(26, 40), g.P(180, 42), g.L(2.5f)), s.ColorOf("accent"));
    p.Fill(Shape::RoundedRect(g.R(184, 37, 195, 44), g.L(2)), s.ColorOf("headlight"));
    p.Fill(Shape::RoundedRect(g.R(6, 37, 15, 45), g.L(2)), s.ColorOf("taillight"));
    // Until now the wheels were only part of the silhouette. Each disc covers the middle of the
    // one before, so the order is tyre, rim, cap.
    for (const Vector2& hub : {rear, front}) {
        p.Fill(Shape::Circle(hub, g.L(17)), s.ColorOf("tire"));
        p.Fill(Shape::Circle(hub, g.L(10)), Paint::Linear(hub - Vector2(0, g.L(10)), s.ColorOf("rimBottom"),
                                                          hub + Vector2(0, g.L(10)), s.ColorOf("rim")));
        p.Fill(Shape::Circle(hub, g.L(3.5f)), s.ColorOf("tire"));
    }
}

void PaintClose(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const Shape cross = Shape::Union({Shape::Capsule(g.P(25, 25), g.P(75, 75), g.L(10)),
                                      Shape::Capsule(g.P(25, 75), g.P(75, 25), g.L(10))});
    PlainIcon(p, g, s, cross, 15, 85);
}

void PaintCheck(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    // Both strokes share the point (40, 27), where their equal round ends form the joint.
    const Shape tick = Shape::Union({Shape::Capsule(g.P(18, 50), g.P(40, 27), g.L(10)),
                                     Shape::Capsule(g.P(40, 27), g.P(83, 75), g.L(10))});
    PlainIcon(p, g, s, tick, 17, 85);
}

constexpr Color kInk = Rgb(0x1B2233);
constexpr Color kShadow = Rgb(0x000000, 0.28f);

// An icon's recipe: the colours every icon has (face gradient, detail, outline, shadow) and its own.
SpriteRecipe Icon(std::string kind, SpriteRecipe::PaintFn paint, Color fill, Color fillBottom, Color detail,
                  std::vector<SpriteRecipe::ColorSetting> more = {}) {
    // These names are the keys the painters and StickerBase look up through ColorOf, so a name
    // changed here must change there too.
    std::vector<SpriteRecipe::ColorSetting> colors = {{"fill", fill, ""},
                                                      {"fillBottom", fillBottom, ""},
                                                      {"detail", detail, ""},
                                                      {"outline", kInk, ""},
                                                      {"shadow", kShadow, ""}};
    colors.insert(colors.end(), more.begin(), more.end());
    // The width is in design units: StickerBase scales it with the grid, so 4 becomes 2.56 pixels
    // on a 64-pixel square sprite.
    return {std::move(kind), paint, false, std::move(colors), {{"outlineWidth", 4}}, {}};
}

constexpr Color kGold = Rgb(0xFFD54F);
constexpr Color kGoldDeep = Rgb(0xF29E0C);
constexpr Color kGoldDetail = Rgb(0xC77A0A);
constexpr Color kShine = Rgb(0xFFFFFF, 0.7f);
constexpr Color kMetal = Rgb(0xECEFF1);
constexpr Color kMetalDeep = Rgb(0x90A4AE);

}  // namespace

// An entry's extra colours must cover the names its painter asks for beyond the shared five:
// PaintCar, for example, needs eight more.
std::vector<SpriteRecipe> IconRecipes() {
    return {
        Icon("coin", PaintCoin, kGold, kGoldDeep, kGoldDetail, {{"shine", kShine, ""}}),
        Icon("fuel", PaintFuel, Rgb(0xF44336), Rgb(0xC62828), Rgb(0x9A1B1B),
             {{"metal", kMetal, ""}, {"metalBottom", kMetalDeep, ""}}),
        Icon("lock", PaintLock, kGold, kGoldDeep, Rgb(0x4E2E05),
             {{"metal", kMetal, ""}, {"metalBottom", kMetalDeep, ""}}),
        Icon("star", PaintStar, kGold, kGoldDeep, kGoldDetail, {{"shine", Rgb(0xFFF59D), ""}}),
        Icon("pause", PaintPause, Color::white(), Rgb(0xCFD8DC), kInk),
        Icon("play", PaintPlay, Color::white(), Rgb(0xCFD8DC), kInk),
        Icon("retry", PaintRetry, Color::white(), Rgb(0xCFD8DC), kInk),
        Icon("gear", PaintGear, kMetal, kMetalDeep, Rgb(0x607D8B)),
        Icon("trophy", PaintTrophy, kGold, kGoldDeep, kGoldDetail, {{"shine", kShine, ""}}),
        Icon("car", PaintCar, Rgb(0xE53935), Rgb(0x8E1111), kInk,
             {{"glass", Rgb(0x9AD8F5), ""},
              {"glassBottom", Rgb(0x3B7FA8), ""},
              {"accent", Color::white(), ""},
              {"headlight", Rgb(0xFFF9C4), ""},
              {"taillight", Rgb(0xFF5252), ""},
              {"tire", Rgb(0x212121), ""},
              {"rim", Rgb(0xE0E0E0), ""},
              {"rimBottom", Rgb(0x757575), ""}}),
        Icon("close", PaintClose, Color::white(), Rgb(0xCFD8DC), kInk),
        Icon("check", PaintCheck, Color::white(), Rgb(0xCFD8DC), kInk),
    };
}

}  // namespace Game::Content
