/*
 * Packs fixed and pseudo-random sets of rectangles and checks the layouts by their geometry, not
 * against stored positions, so a change in packing strategy passes as long as the rules hold.
 * MixedSizes supplies repeatable input, and ExpectPaddedAndInside checks a finished layout against
 * the sizes it was made from. The remaining tests cover density, repeatability and the limits at
 * which packing must give up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/art/SkylinePacker.h"

namespace {

using Game::Content::SkylinePacker;

// Sizes from a fixed sequence, so every run packs the same set.
std::vector<SkylinePacker::Size> MixedSizes(std::size_t count, std::uint32_t seed) {
    std::vector<SkylinePacker::Size> sizes;
    std::uint32_t x = seed;
    const auto next = [&x](int lo, int hi) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on
        // every platform.
        x = x * 1664525u + 1013904223u;
        // The low eight bits are dropped because they repeat with short periods in this kind of
        // generator. Both ends are included: with seed 1 the first shifted value is 3967065, whose
        // remainder by 90 is 45, giving a width of 46.
        return lo + static_cast<int>((x >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
    };
    // Braces evaluate left to right, so the width is always drawn before the height; a plain
    // function call would not promise that order.
    for (std::size_t i = 0; i < count; ++i)
        sizes.push_back({next(1, 90), next(1, 70)});
    return sizes;
}

// Every rectangle inside the atlas less its padding, with at least `padding` clear pixels to every other.
void ExpectPaddedAndInside(const SkylinePacker::Layout& layout, const std::vector<SkylinePacker::Size>& sizes,
                           int width, int padding) {
    // Guards the indexing below. It returns only from this helper, and the calling test carries
    // on.
    ASSERT_EQ(layout.rects.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const SkylinePacker::Placed& a = layout.rects[i];
        // Results stay in input order and are not turned on their side, so rects[i] belongs to
        // sizes[i].
        EXPECT_EQ(a.width, sizes[i].width);
        EXPECT_EQ(a.height, sizes[i].height);
        EXPECT_GE(a.x, padding) << i;
        EXPECT_GE(a.y, padding) << i;
        EXPECT_LE(a.x + a.width, width - padding) << i;
        EXPECT_LE(a.y + a.height, layout.usedHeight - padding) << i;
        for (std::size_t j = i + 1; j < sizes.size(); ++j) {
            const SkylinePacker::Placed& b = layout.rects[j];
            // A gap along one axis is enough. With padding 2, a box at x = 2 of width 30 lets its
            // right-hand neighbour start at 34 or later.
            const bool apart = a.x + a.width + padding <= b.x || b.x + b.width + padding <= a.x ||
                               a.y + a.height + padding <= b.y || b.y + b.height + padding <= a.y;
            EXPECT_TRUE(apart) << "rectangles " << i << " and " << j << " are closer than " << padding;
        }
    }
    EXPECT_GE(layout.height, layout.usedHeight);
    EXPECT_EQ(layout.height & (layout.height - 1), 0) << "not a power of two: " << layout.height;
}

TEST(SkylinePackerTest, KeepsThePaddingBetweenAllRectanglesAndInsideTheAtlas) {
    struct Case {
        std::size_t count;
        std::uint32_t seed;
        int width;
        int padding;
    };
    // Widths 300 and 200 show that only the height has to be a power of two, and padding 0 lets
    // rectangles touch.
    for (const Case& c :
         {Case{60, 1, 256, 2}, Case{200, 7, 512, 2}, Case{120, 3, 300, 0}, Case{80, 9, 200, 5}}) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " rectangles, width " << c.width << ", padding " << c.padding);
        const std::vector<SkylinePacker::Size> sizes = MixedSizes(c.count, c.seed);
        const auto layout = SkylinePacker::Pack(sizes, c.width, c.padding);
        ASSERT_TRUE(layout.has_value());
        ExpectPaddedAndInside(*layout, sizes, c.width, c.padding);
    }
}

TEST(SkylinePackerTest, FillsRowsBeforeGrowing) {
    // 64 boxes of 30 + 2 padding in 258 pixels: eight to a row, eight rows.
    const std::vector<SkylinePacker::Size> squares(64, {30, 30});
    const auto layout = SkylinePacker::Pack(squares, 258, 2);
    ASSERT_TRUE(layout.has_value());
    // Eight boxes of 32 plus the leading padding take exactly 258, across and down. That is just
    // over 256, so the height rounds up to 512.
    EXPECT_EQ(layout->usedHeight, 2 + 8 * 32);
    EXPECT_EQ(layout->height, 512);
    ExpectPaddedAndInside(*layout, squares, 258, 2);

    // Mixed sizes leave little unused: the packed area is most of what the layout takes.
    const std::vector<SkylinePacker::Size> sizes = MixedSizes(200, 11);
    const auto mixed = SkylinePacker::Pack(sizes, 512, 2);
    ASSERT_TRUE(mixed.has_value());
    double area = 0;
    for (const auto& s : sizes)
        area += static_cast<double>(s.width + 2) * (s.height + 2);
    // Each area includes one padding strip per axis, so the required clearance does not count as
    // waste.
    EXPECT_GT(area / (512.0 * mixed->usedHeight), 0.8);
}

TEST(SkylinePackerTest, SameSizesGiveTheSameLayout) {
    const std::vector<SkylinePacker::Size> sizes = MixedSizes(150, 5);
    const auto a = SkylinePacker::Pack(sizes, 400, 2);
    const auto b = SkylinePacker::Pack(sizes, 400, 2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->usedHeight, b->usedHeight);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(a->rects[i].x, b->rects[i].x) << i;
        EXPECT_EQ(a->rects[i].y, b->rects[i].y) << i;
    }
}

TEST(SkylinePackerTest, RefusesWhatCannotFit) {
    // The widest that fits is the width less the padding on both sides.
    EXPECT_TRUE(SkylinePacker::Pack({{96, 10}}, 100, 2).has_value());
    // 97 plus 2 on each side is 101, one more than the width.
    EXPECT_FALSE(SkylinePacker::Pack({{97, 10}}, 100, 2).has_value());
    // One rectangle that cannot fit refuses the whole set, even though the other would.
    EXPECT_FALSE(SkylinePacker::Pack({{10, 10}, {98, 4}}, 100, 2).has_value());
    // Too tall for the limit.
    EXPECT_FALSE(
        SkylinePacker::Pack(std::vector<SkylinePacker::Size>(10, {90, 90}), 100, 2, 500).has_value());
    // Only one 90-wide box fits per row, so five need 2 + 5 * 92 = 462, within 500, while the ten
    // above would need 922.
    EXPECT_TRUE(SkylinePacker::Pack(std::vector<SkylinePacker::Size>(5, {90, 90}), 100, 2, 500).has_value());
    // Nothing to pack takes only the padding.
    const auto empty = SkylinePacker::Pack({}, 100, 2);
    // An empty set is a success with no rectangles, distinct from the empty optional that means
    // refusal.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->rects.empty());
}

}  // namespace
