/*
 * Checks the magnified atlas preview pixel by pixel on a tiny hand-painted atlas, and the parallel
 * loop by counting how often each job index runs. The two tests share no state, and the expected
 * preview positions follow from region size, scale and gap.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "content/art/AtlasPreview.h"
#include "content/art/ParallelFor.h"

namespace {

using Engine::Color;
using Engine::Color32;
using Engine::Rect;
using Engine::RgbaImage;

TEST(AtlasPreviewTest, MagnifiesEachRegionSideBySideOverTheBackdrop) {
    RgbaImage atlas(4, 2);
    atlas.SetPixel(1, 0, Color32(255, 0, 0, 255));
    atlas.SetPixel(2, 0, Color32(0, 0, 255, 128));
    atlas.SetPixel(3, 1, Color32(0, 255, 0, 255));

    // Pixels (1..2, 0) twice as large, then pixel (3, 1), 4 pixels apart.
    const RgbaImage out =
        Game::Content::AtlasPreview::Make(atlas, {Rect(1, 0, 2, 1), Rect(3, 1, 1, 1)}, 2, Color::black());
    // Two source pixels doubled, the gap, then one doubled pixel: 10 wide, with the second region
    // starting at x = 8.
    ASSERT_EQ(out.width, 2 * 2 + 4 + 2);
    ASSERT_EQ(out.height, 2);
    // One source row doubled fills both output rows, so they must be equal.
    for (int y : {0, 1}) {
        EXPECT_EQ(out.GetPixel(0, y), Color32(255, 0, 0));
        EXPECT_EQ(out.GetPixel(1, y), Color32(255, 0, 0));
        EXPECT_EQ(out.GetPixel(2, y), Color32(0, 0, 128));  // half blue over black
        EXPECT_EQ(out.GetPixel(4, y), Color32(0, 0, 0));    // the gap
        EXPECT_EQ(out.GetPixel(8, y), Color32(0, 255, 0));
        EXPECT_EQ(out.GetPixel(9, y), Color32(0, 255, 0));
    }
    // Without a backdrop, see-through pixels show a checkerboard, opaque everywhere.
    const RgbaImage checked = Game::Content::AtlasPreview::Make(atlas, {Rect(0, 0, 4, 2)}, 8, std::nullopt);
    EXPECT_EQ(checked.GetPixel(0, 0).a, 255);
    EXPECT_NE(checked.GetPixel(0, 0), checked.GetPixel(8, 0));
}

TEST(ParallelForTest, RunsEveryJobOnceAndPassesOnAFailure) {
    // Atomic because jobs may run on different threads, where plain counters would race.
    std::vector<std::atomic<int>> runs(500);
    Game::Content::ParallelFor(runs.size(), [&runs](std::size_t i) { runs[i]++; });
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].load(), 1) << i;

    // The exception has to reach the calling thread with its type intact; how many other jobs
    // still run is left open.
    EXPECT_THROW(Game::Content::ParallelFor(100,
                                            [](std::size_t i) {
                                                if (i == 37) throw std::runtime_error("job 37");
                                            }),
                 std::runtime_error);
    Game::Content::ParallelFor(0, [](std::size_t) { FAIL() << "no job to run"; });
}

}  // namespace
