/*
 * Checks how UI elements become triangles, at two levels. The ImageGeometryTest cases shape one
 * image through a UIMeshWriter with an identity transform, so positions come out in the image's
 * own space. The UIDrawListBuilderTest cases set up a small tree of canvases and run
 * UIDrawListBuilder over the world, so positions come out in screen pixels. Both write into a
 * UIDrawList, whose vertices, indices and batches are then read back. Several expectations index
 * the vertices directly and so rest on four vertices per quad, starting at the lower-left corner
 * with the opposite corner at offset 2.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/ui/ImageGeometry.h"
#include "engine/ui/UIDrawListBuilder.h"
#include "tests/engine/ui/FakeGlyphSource.h"
#include "tests/engine/ui/UiTestUtil.h"

using namespace Engine;
using namespace Engine::UiTest;

namespace {

// The area the triangles of a list cover (they never overlap in one graphic's geometry).
float Area(const UIDrawList& list) {
    // Half the cross product of two edges is a triangle's area, and fabs makes the sum independent
    // of winding. A 300 x 100 quad adds up as 15000 + 15000.
    float area = 0;
    const auto& v = list.vertices();
    const auto& ix = list.indices();
    for (std::size_t i = 0; i + 2 < ix.size(); i += 3) {
        const Vector2 a = v[ix[i]].position;
        const Vector2 b = v[ix[i + 1]].position;
        const Vector2 c = v[ix[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

Rect Extent(const UIDrawList& list) {
    // The start values lie far outside the coordinates used here, so the first vertex replaces
    // them. An empty list would leave them inverted (minimum 1e9, maximum -1e9), so the result has
    // a meaning only for a list with vertices.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UIVertex& v : list.vertices()) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// ---------------------------------------------------------------------------------------------------------------
// Image geometry, in the image's own space.

class ImageGeometryTest : public UiFixture {
  protected:
    // The base fixture has already constructed the world when this runs, which creating objects
    // depends on. The 100 x 100 size is not what gets drawn: Build passes the rectangle to draw
    // separately.
    ImageGeometryTest() {
        canvas = MakeCanvas("Canvas");
        image = MakeImage("Image", canvas->transform(), {0, 0}, {100, 100});
    }
    void Build(const Rect& rect, const ImageGeometry::SpriteFrame& frame = {}) {
        // Without this a second Build in the same test would append to the first one's vertices,
        // and indices such as vertices()[0] would still point at the old geometry.
        list.Clear();
        // The identity matrix leaves positions in the image's own space, and the opaque white
        // vertex colour adds no tint.
        UIMeshWriter writer(list, Matrix4x4::identity(), Color32(255, 255, 255, 255), frame.texture);
        ImageGeometry::Build(*image, rect, frame, writer);
    }

    Canvas* canvas = nullptr;
    Image* image = nullptr;
    UIDrawList list;
    // Texture coordinates are pixels divided by this size: pixel (10, 10) becomes (10 / 200, 10 /
    // 100) = (0.05, 0.1).
    Texture2D atlas{200, 100};
};

// The borders cut the rectangle into 3 x 3 cells of two triangles, hence 18. The corners keep
// their border size while the middle column grows: of the 300 units, 10 + 20 go to the borders and
// 270 to the middle.
TEST_F(ImageGeometryTest, SlicedKeepsTheCornersAtTheBorderSizeAndStretchesTheRest) {
    // A 100 x 100 sprite at the atlas's left, border 10 left and bottom, 20 right and top.
    Sprite sprite("Panel", Rect(0, 0, 100, 100), 100.0f, Vector4(10, 10, 20, 20));
    image->SetType(Image::Type::Sliced);
    Build(Rect(-150, -50, 300, 100), ImageGeometry::FrameOf(&sprite, &atlas));
    ASSERT_EQ(list.triangleCount(), 18u);
    EXPECT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].texture, &atlas);
    // The first quad is the bottom-left corner: 10 x 10 units showing the first 10 x 10 pixels.
    const auto& v = list.vertices();
    EXPECT_VEC2_NEAR(v[0].position, Vector2(-150, -50), 1e-4f);
    EXPECT_VEC2_NEAR(v[2].position, Vector2(-140, -40), 1e-4f);
    EXPECT_VEC2_NEAR(v[2].uv, Vector2(0.05f, 0.1f), 1e-5f);
    // The last is the top-right corner: 20 x 20 units, ending at the sprite's own corner (0.5, 1).
    const std::size_t last = v.size() - 4;
    // The rectangle ends at (150, 50), so a 20 x 20 corner starts at (130, 30). Its texture part
    // starts 20 pixels before the sprite's end, at pixel (80, 80), which is (0.4, 0.8) in the
    // atlas.
    EXPECT_VEC2_NEAR(v[last].position, Vector2(130, 30), 1e-4f);
    EXPECT_VEC2_NEAR(v[last + 2].position, Vector2(150, 50), 1e-4f);
    EXPECT_VEC2_NEAR(v[last].uv, Vector2(0.4f, 0.8f), 1e-5f);
    EXPECT_VEC2_NEAR(v[last + 2].uv, Vector2(0.5f, 1.0f), 1e-5f);
    EXPECT_FLOAT_EQ(Area(list), 300.0f * 100.0f);

    // A rectangle narrower than both side borders shares its width between them in proportion.
    Build(Rect(0, 0, 15, 100), ImageGeometry::FrameOf(&sprite, &atlas));
    // The side borders want 10 + 20 = 30 units but only 15 exist, so both are halved and the left
    // one ends at x = 5. The area check shows that the shrunken cells still cover the rectangle
    // without overlapping.
    EXPECT_FLOAT_EQ(list.vertices()[2].position.x, 5.0f);
    EXPECT_FLOAT_EQ(Area(list), 15.0f * 100.0f);
}

// Checks both the area and the bounding box of the filled part. Area alone can't tell a clockwise
// quarter from a counter-clockwise one, and the box alone can't tell an eighth of a turn from a
// quarter.
TEST_F(ImageGeometryTest, RadialFillsSweepFromTheirOrigin) {
    image->SetType(Image::Type::Filled);
    const Rect square(-50, -50, 100, 100);
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;  // share of the square
        Rect extent;
    };
    // The 0.125 entry is a 45 degree sweep from the top: it ends exactly at the corner (50, 50),
    // leaving the triangle (0, 0), (0, 50), (50, 50) with area 1250, an eighth of 10000. It
    // therefore spans the same box as the full quarter.
    const Case cases[] = {
        // A quarter turn clockwise from the top: the top-right quadrant alone.
        {Image::FillMethod::Radial360, 2, true, 0.25f, 0.25f, Rect(0, 0, 50, 50)},
        {Image::FillMethod::Radial360, 2, true, 0.125f, 0.125f, Rect(0, 0, 50, 50)},
        // Counter-clockwise from the top: the top-left quadrant.
        {Image::FillMethod::Radial360, 2, false, 0.25f, 0.25f, Rect(-50, 0, 50, 50)},
        // From the bottom, half a turn clockwise: the left half.
        {Image::FillMethod::Radial360, 0, true, 0.5f, 0.5f, Rect(-50, -50, 50, 100)},
        {Image::FillMethod::Radial360, 1, true, 1.0f, 1.0f, Rect(-50, -50, 100, 100)},
        // A quarter turn about the bottom-left corner, half of it: above the diagonal.
        {Image::FillMethod::Radial90, 0, true, 0.5f, 0.5f, Rect(-50, -50, 100, 100)},
        // Half a turn about the bottom edge's middle, clockwise from the left, half of it: the left half.
        {Image::FillMethod::Radial180, 0, true, 0.5f, 0.5f, Rect(-50, -50, 50, 100)},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for failure messages: the last digit is the direction,
        // the one before it the origin, and the rest the method's enum value.
        SCOPED_TRACE(static_cast<int>(c.method) * 100 + c.origin * 10 + (c.clockwise ? 1 : 0));
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        Build(square);
        EXPECT_NEAR(Area(list), c.area * 100 * 100, 0.5f);
        const Rect e = Extent(list);
        EXPECT_NEAR(e.xMin(), c.extent.xMin(), 1e-3f);
        EXPECT_NEAR(e.yMin(), c.extent.yMin(), 1e-3f);
        EXPECT_NEAR(e.xMax(), c.extent.xMax(), 1e-3f);
        EXPECT_NEAR(e.yMax(), c.extent.yMax(), 1e-3f);
    }
    // A fill of zero must leave no geometry at all, not triangles without area, so the list itself
    // has to be empty.
    image->SetFillAmount(0);
    Build(square);
    EXPECT_TRUE(list.empty());
}

// A linear fill shortens the quad and cuts the texture at the same place, so the picture is
// uncovered rather than squeezed. The sprite spans the whole 200 x 100 atlas, which makes the
// texture coordinates equal to fractions of the sprite.
TEST_F(ImageGeometryTest, LinearFillsCutTheQuadAndItsTexture) {
    Sprite sprite("Bar", Rect(0, 0, 200, 100));
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    image->SetFillOrigin(1);  // from the right
    image->SetFillAmount(0.25f);
    Build(Rect(0, 0, 200, 50), ImageGeometry::FrameOf(&sprite, &atlas));
    // A quarter of 200 units filled from the right leaves x from 150 to 200, so the left edge
    // shows the texture at 150 / 200 = 0.75.
    ASSERT_EQ(list.vertices().size(), 4u);
    EXPECT_VEC2_NEAR(list.vertices()[0].position, Vector2(150, 0), 1e-4f);
    EXPECT_VEC2_NEAR(list.vertices()[0].uv, Vector2(0.75f, 0), 1e-5f);
    EXPECT_VEC2_NEAR(list.vertices()[2].uv, Vector2(1, 1), 1e-5f);

    image->SetFillMethod(Image::FillMethod::Vertical);
    image->SetFillOrigin(0);  // from the bottom
    image->SetFillAmount(0.4f);
    Build(Rect(0, 0, 200, 50), ImageGeometry::FrameOf(&sprite, &atlas));
    // Filled from the bottom, 0.4 of the height of 50 ends at y = 20, with the texture cut at 0.4
    // as well.
    EXPECT_VEC2_NEAR(list.vertices()[2].position, Vector2(200, 20), 1e-4f);
    EXPECT_VEC2_NEAR(list.vertices()[2].uv, Vector2(1, 0.4f), 1e-5f);
}

TEST_F(ImageGeometryTest, TiledRepeatsTheSpriteAndCutsTheLastTile) {
    Sprite sprite("Tile", Rect(0, 0, 100, 100));
    image->SetType(Image::Type::Tiled);
    Build(Rect(0, 0, 250, 100), ImageGeometry::FrameOf(&sprite, &atlas));
    // 250 / 100 gives two whole tiles and a half one: three quads, six triangles. The third quad
    // owns vertices 8 to 11.
    ASSERT_EQ(list.triangleCount(), 6u);
    const auto& v = list.vertices();
    EXPECT_VEC2_NEAR(v[8].position, Vector2(200, 0), 1e-4f);
    EXPECT_VEC2_NEAR(v[10].position, Vector2(250, 100), 1e-4f);
    EXPECT_VEC2_NEAR(v[10].uv, Vector2(0.25f, 1.0f), 1e-5f);  // half of the sprite's half of the atlas
    // Without pixels a tiled image is its colour over the rectangle.
    Build(Rect(0, 0, 250, 100), ImageGeometry::FrameOf(&sprite, nullptr));
    EXPECT_EQ(list.triangleCount(), 2u);
}

// A 2:1 sprite in a 100 x 100 rectangle becomes 100 x 50. The pivot decides where the spare 50
// units go: with a pivot of (0, 0) the sprite sits at the bottom and the space stays above it. The
// proportions come from the sprite, as the frame has no texture here.
TEST_F(ImageGeometryTest, PreserveAspectFitsTheSpriteByThePivot) {
    Sprite sprite("Logo", Rect(0, 0, 200, 100));
    image->SetPreserveAspect(true);
    image->rectTransform()->SetPivot({0, 0});
    Build(Rect(0, 0, 100, 100), ImageGeometry::FrameOf(&sprite, nullptr));
    EXPECT_EQ(Extent(list), Rect(0, 0, 100, 50));
}

// ---------------------------------------------------------------------------------------------------------------
// The world's canvases, in screen pixels.

class UIDrawListBuilderTest : public UiFixture {
  protected:
    // The colours of the list's vertices, one per quad, in drawing order.
    std::vector<Color32> QuadColors() {
        // Runs the builder afresh on each call, so a test can change the tree and ask again. Build
        // has to replace the list's old contents, or the second answer would repeat the first
        // one's colours.
        builder.Build(world, list);
        std::vector<Color32> colors;
        // Taking one vertex in four is enough, because a quad here has a single colour.
        for (std::size_t i = 0; i < list.vertices().size(); i += 4)
            colors.push_back(list.vertices()[i].color);
        return colors;
    }
    Image* FullScreen(Canvas* canvas, Color color) {
        Image* image = MakeImage("Fill", canvas->transform(), {0, 0}, {0, 0});
        // With the anchors on opposite corners of the parent, the size delta of 0 x 0 given above
        // means exactly the parent's size, so the image covers the canvas.
        image->rectTransform()->SetAnchors({0, 0}, {1, 1});
        image->SetColor(color);
        return image;
    }

    // Has to be declared before the builder, which takes its address: members are constructed in
    // declaration order and destroyed in reverse.
    FakeGlyphSource glyphs;
    UIDrawListBuilder builder{&glyphs};
    UIDrawList list;
};

// The canvas with order 10 is created first but must come last. The two canvases of order 5 tie,
// and keep the order in which they were created: green, then blue.
TEST_F(UIDrawListBuilderTest, CanvasesDrawInAscendingOrderThenInHierarchyOrder) {
    FullScreen(MakeCanvas("Ten", 10), Color::red());
    FullScreen(MakeCanvas("Five", 5), Color::green());
    FullScreen(MakeCanvas("AlsoFive", 5), Color::blue());
    EXPECT_EQ(QuadColors(), (std::vector<Color32>{Color32(0, 255, 0, 255), Color32(0, 0, 255, 255),
                                                  Color32(255, 0, 0, 255)}));
}

// The list is drawn front to back in index order, so a later colour lies on top. The parent's red
// therefore comes before its children, which follow in the order they were added.
TEST_F(UIDrawListBuilderTest, ParentsDrawBelowChildrenAndLaterSiblingsOnTop) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* parent = MakeImage("Parent", canvas->transform(), {0, 0}, {100, 100});
    parent->SetColor(Color::red());
    MakeImage("First", parent->transform(), {0, 0}, {10, 10})->SetColor(Color::green());
    MakeImage("Second", parent->transform(), {0, 0}, {10, 10})->SetColor(Color::blue());
    EXPECT_EQ(QuadColors(), (std::vector<Color32>{Color32(255, 0, 0, 255), Color32(0, 255, 0, 255),
                                                  Color32(0, 0, 255, 255)}));
}

// The graphic's own alpha is multiplied by the groups above it: 0.8 x 0.5 x 0.5 = 0.2, and 0.2 x
// 255 = 51.
TEST_F(UIDrawListBuilderTest, CanvasGroupsMultiplyTheirAlphaDownTheTree) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* outer = MakeRect("Outer", canvas->transform(), {0, 0}, {100, 100});
    outer->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    RectTransform* inner = MakeRect("Inner", outer, {0, 0}, {100, 100});
    auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    innerGroup->SetAlpha(0.5f);
    Image* image = MakeImage("Image", inner, {0, 0}, {10, 10});
    image->SetColor(Color(1, 1, 1, 0.8f));
    EXPECT_EQ(QuadColors(), (std::vector<Color32>{Color32(255, 255, 255, 51)}));  // 0.8 x 0.5 x 0.5
    innerGroup->SetIgnoreParentGroups(true);
    // The inner group now shuts out the outer one but still applies its own alpha: 0.8 x 0.5 =
    // 0.4, which is 102 of 255.
    EXPECT_EQ(QuadColors(), (std::vector<Color32>{Color32(255, 255, 255, 102)}));
    innerGroup->SetAlpha(0);
    // At zero alpha the image is left out of the list altogether instead of being added as a
    // transparent quad.
    EXPECT_TRUE(QuadColors().empty());
}

namespace {
// An invisible hit area: populates nothing.
class HitArea : public Graphic {
  public:
    void OnPopulateMesh(UIMesh& mesh) const override { mesh.Clear(); }
};
}  // namespace

// The siblings are ruled out for different reasons: an inactive object, a disabled component, a
// clear colour and a graphic without a mesh. Only the tinted image remains, its white turned to
// grey: 0.5 x 255 = 127.5, rounded up to 128.
TEST_F(UIDrawListBuilderTest, OnlyWhatIsActiveEnabledAndVisibleDraws) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Inactive", canvas->transform(), {0, 0}, {10, 10})->gameObject()->SetActive(false);
    MakeImage("Disabled", canvas->transform(), {0, 0}, {10, 10})->SetEnabled(false);
    MakeImage("Clear", canvas->transform(), {0, 0}, {10, 10})->SetColor(Color::clear());
    MakeRect("Hit", canvas->transform(), {0, 0}, {10, 10})->gameObject()->AddComponent<HitArea>();
    MakeImage("Tinted", canvas->transform(), {0, 0}, {10, 10})->SetTint(Color(0.5f, 0.5f, 0.5f, 1));
    MakeCanvas("Off")->SetEnabled(false);
    EXPECT_EQ(QuadColors(), (std::vector<Color32>{Color32(128, 128, 128, 255)}));
}

// Moving a canvas's parent must shift what is drawn by units that the canvas scales, not by raw
// pixels.
TEST_F(UIDrawListBuilderTest, AScreenMovedByItsOwnerSlidesInReferenceUnits) {
    Screen::SetSize(960, 541);  // half the reference size: half a pixel per unit
    GameObject* screen = GameObject::Create("ScreenObjects");
    Canvas* canvas = MakeCanvas("Canvas", 0, screen->transform());
    canvas->gameObject()->AddComponent<CanvasScaler>();
    MakeImage("Box", canvas->transform(), {0, 0}, {100, 100});
    builder.Build(world, list);
    // The 100 unit box is 50 pixels at half scale, centred on (480, 270.5), so it starts at (455,
    // 245.5).
    EXPECT_EQ(Extent(list), Rect(455, 245.5f, 50, 50));
    screen->transform()->SetPosition(Vector3(-960, 0, 0));
    // The parent's 960 units to the left become 480 pixels at half scale; the height is unchanged.
    builder.Build(world, list);
    EXPECT_EQ(Extent(list), Rect(455 - 480, 245.5f, 50, 50));
}

// The odd screen height puts the canvas's centre at y = 270.5, so the label's rectangle starts
// between pixels. The glyph corners must be snapped to whole pixels all the same, without leaving
// the rectangle.
TEST_F(UIDrawListBuilderTest, TextsDrawTheirGlyphsInTheirRectangleOnWholePixels) {
    Screen::SetSize(960, 541);
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->gameObject()->AddComponent<CanvasScaler>();
    RectTransform* rect = MakeRect("Label", canvas->transform(), {0, 0}, {400, 100});
    auto* text = rect->gameObject()->AddComponent<Text>();
    text->SetText("Hi there");
    text->SetFontSize(40);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(Color::yellow());
    builder.Build(world, list);
    // Glyphs are requested at their size on screen: 40 units at half a pixel per unit make 20.
    EXPECT_EQ(glyphs.lastPixelSize, 20);
    EXPECT_EQ(list.triangleCount(), 7u * 2);  // "Hi there": seven characters with ink
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const Rect e = Extent(list);
    // Corner 0 is the lower left and corner 2 the upper right, so these four checks keep the ink
    // inside the label.
    EXPECT_GE(e.xMin(), corners[0].x);
    EXPECT_LE(e.xMax(), corners[2].x);
    EXPECT_GE(e.yMin(), corners[0].y);
    EXPECT_LE(e.yMax(), corners[2].y);
    for (const UIVertex& v : list.vertices()) {
        EXPECT_EQ(v.position.x, std::round(v.position.x));
        EXPECT_EQ(v.position.y, std::round(v.position.y));
        EXPECT_EQ(v.color, Color32(Color::yellow()));
    }
    EXPECT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].texture, &glyphs.texture);
}

// Resizing the rectangle between two builds must lead to a new size being searched for. The canvas
// has no scaler, so units and pixels are the same.
TEST_F(UIDrawListBuilderTest, BestFitSizesAreKeptUntilTheTextOrItsRectangleChanges) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rect = MakeRect("Label", canvas->transform(), {0, 0}, {100, 40});
    auto* text = rect->gameObject()->AddComponent<Text>();
    text->SetText("abcd");
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(10);
    text->SetResizeTextMaxSize(80);
    builder.Build(world, list);
    // The height decides here: four characters half as wide as the font size would fit the width
    // of 100 up to size 50, but the height of 40 stops the search at 40.
    EXPECT_EQ(glyphs.lastPixelSize, 40);
    rect->SetSizeDelta({60, 40});
    builder.Build(world, list);
    EXPECT_EQ(glyphs.lastPixelSize, 30);  // four characters of 15 units
}

}  // namespace
