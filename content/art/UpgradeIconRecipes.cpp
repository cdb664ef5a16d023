// The upgrade screen's icons, one for each upgrade kind of the car sheets: brakes, engine, turbo,
// transmission, wheels and nitro. Drawn as stickers in a 100 x 100 design box, like the other icons.
#include <cmath>

#include "content/art/RecipeBook.h"
#include "content/art/RecipeKit.h"

namespace Game::Content {
namespace {

using Engine::Color;
using Engine::Vector2;

// A drilled disc with its calliper gripping the top right.
void PaintBrakes(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const Vector2 c = g.P(47, 47);
    const Shape disc = Shape::Circle(c, g.L(40));
    const Shape caliper = Shape::Arc(c, g.L(33), g.L(10), 45, 64);
    // The base comes first, under every later fill, and its silhouette is the disc joined with the
    // caliper, so the whole icon shares one sticker edge.
    StickerBase(p, g, s, Shape::Union({disc, caliper}));
    p.Fill(disc, FaceGradient(g, s, 7, 87));
    p.Fill(Shape::Circle(c, g.L(19)).Outline(g.L(2)), s.ColorOf("detail"));
    // Ten holes 36 degrees apart, from 18 to 342. At 29 from the centre with radius 3 they cover
    // 26 to 32, clear of the ring at 19 and of the disc's edge at 40.
    for (int i = 0; i < 10; ++i)
        p.Fill(Shape::Circle(Polar(c, g.L(29), 18.0f + 36.0f * i), g.L(3)), s.ColorOf("detail"));
    p.Fill(Shape::Circle(c, g.L(9)), s.ColorOf("detail"));
    // The caliper is filled twice: grown by 3 units in the outline colour, then at its own size.
    // The order leaves a dark rim that parts it from the disc beneath.
    p.Fill(caliper.Grown(g.L(3)), s.ColorOf("outline"));
    p.Fill(caliper, Vertical(g, 50, s.ColorOf("accentBottom"), 92, s.ColorOf("accent")));
}

// An engine block with its head, intake and two side covers.
void PaintEngine(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const Shape block = Shape::RoundedRect(g.R(20, 12, 80, 62), g.L(6));
    const Shape head = Shape::RoundedRect(g.R(26, 58, 74, 76), g.L(4));
    const Shape intake = Shape::RoundedRect(g.R(40, 72, 60, 90), g.L(3));
    const Shape sides = Shape::Union(
        {Shape::RoundedRect(g.R(7, 26, 24, 50), g.L(3)), Shape::RoundedRect(g.R(76, 26, 93, 50), g.L(3))});
    StickerBase(p, g, s, Shape::Union({block, head, intake, sides}));
    // The covers go before the block because they overlap it: the left one reaches x = 24 while
    // the block starts at 20, and the block's fill hides those 4 units.
    p.Fill(sides, FaceGradient(g, s, 26, 50));
    p.Fill(block, FaceGradient(g, s, 12, 62));
    // Only the head is grown, giving a dark seam where it sits on the block. Head and intake then
    // share one fill and one gradient, so no seam shows between them.
    p.Fill(head.Grown(g.L(2)), s.ColorOf("outline"));
    p.Fill(Shape::Union({head, intake}), Vertical(g, 58, s.ColorOf("accentBottom"), 90, s.ColorOf("accent")));
    for (float y : {24.0f, 36.0f, 48.0f})
        p.Fill(Shape::Capsule(g.P(31, y), g.P(69, y), g.L(2.5f)), s.ColorOf("detail"));
}

// A turbocharger: the snail housing, its outlet and the compressor wheel inside.
void PaintTurbo(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const Vector2 c = g.P(44, 44);
    const Shape housing = Shape::Circle(c, g.L(36));
    // The outlet starts at the housing's centre, x = 44, and its top at 80 equals the housing's
    // top (44 + 36), so the two outlines run into each other without a step.
    const Shape outlet = Shape::RoundedRect(g.R(44, 58, 94, 80), g.L(5));
    StickerBase(p, g, s, Shape::Union({housing, outlet}));
    p.Fill(Shape::Union({housing, outlet}), FaceGradient(g, s, 8, 80));
    // Darkens the last 12 units of the outlet, 82 to 94, as its mouth.
    p.Fill(Shape::RoundedRect(g.R(82, 58, 94, 80), g.L(4)), s.ColorOf("detail"));
    p.Fill(Shape::Circle(c, g.L(24)), s.ColorOf("detail"));
    // Six blades 60 degrees apart. Each outer end is turned 35 degrees further than its inner end,
    // which sweeps the blade: blade 1 runs from 60 degrees at radius 6 to 95 degrees at radius 19.
    for (int i = 0; i < 6; ++i) {
        const float a = 60.0f * static_cast<float>(i);
        p.Fill(Shape::Capsule(Polar(c, g.L(6), a), Polar(c, g.L(19), a + 35), g.L(3.5f)),
               Vertical(g, 20, s.ColorOf("accentBottom"), 68, s.ColorOf("accent")));
    }
    // Must follow the blades, since it covers their inner ends, which all lie at radius 6.
    p.Fill(Shape::Circle(c, g.L(6)), s.ColorOf("accent"));
}

// A gear lever's H pattern: three gates, the cross-gate and a knob at each gear.
void PaintTransmission(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const float w = g.L(5);
    Shape gates = Shape::Union(
        {Shape::Capsule(g.P(24, 22), g.P(24, 78), w), Shape::Capsule(g.P(50, 22), g.P(50, 78), w),
         Shape::Capsule(g.P(76, 22), g.P(76, 78), w), Shape::Capsule(g.P(24, 50), g.P(76, 50), w)});
    // The knobs are centred at y = 20 and 80, just past the gate ends at 22 and 78, so once
    // painted over the gates they hide those ends.
    const float r = g.L(10);
    const Shape knobs = Shape::Union({Shape::Circle(g.P(24, 80), r), Shape::Circle(g.P(50, 80), r),
                                      Shape::Circle(g.P(76, 80), r), Shape::Circle(g.P(24, 20), r),
                                      Shape::Circle(g.P(50, 20), r), Shape::Circle(g.P(76, 20), r)});
    StickerBase(p, g, s, Shape::Union({gates, knobs}));
    p.Fill(gates, FaceGradient(g, s, 20, 80));
    // One gradient spans both rows, from 20 - 10 = 10 to 80 + 10 = 90, so the lower knobs come out
    // nearer accentBottom and the upper ones nearer accent.
    p.Fill(knobs, Vertical(g, 10, s.ColorOf("accentBottom"), 90, s.ColorOf("accent")));
}

// A tyre on a five-hole rim.
void PaintWheel(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const Vector2 c = g.P(50, 50);
    const Shape tyre = Shape::Circle(c, g.L(44));
    StickerBase(p, g, s, tyre);
    // The tyre takes the accent colours and leaves the face gradient to the rim. The 6 to 94 span
    // is the circle's own extent, 50 - 44 to 50 + 44.
    p.Fill(tyre, Vertical(g, 6, s.ColorOf("accentBottom"), 94, s.ColorOf("accent")));
    p.Fill(Shape::Circle(c, g.L(36)).Outline(g.L(1.5f)), s.ColorOf("outline"));
    p.Fill(Shape::Circle(c, g.L(29)), FaceGradient(g, s, 21, 79));
    // Starting at 90 degrees and stepping by 72 gives 90, 162, 234, 306 and 378, the last being
    // the same direction as 18. Each hole covers radii 10 to 24, between the hub at 6 and the
    // rim's edge at 29.
    for (int i = 0; i < 5; ++i)
        p.Fill(Shape::Circle(Polar(c, g.L(17), 90.0f + 72.0f * i), g.L(7)), s.ColorOf("detail"));
    p.Fill(Shape::Circle(c, g.L(6)), s.ColorOf("detail"));
}

// A nitrous bottle with its valve and a bolt on the label.
void PaintNitro(Painter& p, const SpriteEntry& s, int) {
    const DesignGrid g(s.width, s.height);
    const Shape bottle = Shape::RoundedRect(g.R(30, 5, 70, 72), g.L(16));
    const Shape neck = Shape::RoundedRect(g.R(42, 68, 58, 84), g.L(2));
    const Shape valve = Shape::RoundedRect(g.R(33, 81, 67, 93), g.L(4));
    StickerBase(p, g, s, Shape::Union({bottle, neck, valve}));
    // Neck and valve are painted before the bottle, whose top at 72 then covers the foot of the
    // neck, which starts at 68.
    p.Fill(Shape::Union({neck, valve}), Vertical(g, 68, s.ColorOf("metalBottom"), 93, s.ColorOf("metal")));
    p.Fill(bottle, FaceGradient(g, s, 5, 72));
    // The label is a band wider than the bottle, cut to the bottle's shape, so its sides follow
    // the bottle exactly. The bolt below spans y 26 to 50 and so stays inside the band's 24 to 52.
    p.Fill(Shape::Intersect(bottle, Shape::RoundedRect(g.R(0, 24, 100, 52), 0)), s.ColorOf("accent"));
    p.Fill(Shape::RoundedPolygon(
               {g.P(54, 50), g.P(41, 36), g.P(49, 36), g.P(45, 26), g.P(59, 40), g.P(51, 40)}, g.L(0.8f)),
           s.ColorOf("detail"));
}

// The default outline colour of all six icons.
constexpr Color kInk = Rgb(0x1B2233);

// Builds one still icon's recipe from the five colours that differ between icons; the rest is
// shared. The braces fill SpriteRecipe by position, so they must follow its field order. Each
// sameAs is empty, so every role has its own colour and follows no other.
SpriteRecipe Upgrade(std::string kind, SpriteRecipe::PaintFn paint, Color fill, Color fillBottom,
                     Color detail, Color accent, Color accentBottom) {
    return {std::move(kind),
            paint,
            false,
            {{"fill", fill, ""},
             {"fillBottom", fillBottom, ""},
             {"detail", detail, ""},
             {"accent", accent, ""},
             {"accentBottom", accentBottom, ""},
             {"metal", Rgb(0xECEFF1), ""},
             {"metalBottom", Rgb(0x90A4AE), ""},
             {"outline", kInk, ""},
             {"shadow", Rgb(0x000000, 0.28f), ""}},
            {{"outlineWidth", 4}},
            {}};
}

// The steel face shared by every icon but nitro, which brings its own blue.
constexpr Color kSteel = Rgb(0xE0E6EA);
constexpr Color kSteelDeep = Rgb(0x8796A0);
constexpr Color kSteelDetail = Rgb(0x4F5B62);

}  // namespace

// The wheel's accents are near-black because its painter uses them for the tyre. Nitro passes the
// same colour for accent and accentBottom, as its painter only needs a flat label.
std::vector<SpriteRecipe> UpgradeIconRecipes() {
    return {
        Upgrade("brakes", PaintBrakes, kSteel, kSteelDeep, kSteelDetail, Rgb(0xFF5252), Rgb(0xB71C1C)),
        Upgrade("engine", PaintEngine, kSteel, kSteelDeep, kSteelDetail, Rgb(0xFF7043), Rgb(0xBF360C)),
        Upgrade("turbo", PaintTurbo, kSteel, kSteelDeep, Rgb(0x37474F), Rgb(0xFFCA28), Rgb(0xF57F17)),
        Upgrade("transmission", PaintTransmission, kSteel, kSteelDeep, kSteelDetail, Rgb(0x42A5F5),
                Rgb(0x1565C0)),
        Upgrade("wheel", PaintWheel, kSteel, kSteelDeep, Rgb(0x37474F), Rgb(0x424242), Rgb(0x141414)),
        Upgrade("nitro", PaintNitro, Rgb(0x4FC3F7), Rgb(0x0277BD), Color::white(), Rgb(0x263238),
                Rgb(0x263238)),
    };
}

}  // namespace Game::Content
