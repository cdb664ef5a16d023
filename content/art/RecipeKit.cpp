/*
 * Supplies the layout and layering that recipes build on. DesignGrid turns design units into
 * sprite pixels, and the sticker helpers read colours and widths from the sprite entry to lay down
 * shadow, outline and face in that order. The remaining helpers depend on nothing but their
 * arguments.
 */
#include "content/art/RecipeKit.h"

#include <algorithm>
#include <cmath>

namespace Game::Content {

DesignGrid::DesignGrid(int width, int height, float designWidth, float designHeight)
    : designWidth_(designWidth), designHeight_(designHeight) {
    // The tighter side sets the scale: a 100 x 100 box on a 128 x 64 sprite gets 0.64 and margins
    // of 32 pixels left and right.
    scale_ = std::min(static_cast<float>(width) / designWidth, static_cast<float>(height) / designHeight);
    x0_ = (static_cast<float>(width) - designWidth * scale_) * 0.5f;
    y0_ = (static_cast<float>(height) - designHeight * scale_) * 0.5f;
}

Paint Vertical(const DesignGrid& grid, float y0, const Engine::Color& bottom, float y1,
               const Engine::Color& top) {
    return Paint::Linear(grid.P(0, y0), bottom, grid.P(0, y1), top);
}

void Sticker(Painter& painter, const DesignGrid& grid, const Shape& silhouette, const Engine::Color& outline,
             float outlineWidth, const Engine::Color& shadow) {
    const Shape outer = silhouette.Grown(grid.L(outlineWidth));
    // The shadow goes first and is moved down, as y points up, so the outline painted next leaves
    // mainly its lower rim in sight.
    if (shadow.a > 0) painter.Fill(outer.Translated({0, -grid.L(3)}), shadow, grid.L(4));
    if (outlineWidth > 0) painter.Fill(outer, outline);
}

void StickerBase(Painter& painter, const DesignGrid& grid, const SpriteEntry& item, const Shape& silhouette) {
    Sticker(painter, grid, silhouette, item.ColorOf("outline"), item.NumberOf("outlineWidth"),
            item.ColorOf("shadow"));
}

Paint FaceGradient(const DesignGrid& grid, const SpriteEntry& item, float y0, float y1) {
    return Vertical(grid, y0, item.ColorOf("fillBottom"), y1, item.ColorOf("fill"));
}

void PlainIcon(Painter& painter, const DesignGrid& grid, const SpriteEntry& item, const Shape& silhouette,
               float y0, float y1) {
    StickerBase(painter, grid, item, silhouette);
    painter.Fill(silhouette, FaceGradient(grid, item, y0, y1));
}

Engine::Vector2 Polar(Engine::Vector2 center, float radius, float degrees) {
    const float a = degrees * Engine::Mathf::Deg2Rad;
    return center + Engine::Vector2(std::cos(a), std::sin(a)) * radius;
}

float DirectionDegrees(std::string_view direction) {
    if (direction == "up") return 90;
    if (direction == "left") return 180;
    if (direction == "down") return 270;
    // Covers "right" and also any word not listed above.
    return 0;
}

float Hash01(std::uint32_t seed, std::uint32_t index) {
    std::uint32_t h = seed * 0x9E3779B9u ^ (index + 0x7F4A7C15u) * 0x85EBCA6Bu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

float FrameProgress(const SpriteEntry& item, int frame) {
    return item.frames > 1 ? static_cast<float>(frame) / static_cast<float>(item.frames) : 0.0f;
}

}  // namespace Game::Content
