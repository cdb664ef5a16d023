// Plain shapes and frames: rounded panels, buttons and bars (nine-slice), circles, rings, gradients,
// arrows, chevrons and toggle switches.
#include <algorithm>

#include "content/art/RecipeBook.h"
#include "content/art/RecipeKit.h"

namespace Game::Content {
namespace {

using Engine::Color;
using Engine::Rect;
using Engine::Vector2;

// Moves all four sides in by `by`. When the rectangle is too small for that, the far side stops at
// the near one instead of crossing it: a width of 10 inset by 6 gives xMin 6 and xMax max(6, 4) =
// 6, an empty width rather than a negative one.
Rect Inset(const Rect& r, float by) {
    return Rect::MinMaxRect(r.xMin() + by, r.yMin() + by, std::max(r.xMin() + by, r.xMax() - by),
                            std::max(r.yMin() + by, r.yMax() - by));
}

// A rounded rectangle filling the sprite, with an optional drop below it, a border, a vertical gradient and
// a gloss over the top of its face. Edges fall on whole pixels, so sliced drawing keeps them crisp.
void PaintFrame(Painter& p, const SpriteEntry& s, int) {
    const auto w = static_cast<float>(s.width);
    const auto h = static_cast<float>(s.height);
    const float radius = s.NumberOf("radius");
    const float border = s.NumberOf("borderWidth");
    // The cap at half the height leaves the body at least the other half, however large a drop is
    // asked for.
    const float drop = std::clamp(s.NumberOf("dropHeight"), 0.0f, h * 0.5f);
    const float gloss = std::clamp(s.NumberOf("glossHeight"), 0.0f, 1.0f);

    // The body and the drop are the same size, h - drop tall, and differ by a shift of `drop`.
    // With h = 64 and drop = 8 the body spans y 8 to 64 and the drop 0 to 56. The drop goes down
    // first, so that the body covers all but its lower edge.
    const Rect body = Rect::MinMaxRect(0, drop, w, h);
    if (drop > 0) {
        const Rect under = Rect::MinMaxRect(0, 0, w, h - drop);
        if (border > 0) p.Fill(Shape::RoundedRect(under, radius), s.ColorOf("border"));
        // Taking the border off the radius keeps the inner and outer corners concentric, so the
        // border is as thick round a corner as along a side: radius 12 with border 4 gives 8. A
        // border wider than the radius leaves square inner corners.
        p.Fill(Shape::RoundedRect(Inset(under, border), std::max(radius - border, 0.0f)), s.ColorOf("drop"));
    }
    // The border is a full rounded rectangle with the face painted over it; what shows is the rim
    // that the face leaves uncovered.
    if (border > 0) p.Fill(Shape::RoundedRect(body, radius), s.ColorOf("border"));
    const Rect inner = Inset(body, border);
    const Shape face = Shape::RoundedRect(inner, std::max(radius - border, 0.0f));
    p.Fill(face, Paint::Linear(Vector2(0, inner.yMin()), s.ColorOf("fillBottom"), Vector2(0, inner.yMax()),
                               s.ColorOf("fill")));
    if (gloss > 0) {
        const Color shine = s.ColorOf("gloss");
        // `gloss` is a fraction of the face's height, measured down from its top. A face from y 8
        // to 64 with gloss 0.5 starts the band at 64 - 56 * 0.5 = 36.
        const float bandBottom = inner.yMax() - inner.height * gloss;
        // Intersecting with the face trims the square-cornered band to the face's rounded corners,
        // so the shine doesn't spill onto the border. The ramp below starts at alpha 0, so the
        // band has no visible lower edge.
        const Shape band = Shape::Intersect(
            face,
            Shape::RoundedRect(Rect::MinMaxRect(inner.xMin(), bandBottom, inner.xMax(), inner.yMax()), 0));
        p.Fill(band,
               Paint::Linear(Vector2(0, bandBottom), shine.WithAlpha(0), Vector2(0, inner.yMax()), shine));
    }
}

void PaintCircle(Painter& p, const SpriteEntry& s, int) {
    const Vector2 c(s.width * 0.5f, s.height * 0.5f);
    // Half the shorter side, so the circle fits a sprite that isn't square and sits centred along
    // the longer side.
    const float r = std::min(c.x, c.y);
    const float border = s.NumberOf("borderWidth");
    if (border > 0) p.Fill(Shape::Circle(c, r), s.ColorOf("border"));
    p.Fill(Shape::Circle(c, r - border), s.ColorOf("fill"));
}

void PaintRing(Painter& p, const SpriteEntry& s, int) {
    const Vector2 c(s.width * 0.5f, s.height * 0.5f);
    const float half = s.NumberOf("thickness") * 0.5f;
    // The outline spreads `half` to both sides of the circle it follows, so that circle is pulled
    // in by `half` to keep the ring inside the sprite. A 64 pixel sprite with thickness 8 follows
    // radius 28 and covers 24 to 32.
    p.Fill(Shape::Circle(c, std::min(c.x, c.y) - half).Outline(half), s.ColorOf("fill"));
}

// The whole sprite, "from" on the side the gradient starts and "to" on the side it runs towards.
void PaintLinearGradient(Painter& p, const SpriteEntry& s, int) {
    const auto w = static_cast<float>(s.width);
    const auto h = static_cast<float>(s.height);
    const std::string& direction = s.WordOf("direction");
    // These ends serve "up", as y grows upwards; "down" swaps them, and the two sideways
    // directions replace them below.
    Vector2 from(w * 0.5f, 0);
    Vector2 to(w * 0.5f, h);
    if (direction == "down") std::swap(from, to);
    if (direction == "right" || direction == "left") {
        from = Vector2(0, h * 0.5f);
        to = Vector2(w, h * 0.5f);
        if (direction == "left") std::swap(from, to);
    }
    p.Fill(Shape::RoundedRect(Rect(0, 0, w, h), 0),
           Paint::Linear(from, s.ColorOf("from"), to, s.ColorOf("to")));
}

void PaintRadialGradient(Painter& p, const SpriteEntry& s, int) {
    const Vector2 c(s.width * 0.5f, s.height * 0.5f);
    // `radius` is a multiple of half the shorter side, not pixels: in a 64 by 32 sprite, 1 gives
    // 16, which reaches the nearer edges.
    const float r = std::min(c.x, c.y) * s.NumberOf("radius");
    p.Fill(Shape::RoundedRect(Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height)), 0),
           Paint::Radial(c, r, s.ColorOf("inner"), s.ColorOf("outer")));
}

// A block arrow pointing right in the design box, turned to its direction.
void PaintArrow(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const float round = 3;
    // The shaft runs to x 58 while the head starts at 48, so the shaft's rounded right end is
    // buried in the head and the union shows no gap. The turn comes after the union, which keeps
    // both parts aligned in every direction.
    const Shape arrow =
        Shape::Union({Shape::RoundedRect(g.R(12, 37, 58, 63), g.L(round)),
                      Shape::RoundedPolygon({g.P(48, 16), g.P(86, 50), g.P(48, 84)}, g.L(round))})
            .Rotated(g.Center(), DirectionDegrees(s.WordOf("direction")));
    PlainIcon(p, g, s, arrow, 16, 84);
}

void PaintChevron(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    // Capsules take a radius, hence half the thickness. Both strokes end at the same point, where
    // their round ends merge into a rounded tip.
    const float r = g.L(s.NumberOf("thickness") * 0.5f);
    const Shape chevron = Shape::Union({Shape::Capsule(g.P(38, 16), g.P(66, 50), r),
                                        Shape::Capsule(g.P(66, 50), g.P(38, 84), r)})
                              .Rotated(g.Center(), DirectionDegrees(s.WordOf("direction")));
    PlainIcon(p, g, s, chevron, 16, 84);
}

// A pill-shaped switch with its knob to the right when on, to the left when off.
void PaintToggle(Painter& p, const SpriteEntry& s, int) {
    const auto w = static_cast<float>(s.width);
    const auto h = static_cast<float>(s.height);
    const float r = h * 0.5f;
    const float border = s.NumberOf("borderWidth");
    p.Fill(Shape::RoundedRect(Rect(0, 0, w, h), r), s.ColorOf("border"));
    const Rect track = Inset(Rect(0, 0, w, h), border);
    // The gradient spans the full sprite height, not the inset track, so its outermost colours
    // fall at the border's edges.
    p.Fill(Shape::RoundedRect(track, r - border),
           Paint::Linear(Vector2(0, 0), s.ColorOf("trackBottom"), Vector2(0, h), s.ColorOf("track")));
    // The knob shares its centre with the pill's round end, so the gap to the track is even around
    // that end. With h = 64, border 4 and gap 4, r is 32 and knobR 24; in a 128 wide sprite the
    // centre is at x 96 when on and 32 when off.
    const float knobR = r - border - s.NumberOf("knobGap");
    const bool on = s.WordOf("state") == "on";
    const Vector2 knob(on ? w - r : r, r);
    // The shadow must come before the knob, which then hides all but the part showing past its
    // edge. Its offset scales with the height, so the look holds at other sizes.
    p.Fill(Shape::Circle(knob + Vector2(0, -h * 0.04f), knobR), Color(0, 0, 0, 0.3f), h * 0.08f);
    p.Fill(Shape::Circle(knob, knobR), Paint::Linear(knob + Vector2(0, -knobR), s.ColorOf("knobBottom"),
                                                     knob + Vector2(0, knobR), s.ColorOf("knob")));
}

// Shared by arrow and chevron. It is built at program start, so `ShapeRecipes` must not be called
// from another file's static initialiser, where this list may still be empty.
const std::vector<std::string> kDirections = {"right", "left", "up", "down"};
constexpr Color kShadow = Rgb(0x000000, 0.28f);

}  // namespace

// Ties each recipe name to its painter and to the colours, numbers and words it takes. The
// painters look these up by string, so a key renamed here must be renamed in its painter too,
// which the compiler won't check. `fillBottom` and `trackBottom` also name another colour of their
// own recipe, which has to stay in step.
std::vector<SpriteRecipe> ShapeRecipes() {
    return {
        {"frame",
         PaintFrame,
         false,
         {{"fill", Color::white(), ""},
          {"fillBottom", Color(), "fill"},
          {"border", Rgb(0x1B2233), ""},
          {"drop", Rgb(0x000000, 0.35f), ""},
          {"gloss", Rgb(0xFFFFFF, 0.45f), ""}},
         {{"radius", 12}, {"borderWidth", 0}, {"dropHeight", 0}, {"glossHeight", 0}},
         {}},
        {"circle",
         PaintCircle,
         false,
         {{"fill", Color::white(), ""}, {"border", Rgb(0x1B2233), ""}},
         {{"borderWidth", 0}},
         {}},
        {"ring", PaintRing, false, {{"fill", Color::white(), ""}}, {{"thickness", 8}}, {}},
        {"linearGradient",
         PaintLinearGradient,
         false,
         {{"from", Color::white(), ""}, {"to", Color::clear(), ""}},
         {},
         {{"direction", {"up", "down", "left", "right"}}}},
        {"radialGradient",
         PaintRadialGradient,
         false,
         {{"inner", Color::white(), ""}, {"outer", Color(1, 1, 1, 0), ""}},
         {{"radius", 1}},
         {}},
        {"arrow",
         PaintArrow,
         false,
         {{"fill", Color::white(), ""},
          {"fillBottom", Color(), "fill"},
          {"outline", Rgb(0x1B2233), ""},
          {"shadow", kShadow, ""}},
         {{"outlineWidth", 4}},
         {{"direction", kDirections}}},
        {"chevron",
         PaintChevron,
         false,
         {{"fill", Color::white(), ""},
          {"fillBottom", Color(), "fill"},
          {"outline", Rgb(0x1B2233), ""},
          {"shadow", kShadow, ""}},
         {{"thickness", 16}, {"outlineWidth", 4}},
         {{"direction", kDirections}}},
        {"toggle",
         PaintToggle,
         false,
         {{"track", Rgb(0x43A047), ""},
          {"trackBottom", Color(), "track"},
          {"border", Rgb(0x1B2233), ""},
          {"knob", Color::white(), ""},
          {"knobBottom", Rgb(0xCFD8DC), ""}},
         {{"borderWidth", 4}, {"knobGap", 4}},
         {{"state", {"on", "off"}}}},
    };
}

}  // namespace Game::Content
