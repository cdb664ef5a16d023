// The built-in sprite list, painted and registered as the game does at start-up: every sprite of the data
// file must be in the resource table with its rectangle, border and pixels, and the atlas must keep the
// sprites apart. A bad edit of content/data/art/sprites.json fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/art/EdgeBleed.h"
#include "content/art/RecipeBook.h"
#include "content/art/SpriteAtlas.h"
#include "content/art/SpriteFrames.h"
#include "content/art/SpriteListReader.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Resources.h"

namespace {

using Engine::Color32;
using Game::Content::SpriteAtlas;
using Game::Content::SpriteEntry;
using Game::Content::SpriteList;

// An unreadable file comes back as a list with no sprites and one error, so SetUp's single look at
// the errors covers both a missing file and a bad entry.
SpriteList BuiltInList() {
    const std::optional<std::string> text =
        Engine::ReadFile(Engine::Paths::BuiltinDataDir() / Game::Content::kSpriteListFile);
    if (!text) return SpriteList{{}, {}, {"the built-in sprite list cannot be read"}};
    return Game::Content::SpriteListReader::Read(*text);
}

// The pixels a sprite's frame has in the atlas: as painted, with the colour bled into its clear pixels.
std::vector<Color32> Expected(const SpriteEntry& item, int frame) {
    // Paints the frame afresh from its recipe instead of reading it back from the atlas, which
    // gives the tests a reference that packing cannot have changed. The bleed has to come after
    // the painting, since it takes its colours from the painted pixels.
    std::vector<Color32> pixels = SpriteAtlas::PaintSprite(item, frame).ToPixels();
    Game::Content::BleedIntoClear(pixels, item.width, item.height);
    return pixels;
}

// Reads a pixel counted from the rectangle's own corner. x and y may lie just outside it, as -1 or
// the width: the padding test reads the repeated edges that way, and relies on the padding to keep
// such reads inside the texture.
Color32 At(const Engine::Texture2D& texture, const Engine::Rect& rect, int x, int y) {
    return texture.GetPixel(static_cast<int>(rect.x) + x, static_cast<int>(rect.y) + y);
}

// Each test reads the list anew, while atlas_ points to an atlas the fixture does not own and
// which every RegisterBuiltIn call returns again. Tests must therefore treat it as read-only.
class SpriteAtlasTest : public testing::Test {
  protected:
    void SetUp() override {
        list_ = BuiltInList();
        // A failed assertion here ends SetUp and keeps the test body from running, so the tests
        // can use list_ and atlas_ unchecked. The message is built only on failure, when
        // errors.front() exists.
        ASSERT_TRUE(list_.errors.empty()) << list_.errors.front();
        atlas_ = SpriteAtlas::RegisterBuiltIn();
        ASSERT_NE(atlas_, nullptr);
    }

    SpriteList list_;
    const SpriteAtlas* atlas_ = nullptr;
};

TEST_F(SpriteAtlasTest, EverySpriteOfTheListIsRegisteredWithItsRectBorderAndPixels) {
    const Engine::Texture2D& texture = *atlas_->Texture();
    // Counts frames, not sprites: a still adds one, an animation of 12 frames adds 12. Compared
    // with the atlas entries at the end, it shows that the atlas holds nothing beyond the list.
    std::size_t registered = 0;
    for (const SpriteEntry& item : list_.sprites) {
        const std::vector<std::string> paths = item.ResourcePaths();
        for (std::size_t frame = 0; frame < paths.size(); ++frame) {
            SCOPED_TRACE(paths[frame]);
            Engine::Sprite* sprite = Engine::Resources::LoadSprite(paths[frame]);
            // Has to be an assertion that stops the test, because the sprite is dereferenced from
            // here on.
            ASSERT_NE(sprite, nullptr);
            ++registered;
            const Engine::Rect& rect = sprite->rect();
            EXPECT_EQ(rect.width, static_cast<float>(item.width));
            EXPECT_EQ(rect.height, static_cast<float>(item.height));
            EXPECT_EQ(sprite->border(), item.slice);
            EXPECT_EQ(sprite->pixelsPerUnit(), item.pixelsPerUnit);
            EXPECT_EQ(sprite->texture(), atlas_->Texture());
            EXPECT_TRUE(sprite->hasPixels());
            EXPECT_GE(rect.xMin(), 0.0f);
            EXPECT_GE(rect.yMin(), 0.0f);
            EXPECT_LE(rect.xMax(), static_cast<float>(texture.width()));
            EXPECT_LE(rect.yMax(), static_cast<float>(texture.height()));

            // The rectangle holds this very frame, the right way up.
            const std::vector<Color32> expected = Expected(item, static_cast<int>(frame));
            // Mismatches are summed up and checked once per frame. An expectation on each pixel
            // could print 4096 failures for one bad 64 x 64 sprite.
            int wrong = 0;
            int visible = 0;
            for (int y = 0; y < item.height; ++y) {
                for (int x = 0; x < item.width; ++x) {
                    // Pixels lie row by row, so (x, y) is at y * width + x: in a sprite 8 wide,
                    // (3, 2) is at 19. The same y goes to the texture, so a frame stored upside
                    // down shows up as wrong pixels.
                    const Color32 want =
                        expected[static_cast<std::size_t>(y) * static_cast<std::size_t>(item.width) +
                                 static_cast<std::size_t>(x)];
                    wrong += At(texture, rect, x, y) != want ? 1 : 0;
                    visible += want.a > 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0);
            // A recipe that paints nothing would still match its own empty reference, so the
            // comparison above cannot catch it.
            EXPECT_GT(visible, 0) << "paints nothing";
        }
    }
    EXPECT_EQ(registered, atlas_->Entries().size());
}

TEST_F(SpriteAtlasTest, SpritesKeepTheirPaddingAndRepeatTheirEdgesIntoIt) {
    const Engine::Texture2D& texture = *atlas_->Texture();
    const std::vector<SpriteAtlas::Entry>& entries = atlas_->Entries();
    const auto padding = static_cast<float>(list_.atlas.padding);
    // Each sprite needs one pixel of the gap for its own repeated edge. With a padding of 2, a
    // sprite ending at x = 10 and one starting at 12 use columns 10 and 11; with 1 they would
    // share a column.
    ASSERT_GE(padding, 2.0f);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Engine::Rect& a = entries[i].rect;
        EXPECT_GE(a.xMin(), padding);
        EXPECT_GE(a.yMin(), padding);
        EXPECT_LE(a.xMax(), static_cast<float>(atlas_->Width()) - padding);
        // Starting at i + 1 compares each pair once, which is enough because the check below is
        // symmetric.
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            const Engine::Rect& b = entries[j].rect;
            // A full gap along one axis is enough to keep two rectangles apart. With a padding of
            // 2, an xMax of 10 and an xMin of 12 pass, while an xMin of 11 passes only if the rows
            // are far enough apart.
            const bool apart = a.xMax() + padding <= b.xMin() || b.xMax() + padding <= a.xMin() ||
                               a.yMax() + padding <= b.yMin() || b.yMax() + padding <= a.yMin();
            EXPECT_TRUE(apart) << entries[i].path << " and " << entries[j].path;
        }
        // One pixel out from each side repeats the side's own pixel.
        const int w = static_cast<int>(a.width);
        const int h = static_cast<int>(a.height);
        // Runs one row past both ends to take in the corners of the padding. For a height of 8,
        // row -1 is clamped to 0 and row 8 to 7, so each outer corner must repeat the sprite's
        // corner pixel.
        for (int y = -1; y <= h; ++y) {
            const int sy = std::clamp(y, 0, h - 1);
            EXPECT_EQ(At(texture, a, -1, y), At(texture, a, 0, sy)) << entries[i].path << " row " << y;
            EXPECT_EQ(At(texture, a, w, y), At(texture, a, w - 1, sy)) << entries[i].path << " row " << y;
        }
        // The corners were covered by the row loop, so this one stays within the width.
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(At(texture, a, x, -1), At(texture, a, x, 0)) << entries[i].path << " column " << x;
            EXPECT_EQ(At(texture, a, x, h), At(texture, a, x, h - 1)) << entries[i].path << " column " << x;
        }
    }
}

// Sliced drawing stretches the middle of a sprite: across its middle columns every row must stay the same,
// and the corners must lie wholly within the border.
TEST_F(SpriteAtlasTest, NineSliceMiddlesStretchWithoutChange) {
    // Keeps the test from passing without a check if no sprite of the list had a border.
    std::size_t sliced = 0;
    for (const SpriteEntry& item : list_.sprites) {
        const Engine::Vector4 b = item.slice;
        // The border runs left, bottom, right, top in x, y, z, w. One side above zero is enough
        // for a sprite to be checked.
        if (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0) continue;
        ++sliced;
        SCOPED_TRACE(item.path);
        const std::vector<Color32> px = Expected(item, 0);
        const auto at = [&](int x, int y) {
            return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(item.width) +
                      static_cast<std::size_t>(x)];
        };
        // The middle is the half-open range from left to right and from bottom to top. A 96 x 80
        // sprite with the border 30, 40, 31, 32 has its middle in columns 30 to 64 and rows 40 to
        // 47. If the borders meet, the range is empty and nothing is compared.
        const int left = static_cast<int>(b.x);
        const int right = item.width - static_cast<int>(b.z);
        const int bottom = static_cast<int>(b.y);
        const int top = item.height - static_cast<int>(b.w);
        for (int y = 0; y < item.height; ++y) {
            for (int x = left; x < right; ++x)
                ASSERT_EQ(at(x, y), at(left, y)) << "row " << y << ", column " << x;
        }
        for (int x = 0; x < item.width; ++x) {
            // Up the middle rows only the alpha has to stay the same, so a fill may shade from
            // bottom to top, but the outline may not change.
            for (int y = bottom; y < top; ++y)
                ASSERT_EQ(at(x, y).a, at(x, bottom).a) << "column " << x << ", row " << y;
        }
    }
    EXPECT_GT(sliced, 0u);
}

TEST_F(SpriteAtlasTest, EveryRecipeIsUsedAndAnimationsChangeFromFrameToFrame) {
    std::set<std::string> kinds;
    for (const SpriteEntry& item : list_.sprites)
        kinds.insert(item.kind);
    // A recipe added to the book without a sprite that uses it fails here.
    for (const Game::Content::SpriteRecipe& r : Game::Content::RecipeBook::All())
        EXPECT_TRUE(kinds.contains(r.kind)) << "no sprite of the list is a " << r.kind;

    for (const SpriteEntry& item : list_.sprites) {
        if (item.frames < 2) continue;
        // Compares neighbouring frames only; the last frame may look like the first.
        for (int f = 1; f < item.frames; ++f)
            EXPECT_NE(Expected(item, f), Expected(item, f - 1)) << item.path << " " << f;
    }
}

TEST_F(SpriteAtlasTest, FramesOfAnAnimationLoadInOrder) {
    // Takes the path without a frame number; the frames are found under that path with "_00",
    // "_01" and so on added.
    const std::vector<Engine::Sprite*> frames = Game::Content::LoadSpriteFrames("UI/Sprites/FX/SparkBurst");
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_EQ(frames.front(), Engine::Resources::LoadSprite("UI/Sprites/FX/SparkBurst_00"));
    EXPECT_EQ(frames.back(), Engine::Resources::LoadSprite("UI/Sprites/FX/SparkBurst_11"));
    EXPECT_TRUE(Game::Content::LoadSpriteFrames("UI/Sprites/FX/NoSuchThing").empty());
    EXPECT_TRUE(Game::Content::LoadSpriteFrames("UI/Sprites/Coin").empty());
}

TEST_F(SpriteAtlasTest, PaintingIsTheSameEveryTimeAndHappensOnce) {
    // Compares pointers: a second registration must hand back the atlas SetUp got, not an equal
    // new one.
    EXPECT_EQ(SpriteAtlas::RegisterBuiltIn(), atlas_);
    // On one thread too: the order the sprites are painted in changes nothing.
    const std::optional<SpriteAtlas> again = SpriteAtlas::Build(list_, nullptr, 1);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->Texture()->image().pixels, atlas_->Texture()->image().pixels);
    // The sizes must agree before the loop indexes both lists with one counter.
    ASSERT_EQ(again->Entries().size(), atlas_->Entries().size());
    for (std::size_t i = 0; i < again->Entries().size(); ++i) {
        EXPECT_EQ(again->Entries()[i].path, atlas_->Entries()[i].path);
        EXPECT_EQ(again->Entries()[i].rect.x, atlas_->Entries()[i].rect.x);
        EXPECT_EQ(again->Entries()[i].rect.y, atlas_->Entries()[i].rect.y);
    }
}

TEST(SpriteAtlasBuildTest, RefusesSpritesWiderThanTheAtlas) {
    // With the padding on both sides the sprite needs 61 + 2 * 2 = 65 columns, one more than the
    // atlas has. The list itself reads without an error, so the refusal comes from Build.
    const SpriteList list = Game::Content::SpriteListReader::Read(
        R"({"atlas": {"width": 64, "padding": 2}, "sprites": [{"path": "A", "kind": "circle", "size": [61, 8]}]})");
    ASSERT_TRUE(list.errors.empty());
    std::string error;
    EXPECT_FALSE(SpriteAtlas::Build(list, &error).has_value());
    EXPECT_EQ(error, "the sprites do not fit an atlas 64 pixels wide");
}

// The expected mix is rounded, not cut off: 255 * 255 / 383 is 169.8 and becomes 170. Pixels
// touching only at a corner count as neighbours, as (0, 0) and the red pixel do.
TEST(EdgeBleedTest, ClearPixelsBesideAShapeTakeItsColourAndKeepTheirAlpha) {
    // A 5 x 5 image: an opaque red pixel at (1, 1) and a half-covered blue one at (3, 1).
    std::vector<Color32> px(25, Color32(0, 0, 0, 0));
    px[1 * 5 + 1] = Color32(255, 0, 0, 255);
    px[1 * 5 + 3] = Color32(0, 0, 255, 128);
    Game::Content::BleedIntoClear(px, 5, 5);
    EXPECT_EQ(px[0], Color32(255, 0, 0, 0));          // beside red only
    // The weight cancels out with a single neighbour, so the half-covered blue gives its full 255
    // and not half of it.
    EXPECT_EQ(px[2 * 5 + 4], Color32(0, 0, 255, 0));  // beside blue only
    // Beside both, weighted by their alpha: 255 * 255 / 383 and 255 * 128 / 383.
    EXPECT_EQ(px[1 * 5 + 2], Color32(170, 0, 85, 0));
    EXPECT_EQ(px[4 * 5 + 0], Color32(0, 0, 0, 0));  // two steps away: untouched
    // Pixels with some alpha are sources only: neither the opaque nor the half-covered one may
    // pick up colour from the other side.
    EXPECT_EQ(px[1 * 5 + 1], Color32(255, 0, 0, 255));
    EXPECT_EQ(px[1 * 5 + 3], Color32(0, 0, 255, 128));
}

}  // namespace
