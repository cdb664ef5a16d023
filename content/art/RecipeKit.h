#pragma once

#include <cstdint>
#include <string_view>

#include "content/art/Painter.h"
#include "content/art/SpriteEntry.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Game::Content {

// Helpers the recipes share.

// A colour written as 0xRRGGBB, for the recipes' defaults.
constexpr Engine::Color Rgb(std::uint32_t hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xFFu) / 255.0f, static_cast<float>((hex >> 8) & 0xFFu) / 255.0f,
            static_cast<float>(hex & 0xFFu) / 255.0f, alpha};
}

// Maps a design box (`designWidth` x `designHeight` units, origin bottom left, y up) onto a sprite,
// scaled to fit and centred, so an icon keeps its proportions at any size.
class DesignGrid {
  public:
    DesignGrid(int width, int height, float designWidth = 100.0f, float designHeight = 100.0f);

    Engine::Vector2 P(float x, float y) const { return {x0_ + x * scale_, y0_ + y * scale_}; }
    float L(float length) const { return length * scale_; }
    Engine::Rect R(float xMin, float yMin, float xMax, float yMax) const {
        return Engine::Rect::MinMaxRect(x0_ + xMin * scale_, y0_ + yMin * scale_, x0_ + xMax * scale_,
                                        y0_ + yMax * scale_);
    }
    Engine::Vector2 Center() const { return P(designWidth_ * 0.5f, designHeight_ * 0.5f); }

  private:
    float designWidth_;
    float designHeight_;
    float scale_;
    float x0_;
    float y0_;
};

// A vertical gradient from `bottom` at design height y0 to `top` at y1.
Paint Vertical(const DesignGrid& grid, float y0, const Engine::Color& bottom, float y1,
               const Engine::Color& top);

// The base of a sticker-like icon: a soft shadow below the silhouette and an outline of `outlineWidth`
// (design units) around it. The icon's own layers are painted over it.
void Sticker(Painter& painter, const DesignGrid& grid, const Shape& silhouette, const Engine::Color& outline,
             float outlineWidth, const Engine::Color& shadow);

// The sticker base of the sprite's silhouette, from its "outline" and "shadow" colours and "outlineWidth".
void StickerBase(Painter& painter, const DesignGrid& grid, const SpriteEntry& item, const Shape& silhouette);
// The sprite's face: "fillBottom" at design height y0 up to "fill" at y1.
Paint FaceGradient(const DesignGrid& grid, const SpriteEntry& item, float y0, float y1);
// A one-piece icon: its sticker base, then its face from design height y0 to y1.
void PlainIcon(Painter& painter, const DesignGrid& grid, const SpriteEntry& item, const Shape& silhouette,
               float y0, float y1);

// The point `radius` from `center` in the direction `degrees` (0 along +x, counter-clockwise).
Engine::Vector2 Polar(Engine::Vector2 center, float radius, float degrees);

// Degrees of the directions "right", "up", "left", "down" (0, 90, 180, 270).
float DirectionDegrees(std::string_view direction);

// A fixed pseudo-random value in 0..1 for (seed, index): effects vary from ray to ray, identically on every
// run and without touching the game's random generator.
float Hash01(std::uint32_t seed, std::uint32_t index);

// The share of an animation played at `frame`: 0 at the first frame, (n - 1) / n at the last, so the last
// frame still shows the effect one step before it is gone (the animator hides the image after it).
float FrameProgress(const SpriteEntry& item, int frame);

}  // namespace Game::Content
