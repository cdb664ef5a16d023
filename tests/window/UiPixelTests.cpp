#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "tests/window/WindowTestSupport.h"

using namespace Engine;
using namespace Engine::WindowTest;

namespace {

// Canvases scaled to the 960 x 541 window: half a pixel per reference unit. Nothing else is drawn, so what
// is not UI is black.
class UiPixelTest : public WindowFixture {
  protected:
    Canvas* MakeCanvas(const std::string& name, int order = 0, Transform* parent = nullptr) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* canvas = go->AddComponent<Canvas>();
        canvas->SetSortingOrder(order);
        go->AddComponent<CanvasScaler>();
        return canvas;
    }
    // A rectangle placed from the canvas's bottom-left corner, in reference units.
    static RectTransform* FromBottomLeft(const std::string& name, Transform* parent, Vector2 position,
                                         Vector2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    }
    static Image* ImageAt(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                          Color color) {
        Image* image = FromBottomLeft(name, parent, position, size)->gameObject()->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
    static bool Lit(const RgbaImage& frame, int x, int y) {
        const Color32 c = frame.GetPixel(x, y);
        return c.r > 0 || c.g > 0 || c.b > 0;
    }
    static int LitIn(const RgbaImage& frame, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                n += Lit(frame, x, y) ? 1 : 0;
        }
        return n;
    }
};

TEST_F(UiPixelTest, ASlicedImageCoversExactlyItsRectangle) {
    Canvas* canvas = MakeCanvas("Canvas");
    Sprite panel("Panel", Rect(0, 0, 64, 64), 100.0f, Vector4(16, 16, 16, 16));
    Image* image = ImageAt("Panel", canvas->transform(), {200, 100}, {400, 300}, Color(0.2f, 0.6f, 1.0f));
    image->SetSprite(&panel);
    image->SetType(Image::Type::Sliced);
    // 200, 100 units from the corner, 400 x 300 units: pixels 100..299 across, 50..199 up.
    const RgbaImage frame = Frame();
    const Color32 blue(51, 153, 255, 255);
    for (const auto& [x, y] : {std::pair{100, 50}, {299, 50}, {100, 199}, {299, 199}, {200, 120}})
        EXPECT_COLOR_NEAR(frame.GetPixel(x, y), blue, 0) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{99, 50}, {300, 50}, {100, 49}, {100, 200}, {300, 200}})
        EXPECT_FALSE(Lit(frame, x, y)) << x << ", " << y;
    EXPECT_EQ(LitIn(frame, 0, 0, kWidth, kHeight), 200 * 150);
}

TEST_F(UiPixelTest, ASlicedSpriteKeepsItsCornersAtTheBorderSizeAndStretchesItsMiddle) {
    // 48 x 48 texels with a border of 16: red corners, green edges, a blue middle.
    auto texture = std::make_shared<Texture2D>(48, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const int edges = (x < 16 || x >= 32 ? 1 : 0) + (y < 16 || y >= 32 ? 1 : 0);
            texture->SetPixel(x, y,
                              edges == 2   ? Color32(255, 0, 0, 255)
                              : edges == 1 ? Color32(0, 255, 0, 255)
                                           : Color32(0, 0, 255, 255));
        }
    }
    texture->Apply();
    Sprite panel("Panel", Rect(0, 0, 48, 48), 100.0f, Vector4(16, 16, 16, 16), texture);
    Canvas* canvas = MakeCanvas("Canvas");
    Image* image = ImageAt("Panel", canvas->transform(), {200, 100}, {600, 300}, Color::white());
    image->SetSprite(&panel);
    image->SetType(Image::Type::Sliced);
    // Pixels 100..399 across, 50..199 up; the border is 16 units, 8 pixels, whatever the image's size. (The
    // stretched pieces blend with their neighbours' texels for half a texel, some 9 pixels, past a seam.)
    const RgbaImage frame = Frame();
    const Color32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    for (const auto& [x, y] : {std::pair{103, 53}, {396, 53}, {103, 196}, {396, 196}})
        EXPECT_COLOR_NEAR(frame.GetPixel(x, y), red, 8) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{103, 125}, {396, 125}, {250, 53}, {250, 196}, {130, 53}})
        EXPECT_COLOR_NEAR(frame.GetPixel(x, y), green, 8) << x << ", " << y;
    for (const auto& [x, y] : {std::pair{250, 125}, {130, 80}, {370, 170}})
        EXPECT_COLOR_NEAR(frame.GetPixel(x, y), blue, 8) << x << ", " << y;
    EXPECT_EQ(LitIn(frame, 0, 0, kWidth, kHeight), 300 * 150);
}

TEST_F(UiPixelTest, ASpriteDrawsItsRegionOfItsTextureRightSideUpAndTinted) {
    // An 8 x 8 texture, green but for the region 4..7 across, 0..3 up: red in its bottom half, blue on top.
    auto texture = std::make_shared<Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool region = x >= 4 && y < 4;
            texture->SetPixel(x, y,
                              !region ? Color32(0, 255, 0, 255)
                              : y < 2 ? Color32(255, 0, 0, 255)
                                      : Color32(0, 0, 255, 255));
        }
    }
    texture->Apply();
    Sprite sprite("Flag", Rect(4, 0, 4, 4), 100.0f, Vector4(), texture);
    Canvas* canvas = MakeCanvas("Canvas");
    Image* image = ImageAt("Flag", canvas->transform(), {200, 200}, {200, 200}, Color::white());
    image->SetSprite(&sprite);
    // Pixels 100..199 both ways: red below the middle, blue above, nothing of the green around the region.
    RgbaImage frame = Frame();
    EXPECT_COLOR_NEAR(frame.GetPixel(150, 115), Color32(255, 0, 0, 255), 2);
    EXPECT_COLOR_NEAR(frame.GetPixel(150, 185), Color32(0, 0, 255, 255), 2);
    EXPECT_EQ(LitIn(frame, 0, 0, kWidth, kHeight), LitIn(frame, 100, 100, 200, 200));
    // The image's colour tints the texture.
    image->SetColor(Color(0.5f, 1, 1));
    frame = Frame();
    EXPECT_COLOR_NEAR(frame.GetPixel(150, 115), Color32(128, 0, 0, 255), 2);
}

TEST_F(UiPixelTest, ARadialFillAtAQuarterDrawsOnlyItsQuadrant) {
    Canvas* canvas = MakeCanvas("Canvas");
    // 400 units square around the centre of the screen: 200 pixels, from (380, 170).
    Image* dial = ImageAt("Dial", canvas->transform(), {760, 340}, {400, 400}, Color::white());
    dial->SetType(Image::Type::Filled);
    dial->SetFillMethod(Image::FillMethod::Radial360);
    dial->SetFillOrigin(2);  // from the top, clockwise
    dial->SetFillAmount(0.25f);
    const RgbaImage frame = Frame();
    const int x0 = 380, y0 = 170, cx = 480, cy = 270;
    // The top-right quarter is full, inside a pixel's margin of its edges; the others are empty.
    EXPECT_EQ(LitIn(frame, cx + 1, cy + 1, x0 + 199, y0 + 199), 98 * 98);
    EXPECT_EQ(LitIn(frame, x0, y0, cx - 1, y0 + 200), 0);
    EXPECT_EQ(LitIn(frame, x0, y0, x0 + 200, cy - 1), 0);
    EXPECT_EQ(LitIn(frame, 0, 0, kWidth, kHeight) - LitIn(frame, cx - 1, cy - 1, x0 + 200, y0 + 200), 0);
}

TEST_F(UiPixelTest, TextIsDrawnInsideItsRectangleAndNowhereElse) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rect = FromBottomLeft("Label", canvas->transform(), {400, 400}, {600, 200});
    auto* text = rect->gameObject()->AddComponent<Text>();
    text->SetText("The quick brown fox jumps over the lazy dog, again and again and again");
    text->SetFontSize(60);
    text->SetColor(Color::white());
    text->SetAlignment(TextAnchor::UpperLeft);
    const RgbaImage frame = Frame();
    // The rectangle is pixels 200..499 across and 200..299 up.
    const int inside = LitIn(frame, 200, 200, 500, 300);
    EXPECT_GT(inside, 1500);
    EXPECT_EQ(LitIn(frame, 0, 0, kWidth, kHeight), inside);
    // Wrapped onto two lines of about 35 pixels from the top (the words that do not fit are left out):
    // ink both above and below the middle.
    EXPECT_GT(LitIn(frame, 200, 230, 500, 262), 200);
    EXPECT_GT(LitIn(frame, 200, 266, 500, 300), 200);
}

TEST_F(UiPixelTest, TheCanvasWithTheHigherSortOrderIsOnTop) {
    Canvas* ten = MakeCanvas("Ten", 10);
    Canvas* five = MakeCanvas("Five", 5);
    ImageAt("Red", ten->transform(), {0, 0}, {1000, 600}, Color::red());
    ImageAt("Green", five->transform(), {400, 200}, {1000, 600}, Color::green());
    const RgbaImage frame = Frame();
    EXPECT_COLOR_NEAR(frame.GetPixel(300, 200), Color32(255, 0, 0, 255), 0);  // both: ten on top
    EXPECT_COLOR_NEAR(frame.GetPixel(600, 300), Color32(0, 255, 0, 255), 0);  // five alone
    ten->SetSortingOrder(1);
    EXPECT_COLOR_NEAR(Frame().GetPixel(300, 200), Color32(0, 255, 0, 255), 0);
}

TEST_F(UiPixelTest, ACanvasGroupAtHalfAlphaBlendsItsGraphics) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* group = FromBottomLeft("Group", canvas->transform(), {0, 0}, {1920, 1082});
    group->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    ImageAt("White", group, {100, 100}, {200, 200}, Color::white());
    ImageAt("Red", group, {1000, 100}, {200, 200}, Color(1, 0, 0, 0.5f));
    const RgbaImage frame = Frame();
    EXPECT_COLOR_NEAR(frame.GetPixel(100, 100), Color32(128, 128, 128, 255), 1);
    EXPECT_COLOR_NEAR(frame.GetPixel(550, 100), Color32(64, 0, 0, 255), 1);
}

TEST_F(UiPixelTest, AScreenSlidBy960ReferenceUnitsMovesItsCanvases) {
    GameObject* screen = GameObject::Create("ScreenObjects");
    Canvas* canvas = MakeCanvas("Canvas", 0, screen->transform());
    GameObject* box = GameObject::CreateWith<RectTransform>("Box", canvas->transform());
    static_cast<RectTransform*>(box->transform())->SetSizeDelta({100, 100});
    box->AddComponent<Image>()->SetColor(Color::white());
    RgbaImage frame = Frame();
    EXPECT_TRUE(Lit(frame, 480, 270));
    EXPECT_FALSE(Lit(frame, 480 - 480, 270));
    screen->transform()->SetPosition(Vector3(-960, 0, 0));
    frame = Frame();
    EXPECT_FALSE(Lit(frame, 480, 270));
    EXPECT_TRUE(Lit(frame, 5, 270));
    EXPECT_FALSE(Lit(frame, 30, 270));  // the box is 50 pixels wide around x = 0
}

}  // namespace
