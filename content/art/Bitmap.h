#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Color.h"

namespace Game::Content {

// The surface the painter draws on: float RGBA with premultiplied alpha, so shapes layered with partial
// coverage blend without fringes. Pixel (0, 0) is the bottom-left corner and covers [0, 1) x [0, 1); rows
// run from the bottom up, as in the engine's textures. Starts fully transparent.
class Bitmap {
  public:
    Bitmap(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The premultiplied value (transparent outside the bitmap).
    Engine::Color Premultiplied(int x, int y) const;
    // The straight (not premultiplied) colour, as 8 bits a channel; a transparent pixel reads (0, 0, 0, 0).
    Engine::Color32 Pixel(int x, int y) const;

    // Lays `premultiplied` over the pixel with the given coverage (0..1): source over.
    void Blend(int x, int y, const Engine::Color& premultiplied, float coverage) {
        Engine::Color& d = pixels_[Index(x, y)];
        const float keep = 1.0f - premultiplied.a * coverage;
        d.r = premultiplied.r * coverage + d.r * keep;
        d.g = premultiplied.g * coverage + d.g * keep;
        d.b = premultiplied.b * coverage + d.b * keep;
        d.a = premultiplied.a * coverage + d.a * keep;
    }
    // Takes away `amount` (0..1) of what the pixel holds.
    void Erase(int x, int y, float amount) {
        Engine::Color& d = pixels_[Index(x, y)];
        d = d * (1.0f - amount);
    }

    // Every pixel as straight 8-bit colour, row by row from the bottom.
    std::vector<Engine::Color32> ToPixels() const;
    // The same into rows `stride` pixels apart starting at `out` (a rectangle of a larger image).
    void WritePixels(Engine::Color32* out, std::size_t stride) const;

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<Engine::Color> pixels_;
};

}  // namespace Game::Content
