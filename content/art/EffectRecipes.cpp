// The frame sequences of the sprite animators: a spark burst (nitro conversions, combos) and a fail flash
// (a press that missed the lane). Each frame is painted on its own from the animation's progress, so the
// frame count is the designer's choice.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/art/RecipeBook.h"
#include "content/art/RecipeKit.h"

namespace Game::Content {
namespace {

using Engine::Color;
using Engine::Vector2;

// Rays shoot out from the centre, thinning and cooling from the core colour to the end colour, with sparks
// flying further; everything fades out by the last frame.
void PaintSparkBurst(Painter& p, const SpriteEntry& s, int frame) {
    const float t = FrameProgress(s, frame);
    const Vector2 c(s.width * 0.5f, s.height * 0.5f);
    const float reach = std::min(c.x, c.y) - 1.0f;
    const float fade = 1.0f - t * t;
    const auto rays = static_cast<int>(std::clamp(s.NumberOf("rays"), 3.0f, 32.0f));

    // Straight alpha has no additive blending: a faint pale glow would grey whatever lies below it, so the
    // glow is a warm halo round a white-hot core that burns out in the first 40% of the animation.
    const float glow = reach * (0.5f - 0.25f * t);
    const float heat = std::max(0.0f, 1.0f - 2.5f * t) * std::max(0.0f, 1.0f - 2.5f * t);
    const Color core = s.ColorOf("core");
    const Color halo = s.ColorOf("ray");
    p.Fill(Shape::Circle(c, glow), Paint::Radial(c, glow,
                                                 {{0, core.WithAlpha(core.a * heat)},
                                                  {0.3f, halo.WithAlpha(halo.a * 0.7f * heat)},
                                                  {1, halo.WithAlpha(0)}}));

    const Color rayColor = Color::Lerp(s.ColorOf("ray"), s.ColorOf("rayEnd"), t);
    for (int i = 0; i < rays; ++i) {
        const float angle =
            360.0f * static_cast<float>(i) / static_cast<float>(rays) + (Hash01(1, i) - 0.5f) * 18.0f;
        const float length = 0.7f + 0.3f * Hash01(2, i);
        const Vector2 dir = Polar(Vector2::zero(), 1, angle);
        const Vector2 side(-dir.y, dir.x);
        const float inner = reach * (0.08f + 0.6f * std::pow(t, 0.7f)) * length;
        const float outer = std::min(reach, reach * (0.4f + 0.6f * std::sqrt(t)) * length);
        const float width = std::max(reach * 0.06f * (1.0f - t), 0.6f);
        const Vector2 waist = c + dir * (inner + (outer - inner) * 0.3f);
        const Shape ray =
            Shape::Polygon({c + dir * inner, waist + side * width, c + dir * outer, waist - side * width});
        p.Fill(ray, rayColor.WithAlpha(rayColor.a * fade));
    }

    const Color spark = s.ColorOf("spark");
    for (int i = 0; i < rays * 2; ++i) {
        const Vector2 dir = Polar(Vector2::zero(), 1, 360.0f * Hash01(3, i));
        const float distance = reach * (0.15f + 0.8f * std::pow(t, 0.6f) * (0.55f + 0.45f * Hash01(4, i)));
        const float radius = std::max(reach * 0.035f * (1.0f - t), 0.4f);
        p.Fill(Shape::Circle(c + dir * std::min(distance, reach - radius), radius),
               spark.WithAlpha(spark.a * fade));
    }
}

// A jagged red burst that flares up in the first fifth of the animation and then fades as it spreads, ringed
// by a shock wave.
void PaintFailFlash(Painter& p, const SpriteEntry& s, int frame) {
    const float t = FrameProgress(s, frame);
    const Vector2 c(s.width * 0.5f, s.height * 0.5f);
    const float reach = std::min(c.x, c.y) - 1.0f;
    const float strength = t < 0.2f ? 0.6f + 0.4f * t / 0.2f : 1.0f - (t - 0.2f) / 0.8f;
    const float grow = 1.0f - (1.0f - t) * (1.0f - t);
    const float size = reach * (0.45f + 0.5f * grow);
    const auto spikes = static_cast<int>(std::clamp(s.NumberOf("spikes"), 4.0f, 32.0f));

    std::vector<Vector2> burst;
    for (int i = 0; i < spikes * 2; ++i) {
        const float angle = 180.0f * static_cast<float>(i) / static_cast<float>(spikes) + 7.0f;
        const float r = (i % 2 == 0) ? size * (0.82f + 0.18f * Hash01(5, i)) : size * 0.52f;
        burst.push_back(c + Polar(Vector2::zero(), 1, angle) * r);
    }
    auto faded = [](Color k, float by) { return k.WithAlpha(k.a * by); };
    // The pale core cools to the flash colour as it fades, so a faint burst stays red instead of grey.
    const Color centre = Color::Lerp(s.ColorOf("flash"), s.ColorOf("core"), strength * strength);
    p.Fill(Shape::Polygon(std::move(burst)), Paint::Radial(c, size,
                                                           {{0, faded(centre, strength)},
                                                            {0.3f, faded(s.ColorOf("flash"), strength)},
                                                            {1, faded(s.ColorOf("edge"), strength)}}));

    const float ring = reach * (0.3f + 0.65f * grow);
    const float band = std::max(reach * 0.06f * (1.0f - t), 0.5f);
    p.Fill(Shape::Circle(c, std::min(ring, reach - band)).Outline(band), faded(s.ColorOf("flash"), strength));
}

// Rays fanning from the sprite's bottom-left corner over the quarter above and to the right of it, shooting
// out and fading: the flash in a screen corner (a failed press, the start of uber nitro). The HUD turns the
// sprite for the other corners.
void PaintCornerRays(Painter& p, const SpriteEntry& s, int frame) {
    const float t = FrameProgress(s, frame);
    const Vector2 corner(0, 0);
    const float reach = std::hypot(static_cast<float>(s.width), static_cast<float>(s.height));
    const auto rays = static_cast<int>(std::clamp(s.NumberOf("rays"), 2.0f, 24.0f));
    const float fade = (1.0f - t) * std::min(1.0f, 5.0f * t + 0.3f);
    const Color head = s.ColorOf("ray");
    const Color tail = s.ColorOf("rayEnd");
    const float glow = reach * (0.25f + 0.35f * t);
    p.Fill(Shape::Circle(corner, glow),
           Paint::Radial(corner, glow, head.WithAlpha(head.a * 0.6f * fade), head.WithAlpha(0)));
    for (int i = 0; i < rays; ++i) {
        const float angle =
            90.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(rays) + (Hash01(6, i) - 0.5f) * 6.0f;
        const Vector2 dir = Polar(Vector2::zero(), 1, angle);
        const Vector2 side(-dir.y, dir.x);
        const float length = reach * (0.35f + 0.65f * std::sqrt(t)) * (0.6f + 0.4f * Hash01(7, i));
        const float start = reach * 0.5f * t * (0.5f + 0.5f * Hash01(8, i));
        const float width = reach * 0.025f * (1.0f - 0.6f * t) + 0.8f;
        const Shape ray = Shape::Polygon({corner + dir * start + side * width, corner + dir * length,
                                          corner + dir * start - side * width});
        p.Fill(ray, Paint::Linear(corner + dir * start, head.WithAlpha(head.a * fade), corner + dir * length,
                                  tail.WithAlpha(0)));
    }
}

// A band of light sweeping left to right across a rounded bar: the nitro bar filling up.
void PaintBarSweep(Painter& p, const SpriteEntry& s, int frame) {
    const float t = FrameProgress(s, frame);
    const auto w = static_cast<float>(s.width);
    const auto h = static_cast<float>(s.height);
    const float band = w * 0.28f;
    // The band is partly on the bar from the first frame to the last.
    const float x = -0.3f * band + (w + band) * t;
    const Color light = s.ColorOf("light");
    const Shape bar = Shape::RoundedRect(Engine::Rect(1, 1, w - 2, h - 2), (h - 2) * 0.5f);
    const Shape sweep = Shape::Intersect(
        bar, Shape::Polygon({{x - band, 0}, {x + band * 0.4f, 0}, {x + band, h}, {x - band * 0.4f, h}}));
    p.Fill(sweep, Paint::Linear(Vector2(x - band, 0), Vector2(x + band, 0),
                                {{0, light.WithAlpha(0)}, {0.6f, light}, {1, light.WithAlpha(0)}}));
}

}  // namespace

std::vector<SpriteRecipe> EffectRecipes() {
    return {
        {"sparkBurst",
         PaintSparkBurst,
         true,
         {{"core", Rgb(0xFFFDE7), ""},
          {"ray", Rgb(0xFFE082), ""},
          {"rayEnd", Rgb(0xFF6D00), ""},
          {"spark", Rgb(0xFFF59D), ""}},
         {{"rays", 10}},
         {}},
        {"failFlash",
         PaintFailFlash,
         true,
         {{"core", Rgb(0xFFCDD2), ""}, {"flash", Rgb(0xFF1744), ""}, {"edge", Rgb(0xB71C1C, 0.5f), ""}},
         {{"spikes", 14}},
         {}},
        {"cornerRays",
         PaintCornerRays,
         true,
         {{"ray", Rgb(0xFF5252), ""}, {"rayEnd", Rgb(0xB71C1C), ""}},
         {{"rays", 7}},
         {}},
        {"barSweep", PaintBarSweep, true, {{"light", Rgb(0xFFFFFF, 0.85f), ""}}, {}, {}},
    };
}

}  // namespace Game::Content
