#include "content/art/EdgeBleed.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Game::Content {

void BleedIntoClear(std::vector<Engine::Color32>& pixels, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const auto w = static_cast<std::size_t>(width);
    const auto at = [w](int x, int y) {
        return static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
    };
    // Which pixels have a visible pixel within one step across: only those clear ones need their
    // neighbours' colour, and most clear pixels are far from any shape.
    std::vector<std::uint8_t> across(pixels.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool seen = pixels[at(x, y)].a != 0 || (x > 0 && pixels[at(x - 1, y)].a != 0) ||
                              (x + 1 < width && pixels[at(x + 1, y)].a != 0);
            across[at(x, y)] = seen ? 1 : 0;
        }
    }
    // Only clear pixels change, and only visible ones are read, so the order of the walk does not matter.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Engine::Color32& p = pixels[at(x, y)];
            if (p.a != 0) continue;
            const bool near = across[at(x, y)] != 0 || (y > 0 && across[at(x, y - 1)] != 0) ||
                              (y + 1 < height && across[at(x, y + 1)] != 0);
            if (!near) continue;
            std::uint32_t r = 0;
            std::uint32_t g = 0;
            std::uint32_t b = 0;
            std::uint32_t weight = 0;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
                    const Engine::Color32& n = pixels[at(nx, ny)];
                    r += static_cast<std::uint32_t>(n.r) * n.a;
                    g += static_cast<std::uint32_t>(n.g) * n.a;
                    b += static_cast<std::uint32_t>(n.b) * n.a;
                    weight += n.a;
                }
            }
            if (weight > 0) {
                const auto mean = [weight](std::uint32_t sum) {
                    return static_cast<std::uint8_t>((sum + weight / 2) / weight);
                };
                p = Engine::Color32(mean(r), mean(g), mean(b), 0);
            }
        }
    }
}

}  // namespace Game::Content
