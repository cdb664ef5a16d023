/*
 * Checks how anchors, pivots, offsets, rotation and scale turn into screen corners, and how screen
 * points map back into a rectangle. Tests nest rectangles under a canvas and compare corners in
 * pixels, with the origin at the screen's bottom left and y upward. Positions and sizes are in
 * canvas units, which equal pixels until a scale factor applies. Corners are read straight after a
 * change, so the layout must already be current.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/engine/ui/UiTestUtil.h"

using namespace Engine;
using namespace Engine::UiTest;

namespace {

class RectTransformTest : public UiFixture {};

// The corner names follow the rectangle's own axes, so after a turn the first corner need not be
// the bottom-left one on screen.
void ExpectCorners(const RectTransform* rt, Vector3 bl, Vector3 tl, Vector3 tr, Vector3 br) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_VEC3_NEAR(c[0], bl, 1e-3f);
    EXPECT_VEC3_NEAR(c[1], tl, 1e-3f);
    EXPECT_VEC3_NEAR(c[2], tr, 1e-3f);
    EXPECT_VEC3_NEAR(c[3], br, 1e-3f);
}

TEST_F(RectTransformTest, RootCanvasCoversTheScreen) {
    Canvas* canvas = MakeCanvas("Canvas");
    ExpectCorners(canvas->rectTransform(), {0, 0, 0}, {0, 1080, 0}, {1920, 1080, 0}, {1920, 0, 0});
    // rect() is measured from the pivot; with the pivot in the middle, the left edge is at -1920 /
    // 2 = -960.
    EXPECT_EQ(canvas->rectTransform()->rect(), Rect(-960, -540, 1920, 1080));
}

TEST_F(RectTransformTest, NestedAnchoredPivotedRotatedAndScaledRects) {
    Canvas* canvas = MakeCanvas("Canvas");
    // Stretched over the canvas with a 50 pixel margin.
    RectTransform* panel = MakeRect("Panel", canvas->transform(), {0, 0}, {-100, -100});
    // The size is the anchor span plus the size delta: 1920 - 100 = 1820 wide and 1080 - 100 = 980
    // high, centred.
    panel->SetAnchors({0, 0}, {1, 1});
    ExpectCorners(panel, {50, 50, 0}, {50, 1030, 0}, {1870, 1030, 0}, {1870, 50, 0});
    EXPECT_EQ(panel->rect(), Rect(-910, -490, 1820, 980));

    // Pinned to the panel's bottom-right corner by its own bottom-right pivot.
    RectTransform* badge = MakeRect("Badge", panel, {-10, 20}, {200, 100});
    badge->SetAnchors({1, 0}, {1, 0});
    // The anchor is the panel's corner (1870, 50). Adding {-10, 20} puts the pivot at (1860, 70),
    // and the badge extends left and up from there.
    badge->SetPivot({1, 0});
    ExpectCorners(badge, {1660, 70, 0}, {1660, 170, 0}, {1860, 170, 0}, {1860, 70, 0});

    // At the badge's centre, pivot bottom-left, stretched twice along x, then turned a quarter
    // counter-clockwise.
    RectTransform* bar = MakeRect("Bar", badge, {0, 0}, {40, 20});
    bar->SetPivot({0, 0});
    bar->SetLocalScale({2, 1, 1});
    bar->SetLocalEulerAngles({0, 0, 90});
    // Scale applies before rotation: the length 40 becomes 80 and points up, from 120 to 200,
    // while the height 20 points left, from 1760 to 1740.
    ExpectCorners(bar, {1760, 120, 0}, {1740, 120, 0}, {1740, 200, 0}, {1760, 200, 0});

    // The parent's scale and rotation carry over to the children.
    RectTransform* dot = MakeRect("Dot", bar, {0, 0}, {10, 10});
    dot->SetAnchors({1, 1},
                    {1, 1});  // the bar's top-right corner in its own space: (40, 20) -> screen (1740, 200)
    Vector3 c[4];
    dot->GetWorldCorners(c);
    // The dot's corner {-5, -5} is stretched to {-10, -5}, turned to {5, -10} and added to (1740,
    // 200).
    EXPECT_VEC3_NEAR(c[0], Vector3(1745, 190, 0),
                     1e-3f);  // 10 wide along the turned x axis (stretched to 20)
    EXPECT_VEC3_NEAR(c[2], Vector3(1735, 210, 0), 1e-3f);
}

TEST_F(RectTransformTest, WorldCameraReadsAsGoneOnceTheCameraIsDestroyed) {
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    GameObject* cameraObject = GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    canvas->SetWorldCamera(camera);
    EXPECT_EQ(canvas->worldCamera(), camera);

    DestroyImmediate(cameraObject);
    EXPECT_EQ(canvas->worldCamera(), nullptr);
    // The canvas still covers the screen without its camera.
    EXPECT_EQ(canvas->rectTransform()->rect(), Rect(-960, -540, 1920, 1080));
}

TEST_F(RectTransformTest, ScaledCanvasMapsReferenceUnitsToPixels) {
    Screen::SetSize(960, 541);
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->gameObject()->AddComponent<CanvasScaler>();  // reference 1920 x 1082, matching the width
    // 960 / 1920 = 0.5, and the canvas is then 541 / 0.5 = 1082 units high.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->rectTransform()->rect(), Rect(-960, -541, 1920, 1082));

    RectTransform* box = MakeRect("Box", canvas->transform(), {100, 100}, {200, 100});
    box->SetAnchors({0, 0}, {0, 0});
    box->SetPivot({0, 0});
    ExpectCorners(box, {50, 50, 0}, {50, 100, 0}, {150, 100, 0}, {150, 50, 0});

    // The scaler follows the screen at once; a nested canvas reads its root's factor.
    Screen::SetSize(3840, 2164);
    auto* nested = box->gameObject()->AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(nested->scaleFactor(), 2.0f);
    EXPECT_FALSE(nested->isRootCanvas());
    ExpectCorners(box, {200, 200, 0}, {200, 400, 0}, {600, 400, 0}, {600, 200, 0});
}

TEST_F(RectTransformTest, RootCanvasFollowsTheObjectHoldingIt) {
    GameObject* screenRoot = GameObject::Create("ScreenObjects");
    Canvas* canvas = MakeCanvas("Canvas", 0, screenRoot->transform());
    canvas->SetScaleFactor(2.0f);
    // -480 units at factor 2 is -960 pixels; the canvas shifts but keeps the screen's size.
    screenRoot->transform()->SetLocalPosition({-480, 0, 0});  // canvas units
    ExpectCorners(canvas->rectTransform(), {-960, 0, 0}, {-960, 1080, 0}, {960, 1080, 0}, {960, 0, 0});
}

TEST_F(RectTransformTest, PlainParentCountsAsAZeroSizeRectangle) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* holder = GameObject::Create("Holder", canvas->transform());
    // This puts the holder at (1060, 540) on screen, the point the 30 x 40 rectangle is centred
    // on.
    holder->transform()->SetLocalPosition({100, 0, 0});
    RectTransform* stretched = MakeRect("Stretched", holder->transform(), {0, 0}, {30, 40});
    stretched->SetAnchors({0, 0}, {1, 1});  // stretching over nothing leaves the size delta
    ExpectCorners(stretched, {1045, 520, 0}, {1045, 560, 0}, {1075, 560, 0}, {1075, 520, 0});
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsKeepTheRectangleConsistent) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("R", canvas->transform(), {0, 0}, {100, 100});
    rt->SetPivot({0.25f, 0.75f});
    // Each offset setter must move one corner and leave the other in place, whatever the pivot.
    // The size becomes 150 + 50 = 200 by 60 + 20 = 80.
    rt->SetOffsetMin({-50, -20});
    rt->SetOffsetMax({150, 60});
    EXPECT_VEC2_NEAR(rt->sizeDelta(), Vector2(200, 80), 1e-4f);
    EXPECT_VEC2_NEAR(rt->offsetMin(), Vector2(-50, -20), 1e-4f);
    ExpectCorners(rt, {910, 520, 0}, {910, 600, 0}, {1110, 600, 0}, {1110, 520, 0});

    // Each call sets one axis: the top is at 1080 - 10 = 1070 with 30 below it, the right edge at
    // 1920 - 20 = 1900 with 70 to its left.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 20, 70);
    ExpectCorners(rt, {1830, 1040, 0}, {1830, 1070, 0}, {1900, 1070, 0}, {1900, 1040, 0});

    rt->SetAnchors({0, 0}, {0.5f, 1});
    // The anchors span half the canvas, 960 units, so a width of 1000 needs a size delta of 40.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 1000);
    EXPECT_FLOAT_EQ(rt->rect().width, 1000);
}

TEST_F(RectTransformTest, ScreenPointsSeenInATurnedRectangle) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rt = MakeRect("R", canvas->transform(), {0, 0}, {200, 20});
    rt->SetLocalEulerAngles({0, 0, 45});
    Vector2 local;
    ASSERT_TRUE(rt->ScreenPointToLocalPoint({960 + 50, 540 + 50}, local));
    EXPECT_VEC2_NEAR(local, Vector2(70.7107f, 0), 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint({960 + 50, 540 + 50}));
    // Inside the unturned box, outside the turned one.
    EXPECT_FALSE(rt->ContainsScreenPoint({960 + 90, 540 - 5}));

    // Edge-on, the plane has no single point under the pointer, so the conversion reports failure.
    rt->SetLocalEulerAngles({90, 0, 0});  // seen edge-on
    EXPECT_FALSE(rt->ScreenPointToLocalPoint({960, 540}, local));
    rt->SetLocalEulerAngles({0, 0, 0});
    // A zero scale cannot be undone, so even the pivot's own screen point is not contained.
    rt->SetLocalScale({0, 1, 1});
    EXPECT_FALSE(rt->ContainsScreenPoint({960, 540}));
}

}  // namespace
