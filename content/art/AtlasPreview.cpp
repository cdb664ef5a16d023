/*
 * Lays out atlas regions in one row on an opaque image. Each region is first rounded to whole
 * pixels, which gives the output size; the backdrop is then painted everywhere, and the magnified
 * regions are blended over it.
 */
#include "content/art/AtlasPreview.h"

#include <algorithm>
#include <cmath>

namespace Game::Content {
namespace {

constexpr int kGap = 4;

struct Area {
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;
};

// Rounds outwards so that partly covered pixels are included: x from 2.5 to 5.2 gives x0 = 2 and
// width 6 - 2 = 4. An inverted rectangle gets size 0.
Area Pixels(const Engine::Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.xMin()));
    const int y0 = static_cast<int>(std::floor(r.yMin()));
    return {x0, y0, std::max(0, static_cast<int>(std::ceil(r.xMax())) - x0),
            std::max(0, static_cast<int>(std::ceil(r.yMax())) - y0)};
}

}  // namespace

Engine::RgbaImage AtlasPreview::Make(const Engine::RgbaImage& atlas, const std::vector<Engine::Rect>& regions,
                                     int scale, std::optional<Engine::Color> backdrop) {
    scale = std::clamp(scale, 1, 64);
    std::vector<Area> areas;
    int width = 0;
    int height = 0;
    for (const Engine::Rect& r : regions) {
        areas.push_back(Pixels(r));
        // The gap goes only between regions: two that are 10 wide at scale 2 need 20 + 4 + 20 = 44
        // pixels.
        width += (width > 0 ? kGap : 0) + areas.back().width * scale;
        height = std::max(height, areas.back().height * scale);
    }
    Engine::RgbaImage out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Squares are 8 output pixels wide whatever the scale.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            const Engine::Color back =
                backdrop ? backdrop->WithAlpha(1)
                         : (light ? Engine::Color(0.78f, 0.78f, 0.78f) : Engine::Color(0.55f, 0.55f, 0.55f));
            out.SetPixel(x, y, Engine::Color32(back));
        }
    }
    int left = 0;
    for (const Area& a : areas) {
        for (int y = 0; y < a.height * scale; ++y) {
            for (int x = 0; x < a.width * scale; ++x) {
                const Engine::Color back(out.GetPixel(left + x, y));
                // Integer division repeats each atlas pixel: at scale 3, x = 0, 1 and 2 all read
                // column a.x0.
                const Engine::Color src(atlas.GetPixel(a.x0 + x / scale, a.y0 + y / scale));
                // The source alpha is used only as the blend weight; both ends are opaque, so the
                // result is too.
                out.SetPixel(left + x, y,
                             Engine::Color32(Engine::Color::Lerp(back, src.WithAlpha(1), src.a)));
            }
        }
        left += a.width * scale + kGap;
    }
    return out;
}

}  // namespace Game::Content
