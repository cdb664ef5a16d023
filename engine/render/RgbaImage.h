#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace Engine {

// A CPU-side 32-bit RGBA picture (a value). Rows are stored from the bottom up: pixel (0, 0) is the
// bottom-left corner.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // width * height, row by row from the bottom

    RgbaImage() = default;
    // Transparent black.
    RgbaImage(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                      Color32(0, 0, 0, 0));
    }

    bool empty() const { return width == 0 || height == 0; }
    // Transparent black outside the image.
    Color32 GetPixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return Color32(0, 0, 0, 0);
        return pixels[Index(x, y)];
    }
    // Outside the image nothing changes.
    void SetPixel(int x, int y, Color32 c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        pixels[Index(x, y)] = c;
    }
    // Fills the rectangle [x0, x1) x [y0, y1), cut to the image.
    void Fill(int x0, int y0, int x1, int y1, Color32 c);

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

// The image as a PNG file (8-bit RGBA, no interlacing; the top row first, as PNG stores it). Empty for an
// empty image.
std::vector<std::uint8_t> EncodeToPNG(const RgbaImage& image);

}  // namespace Engine
