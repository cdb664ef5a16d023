#include "content/art/SkylinePacker.h"

#include <algorithm>
#include <numeric>

namespace Game::Content {
namespace {

// The top of the packed area over [x, x + width).
struct Segment {
    int x = 0;
    int y = 0;
    int width = 0;
};

// The height at which a box of `width` resting on the skyline from segment `i` on would sit; nothing when
// it runs past the right edge.
std::optional<int> RestingHeight(const std::vector<Segment>& skyline, std::size_t i, int width, int right) {
    if (skyline[i].x + width > right) return std::nullopt;
    int y = 0;
    int left = width;
    for (std::size_t k = i; k < skyline.size() && left > 0; ++k) {
        y = std::max(y, skyline[k].y);
        left -= skyline[k].width;
    }
    return y;
}

void Raise(std::vector<Segment>& skyline, std::size_t i, int width, int top) {
    const int x = skyline[i].x;
    skyline.insert(skyline.begin() + static_cast<std::ptrdiff_t>(i), Segment{x, top, width});
    // Cut what the new segment now covers from the ones after it.
    for (std::size_t k = i + 1; k < skyline.size();) {
        const int end = skyline[k - 1].x + skyline[k - 1].width;
        if (skyline[k].x >= end) break;
        const int overlap = end - skyline[k].x;
        if (overlap >= skyline[k].width) {
            skyline.erase(skyline.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        skyline[k].x += overlap;
        skyline[k].width -= overlap;
        break;
    }
    for (std::size_t k = 1; k < skyline.size();) {
        if (skyline[k].y == skyline[k - 1].y) {
            skyline[k - 1].width += skyline[k].width;
            skyline.erase(skyline.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
    }
}

int PowerOfTwoAtLeast(int v) {
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

}  // namespace

std::optional<SkylinePacker::Layout> SkylinePacker::Pack(const std::vector<Size>& sizes, int atlasWidth,
                                                         int padding, int maxHeight) {
    padding = std::max(padding, 0);
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&sizes](std::size_t a, std::size_t b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });

    // Boxes carry their padding on the right and top; the area starts `padding` in from the left and bottom.
    std::vector<Segment> skyline = {{padding, padding, std::max(atlasWidth - padding, 0)}};
    Layout layout;
    layout.rects.resize(sizes.size());
    layout.usedHeight = padding;
    for (std::size_t index : order) {
        const Size& s = sizes[index];
        const int boxW = std::max(s.width, 0) + padding;
        const int boxH = std::max(s.height, 0) + padding;
        std::optional<std::size_t> best;
        int bestY = 0;
        for (std::size_t i = 0; i < skyline.size(); ++i) {
            const std::optional<int> y = RestingHeight(skyline, i, boxW, atlasWidth);
            if (y && (!best || *y < bestY)) {
                best = i;
                bestY = *y;
            }
        }
        if (!best) return std::nullopt;
        layout.rects[index] = Placed{skyline[*best].x, bestY, s.width, s.height};
        layout.usedHeight = std::max(layout.usedHeight, bestY + boxH);
        if (layout.usedHeight > maxHeight) return std::nullopt;
        Raise(skyline, *best, boxW, bestY + boxH);
    }
    layout.height = PowerOfTwoAtLeast(layout.usedHeight);
    if (layout.height > maxHeight) layout.height = layout.usedHeight;
    return layout;
}

}  // namespace Game::Content
