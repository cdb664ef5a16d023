#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/FakeGlyphSource.h"

using namespace Engine;
using Engine::UiTest::FakeGlyphSource;

namespace {

// Sizes in canvas units at one pixel per unit unless a test says otherwise: a 20-unit font advances 10 per
// character and its lines are 20 apart (16 up, 4 down).
class TextLayoutTest : public ::testing::Test {
  protected:
    TextLayoutSettings Settings(std::string_view text, int size = 20) {
        TextLayoutSettings s;
        s.text = text;
        s.fontSize = size;
        s.color = Color32(10, 20, 30, 255);
        return s;
    }
    // The left edges of the placed glyphs, and their bottoms.
    std::vector<float> Lefts() const {
        std::vector<float> x;
        for (const PlacedGlyph& g : layout.glyphs())
            x.push_back(g.box.x);
        return x;
    }

    FakeGlyphSource glyphs;
    TextLayout layout;
};

TEST_F(TextLayoutTest, WrapsBeforeTheWordThatCrossesTheRightEdgeAndDropsTrailingSpaces) {
    // "aaa bbb ccc": each word 30 wide, a space 10; 75 wide holds "aaa bbb" (70) and not more.
    ASSERT_TRUE(layout.Layout(Settings("aaa bbb ccc"), Rect(0, 0, 75, 100), 1.0f, glyphs));
    EXPECT_EQ(layout.lineCount(), 2u);
    ASSERT_EQ(layout.glyphs().size(), 9u);
    EXPECT_EQ(Lefts(), (std::vector<float>{0, 10, 20, 40, 50, 60, 0, 10, 20}));
    // Line two's glyphs sit one line skip below line one's.
    EXPECT_FLOAT_EQ(layout.glyphs()[0].box.y - layout.glyphs()[6].box.y, 20.0f);
    EXPECT_EQ(layout.glyphs()[0].color, Color32(10, 20, 30, 255));
}

TEST_F(TextLayoutTest, AWordWiderThanTheRectangleBreaksBetweenCharactersAndNewlinesAlwaysBreak) {
    ASSERT_TRUE(layout.Layout(Settings("abcdefg\nh"), Rect(0, 0, 35, 200), 1.0f, glyphs));
    // "abc", "def", "g", then "h" after the newline.
    EXPECT_EQ(layout.lineCount(), 4u);
    EXPECT_EQ(Lefts(), (std::vector<float>{0, 10, 20, 0, 10, 20, 0, 0}));

    TextLayoutSettings overflow = Settings("abcdefg");
    overflow.horizontalOverflow = HorizontalWrapMode::Overflow;
    ASSERT_TRUE(layout.Layout(overflow, Rect(0, 0, 35, 200), 1.0f, glyphs));
    EXPECT_EQ(layout.lineCount(), 1u);
    EXPECT_FLOAT_EQ(layout.glyphs().back().box.x, 60.0f);  // past the right edge
}

TEST_F(TextLayoutTest, TheNineAlignmentsPlaceTheBlockInTheRectangle) {
    // "ab" is 20 wide (the last picture ends at 19); the block is one line, 16 + 4 tall, in 100 x 60.
    struct Case {
        TextAnchor anchor;
        float left;
        float bottom;  // of the pictures, which rise 14 above the baseline
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 60 - 16},
        {TextAnchor::UpperCenter, 40, 60 - 16},
        {TextAnchor::UpperRight, 80, 60 - 16},
        {TextAnchor::MiddleLeft, 0, 60 - 20 - 16},
        {TextAnchor::MiddleCenter, 40, 60 - 20 - 16},
        {TextAnchor::MiddleRight, 80, 60 - 20 - 16},
        {TextAnchor::LowerLeft, 0, 4},
        {TextAnchor::LowerCenter, 40, 4},
        {TextAnchor::LowerRight, 80, 4},
    };
    for (const Case& c : cases) {
        TextLayoutSettings s = Settings("ab");
        s.alignment = c.anchor;
        ASSERT_TRUE(layout.Layout(s, Rect(0, 0, 100, 60), 1.0f, glyphs));
        SCOPED_TRACE(static_cast<int>(c.anchor));
        ASSERT_EQ(layout.glyphs().size(), 2u);
        EXPECT_FLOAT_EQ(layout.glyphs()[0].box.x, c.left);
        EXPECT_FLOAT_EQ(layout.glyphs()[0].box.y, c.bottom);
    }
}

TEST_F(TextLayoutTest, InkReachingPastThePenIsKeptInsideTheRectangle) {
    ASSERT_TRUE(layout.Layout(Settings("Ta"), Rect(0, 0, 100, 60), 1.0f, glyphs));
    EXPECT_EQ(Lefts(), (std::vector<float>{0, 11}));
    // A line too wide for the rectangle is left where its alignment puts it.
    TextLayoutSettings overflow = Settings("Taaaaaaaaaaaa");
    overflow.horizontalOverflow = HorizontalWrapMode::Overflow;
    ASSERT_TRUE(layout.Layout(overflow, Rect(0, 0, 100, 60), 1.0f, glyphs));
    EXPECT_FLOAT_EQ(layout.glyphs()[0].box.x, -1.0f);
}

TEST_F(TextLayoutTest, TruncationDropsTheLinesBelowTheRectangle) {
    const std::string text = "a\nb\nc\nd\ne";
    ASSERT_TRUE(layout.Layout(Settings(text), Rect(0, 0, 100, 45), 1.0f, glyphs));
    EXPECT_EQ(layout.lineCount(), 2u);  // a third line would end at 60
    for (const PlacedGlyph& g : layout.glyphs())
        EXPECT_GE(g.box.y, 0.0f);

    TextLayoutSettings overflow = Settings(text);
    overflow.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(layout.Layout(overflow, Rect(0, 0, 100, 45), 1.0f, glyphs));
    EXPECT_EQ(layout.lineCount(), 5u);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFitsWithinTheBounds) {
    TextLayoutSettings s = Settings("abcd");
    s.bestFit = true;
    s.minSize = 10;
    s.maxSize = 80;
    // Four characters of size n are 2n wide: 100 wide fits 50 (height 60 fits up to 60).
    EXPECT_EQ(layout.BestFitSize(s, Rect(0, 0, 100, 60), 1.0f, glyphs), 50);
    ASSERT_TRUE(layout.Layout(s, Rect(0, 0, 100, 60), 1.0f, glyphs));
    EXPECT_EQ(layout.sizeUsed(), 50);
    // 40 tall: one line of size 40 fits, and a larger size is too tall whether it wraps or not.
    EXPECT_EQ(layout.BestFitSize(s, Rect(0, 0, 100, 40), 1.0f, glyphs), 40);
    // Nothing fits: the minimum.
    EXPECT_EQ(layout.BestFitSize(s, Rect(0, 0, 5, 5), 1.0f, glyphs), 10);
    // Everything fits: the maximum.
    EXPECT_EQ(layout.BestFitSize(s, Rect(0, 0, 1000, 1000), 1.0f, glyphs), 80);
}

TEST_F(TextLayoutTest, GlyphsAreMadeAtTheShownPixelSizeAndLaidOutInCanvasUnits) {
    ASSERT_TRUE(layout.Layout(Settings("ab", 20), Rect(0, 0, 100, 60), 0.5f, glyphs));
    EXPECT_EQ(glyphs.lastPixelSize, 10);
    // At 10 pixels a character advances 5 pixels: 10 units.
    EXPECT_FLOAT_EQ(layout.glyphs()[1].box.x, 10.0f);
    EXPECT_FLOAT_EQ(layout.glyphs()[1].box.width, 8.0f);  // 4 pixels
}

TEST_F(TextLayoutTest, RichTextColoursWhatFollowsAndItsMarkupDrawsNothing) {
    const std::string_view marked = "a<color=#FF000080>b<b>c</b></color>d";
    TextLayoutSettings s = Settings(marked);
    s.color = Color32(0, 0, 255, 200);
    ASSERT_TRUE(layout.Layout(s, Rect(0, 0, 200, 60), 1.0f, glyphs));
    ASSERT_EQ(layout.glyphs().size(), 4u);
    EXPECT_EQ(layout.glyphs()[0].color, Color32(0, 0, 255, 200));
    // The tag's alpha (128) is scaled by the graphic's (200 / 255).
    EXPECT_EQ(layout.glyphs()[1].color, Color32(255, 0, 0, 100));
    EXPECT_EQ(layout.glyphs()[2].color, Color32(255, 0, 0, 100));
    EXPECT_EQ(layout.glyphs()[3].color, Color32(0, 0, 255, 200));
    EXPECT_EQ(Lefts(), (std::vector<float>{0, 10, 20, 30}));

    s.richText = false;
    ASSERT_TRUE(layout.Layout(s, Rect(0, 0, 1000, 60), 1.0f, glyphs));
    EXPECT_EQ(layout.glyphs().size(), marked.size());  // every character, the markup's too
}

TEST_F(TextLayoutTest, KerningAndMultiByteCharactersAreHonoured) {
    ASSERT_TRUE(layout.Layout(Settings("AV"), Rect(0, 0, 100, 60), 1.0f, glyphs));
    EXPECT_EQ(Lefts(), (std::vector<float>{0, 9}));
    ASSERT_TRUE(layout.Layout(Settings("\xC3\xA9t\xC3\xA9"), Rect(0, 0, 100, 60), 1.0f, glyphs));  // "été"
    EXPECT_EQ(layout.glyphs().size(), 3u);
}

}  // namespace
