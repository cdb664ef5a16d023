#include "content/art/EdgeBleed.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Game::Content {

void BleedIntoClear(std::vector<Engine::Color32>& pixels, int width, int height) {
    BleedIntoClear(pixels.data(), width, height, static_cast<std::size_t>(std::max(width, 0)));
}

void BleedIntoClear(Engine::Color32* pixels, int width, int height, std::size_t rowStride) {
    if (width <= 0 || height <= 0) return;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // Which pixels have a visible one within a step across, then within a step in any direction: only those
    // clear ones need their neighbours' colour, and most clear pixels are far from any shape. Byte masks
    // with a clear border keep the loops free of edge tests.
    const std::size_t stride = w + 2;
    std::vector<std::uint8_t> seen(stride * (h + 2), 0);
    std::vector<std::uint8_t> across(stride * (h + 2), 0);
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x)
            seen[(y + 1) * stride + x + 1] = pixels[y * rowStride + x].a != 0 ? 1 : 0;
    }
    for (std::size_t i = 1; i + 1 < seen.size(); ++i)
        across[i] = seen[i - 1] | seen[i] | seen[i + 1];
    // Only clear pixels change, and only visible ones are read, so the order of the walk does not matter.
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* above = &across[y * stride + 1];
        const std::uint8_t* row = &across[(y + 1) * stride + 1];
        const std::uint8_t* below = &across[(y + 2) * stride + 1];
        for (std::size_t x = 0; x < w; ++x) {
            if ((above[x] | row[x] | below[x]) == 0 || pixels[y * rowStride + x].a != 0) continue;
            std::uint32_t r = 0;
            std::uint32_t g = 0;
            std::uint32_t b = 0;
            std::uint32_t weight = 0;
            for (std::size_t ny = (y > 0 ? y - 1 : 0); ny <= std::min(y + 1, h - 1); ++ny) {
                for (std::size_t nx = (x > 0 ? x - 1 : 0); nx <= std::min(x + 1, w - 1); ++nx) {
                    const Engine::Color32& n = pixels[ny * rowStride + nx];
                    r += static_cast<std::uint32_t>(n.r) * n.a;
                    g += static_cast<std::uint32_t>(n.g) * n.a;
                    b += static_cast<std::uint32_t>(n.b) * n.a;
                    weight += n.a;
                }
            }
            const auto mean = [weight](std::uint32_t sum) {
                return static_cast<std::uint8_t>((sum + weight / 2) / weight);
            };
            if (weight > 0) pixels[y * rowStride + x] = Engine::Color32(mean(r), mean(g), mean(b), 0);
        }
    }
}

}  // namespace Game::Content
