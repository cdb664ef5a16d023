/*
 * Stores the painter's float pixels and converts them to straight 8-bit colour on the way out.
 * Pixel, ToPixels and WritePixels all convert through Straight, so a pixel reads the same by each
 * route.
 */
#include "content/art/Bitmap.h"

#include <algorithm>
#include <cstdint>

namespace Game::Content {
namespace {

std::uint8_t Byte(float v) {
    // Clamped to 0..1 first, where adding a half and truncating rounds to the nearest.
    const float scaled = std::min(std::max(v, 0.0f), 1.0f) * 255.0f;
    return static_cast<std::uint8_t>(scaled + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
}

// A pixel too faint to show in 8 bits is clear; the others convert without branches.
inline Engine::Color32 Straight(const Engine::Color& p) {
    // Half a step of 255 is where Byte would begin to round alpha up to 1. Leaving here also keeps
    // the division below away from zero.
    if (!(p.a >= 0.5f / 255.0f)) return Engine::Color32(0, 0, 0, 0);
    // Undoes the premultiplication: red 0.25 at alpha 0.5 gives k = 2, so red becomes 0.5 and is
    // stored as 128.
    const float k = p.a >= 1.0f ? 1.0f : 1.0f / p.a;
    return Engine::Color32(Byte(p.r * k), Byte(p.g * k), Byte(p.b * k), Byte(p.a));
}

}  // namespace

// Negative sizes become 0, giving an empty bitmap. The pixel count reads width_ and height_, so
// they must stay declared before pixels_.
Bitmap::Bitmap(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Engine::Color::clear()) {}

Engine::Color Bitmap::Premultiplied(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Engine::Color::clear();
    return pixels_[Index(x, y)];
}

Engine::Color32 Bitmap::Pixel(int x, int y) const {
    return Straight(Premultiplied(x, y));
}

std::vector<Engine::Color32> Bitmap::ToPixels() const {
    std::vector<Engine::Color32> out(pixels_.size());
    WritePixels(out.data(), static_cast<std::size_t>(width_));
    return out;
}

// The stride counts pixels, not bytes, and must be at least the width or rows overwrite each
// other. Pixels between the end of a row and the next stride are left alone.
void Bitmap::WritePixels(Engine::Color32* out, std::size_t stride) const {
    const auto w = static_cast<std::size_t>(width_);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
        const Engine::Color* row = &pixels_[y * w];
        Engine::Color32* to = out + y * stride;
        for (std::size_t x = 0; x < w; ++x)
            to[x] = Straight(row[x]);
    }
}

}  // namespace Game::Content
