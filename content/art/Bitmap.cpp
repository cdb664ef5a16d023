#include "content/art/Bitmap.h"

#include <cmath>
#include <cstdint>

namespace Game::Content {
namespace {

std::uint8_t Byte(float v) {
    return v <= 0.0f ? 0 : (v >= 1.0f ? 255 : static_cast<std::uint8_t>(std::lround(v * 255.0f)));
}

Engine::Color32 Straight(const Engine::Color& p) {
    if (!(p.a > 0.0f)) return Engine::Color32(0, 0, 0, 0);
    const float k = p.a >= 1.0f ? 1.0f : 1.0f / p.a;
    return Engine::Color32(Byte(p.r * k), Byte(p.g * k), Byte(p.b * k), Byte(p.a));
}

}  // namespace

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
    std::vector<Engine::Color32> out;
    out.reserve(pixels_.size());
    for (const Engine::Color& p : pixels_)
        out.push_back(Straight(p));
    return out;
}

}  // namespace Game::Content
