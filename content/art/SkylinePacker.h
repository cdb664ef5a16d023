#pragma once

#include <optional>
#include <vector>

namespace Game::Content {

// Places rectangles in an atlas of fixed width, growing upwards, by the skyline bottom-left rule: each goes
// where its top ends lowest (then leftmost), in order of height, then width, then input order, so the same
// sizes always give the same layout. Every rectangle keeps at least `padding` clear pixels to its
// neighbours and to the atlas's edges.
class SkylinePacker {
  public:
    struct Size {
        int width = 0;
        int height = 0;
    };
    struct Placed {
        int x = 0;  // from the atlas's left edge
        int y = 0;  // from its bottom edge
        int width = 0;
        int height = 0;
    };
    struct Layout {
        std::vector<Placed> rects;  // in input order
        int usedHeight = 0;         // up to the top padding of the highest rectangle
        int height = 0;             // usedHeight rounded up to a power of two
    };

    // Nothing when a rectangle is wider than the atlas less its padding, or the layout would be taller than
    // `maxHeight`.
    static std::optional<Layout> Pack(const std::vector<Size>& sizes, int atlasWidth, int padding,
                                      int maxHeight = 8192);
};

}  // namespace Game::Content
