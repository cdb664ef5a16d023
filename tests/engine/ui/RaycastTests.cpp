/*
 * Checks which UI object a screen point hits when several overlap. Tests build canvases and images
 * through the fixture, query the world at a pixel, then change a property and query again, so
 * later expectations depend on the earlier changes. Canvas order decides first, then draw order
 * inside the canvas, and targets that are switched off or removed by a group are passed over. No
 * frame runs between a change and its query, so each change must count at once.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestUtil.h"

using namespace Engine;
using namespace Engine::UiTest;

namespace {

class RaycastTest : public UiFixture {
  protected:
    // Gives a bare pointer, null when nothing is hit, for direct comparison with an image's
    // GameObject.
    GameObject* HitAt(Vector2 p) { return UIRaycast::Topmost(world, p).gameObject.get(); }
    // The middle of a 1920 x 1080 screen, where an image at {0, 0} is centred. In a point such as
    // 960 + 150, the offset compares directly with half the image's width.
    const Vector2 center{960, 540};
};

TEST_F(RaycastTest, HigherSortOrderWinsWhateverTheHierarchyOrder) {
    Canvas* high = MakeCanvas("High", 10);  // earlier in the hierarchy, but sorted above
    Canvas* low = MakeCanvas("Low", 0);
    Image* cover = MakeImage("Cover", high->transform(), {0, 0}, {100, 100});
    Image* below = MakeImage("Below", low->transform(), {0, 0}, {400, 400});
    EXPECT_EQ(HitAt(center), cover->gameObject());
    EXPECT_EQ(HitAt({960 + 150, 540}), below->gameObject());  // outside the cover

    std::vector<RaycastResult> all;
    UIRaycast::All(world, center, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject.get(), cover->gameObject());
    EXPECT_EQ(all[0].sortingOrder, 10);
    EXPECT_EQ(all[1].gameObject.get(), below->gameObject());

    high->SetSortingOrder(-1);
    EXPECT_EQ(HitAt(center), below->gameObject());
    low->SetEnabled(false);  // a disabled canvas draws nothing
    EXPECT_EQ(HitAt(center), cover->gameObject());
}

TEST_F(RaycastTest, EqualOrdersPutTheLaterCanvasOnTop) {
    Canvas* first = MakeCanvas("First", 5);
    Canvas* second = MakeCanvas("Second", 5);
    MakeImage("A", first->transform(), {0, 0}, {100, 100});
    Image* b = MakeImage("B", second->transform(), {0, 0}, {100, 100});
    EXPECT_EQ(HitAt(center), b->gameObject());
    // With both orders at 5 the sibling order decides, so moving First to the end lifts its image
    // over B.
    first->transform()->SetAsLastSibling();
    EXPECT_EQ(HitAt(center)->name(), "A");
}

TEST_F(RaycastTest, DrawOrderInsideACanvas) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* parent = MakeImage("Parent", canvas->transform(), {0, 0}, {400, 400});
    Image* first = MakeImage("First", parent->transform(), {0, 0}, {100, 100});
    Image* second = MakeImage("Second", parent->transform(), {0, 0}, {100, 100});
    Image* nested = MakeImage("Nested", first->transform(), {0, 0}, {10, 10});
    // Later siblings draw on top, and a child above its parent.
    EXPECT_EQ(HitAt(center), second->gameObject());
    EXPECT_EQ(HitAt({960 + 150, 540}), parent->gameObject());
    // The child moves along with First: from back to front the order is now Parent, Second, First,
    // Nested.
    first->transform()->SetAsLastSibling();
    EXPECT_EQ(HitAt(center), nested->gameObject());

    // A target that is not a raycast target, is disabled or inactive lets the one below take the hit.
    nested->SetRaycastTarget(false);
    EXPECT_EQ(HitAt(center), first->gameObject());
    first->SetEnabled(false);
    EXPECT_EQ(HitAt(center), second->gameObject());
    second->gameObject()->SetActive(false);
    EXPECT_EQ(HitAt(center), parent->gameObject());
    // Parent is the last target left: Nested takes no raycasts, First is disabled and Second is
    // inactive.
    parent->gameObject()->SetActive(false);
    EXPECT_EQ(HitAt(center), nullptr);
}

TEST_F(RaycastTest, AWorldSpaceCanvasIsNeverUnderThePointer) {
    Canvas* screen = MakeCanvas("Screen", 0);
    Image* below = MakeImage("Below", screen->transform(), {0, 0}, {400, 400});
    Canvas* labels = MakeCanvas("Labels", 10);  // a car's labels, over the screen's order
    Image* label = MakeImage("Label", labels->transform(), {0, 0}, {100, 100});
    EXPECT_EQ(HitAt(center), label->gameObject());
    // In world space the canvas leaves the query altogether rather than sorting lower, so All
    // finds one entry although Labels keeps the higher order.
    labels->SetRenderMode(RenderMode::WorldSpace);
    EXPECT_EQ(HitAt(center), below->gameObject());
    std::vector<RaycastResult> all;
    UIRaycast::All(world, center, all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(RaycastTest, CanvasGroupThatDoesNotBlockRemovesItsSubtree) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* below = MakeImage("Below", canvas->transform(), {0, 0}, {400, 400});
    RectTransform* overlay = MakeRect("Overlay", canvas->transform(), {0, 0}, {400, 400});
    // The overlay's own image is as large as Below, so the point 150 pixels out shows whether a
    // group removes its own object as well as its children.
    overlay->gameObject()->AddComponent<Image>();
    Image* inner = MakeImage("Inner", overlay, {0, 0}, {100, 100});
    auto* group = overlay->gameObject()->AddComponent<CanvasGroup>();
    EXPECT_EQ(HitAt(center), inner->gameObject());

    group->SetBlocksRaycasts(false);
    EXPECT_EQ(HitAt(center), below->gameObject());
    EXPECT_EQ(HitAt({960 + 150, 540}), below->gameObject());

    // A group further down that ignores its parents takes its own subtree back.
    auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    // Only Inner comes back; 150 pixels out, the overlay's image is still removed by the outer
    // group.
    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_EQ(HitAt(center), inner->gameObject());
    EXPECT_EQ(HitAt({960 + 150, 540}), below->gameObject());

    // Groups above a nested canvas that sorts itself still apply to it.
    innerGroup->SetEnabled(false);
    auto* nested = inner->gameObject()->AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(50);
    EXPECT_EQ(HitAt(center), below->gameObject());
    group->SetEnabled(false);  // a disabled group does nothing
    EXPECT_EQ(HitAt(center), inner->gameObject());
}

TEST_F(RaycastTest, NestedCanvasSortsWithItsRootUnlessItOverrides) {
    Canvas* rootA = MakeCanvas("A", 10);
    Canvas* rootB = MakeCanvas("B", 0);
    Image* bImage = MakeImage("BImage", rootB->transform(), {0, 0}, {300, 300});
    RectTransform* holder = MakeRect("Holder", rootA->transform(), {0, 0}, {400, 400});
    auto* nested = holder->gameObject()->AddComponent<Canvas>();
    Image* nestedImage = MakeImage("NestedImage", holder, {0, 0}, {100, 100});
    nested->SetSortingOrder(-5);  // ignored without override: sorts at 10 with its root
    EXPECT_EQ(nested->renderOrder(), 10);
    EXPECT_EQ(HitAt(center), nestedImage->gameObject());

    // Sorting for itself, the nested canvas drops from 10 to -5, under B at 0. Root A has no image
    // of its own yet, so B's image is hit.
    nested->SetOverrideSorting(true);
    EXPECT_EQ(nested->renderOrder(), -5);
    EXPECT_EQ(HitAt(center), bImage->gameObject());
    // Images of the root drawn after the nested canvas stay in the root's order.
    Image* late = MakeImage("Late", rootA->transform(), {0, 0}, {50, 50});
    EXPECT_EQ(HitAt(center), late->gameObject());
}

TEST_F(RaycastTest, TurnedAndScaledTargetsAreTestedByTheirTrueShape) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* bar = MakeImage("Bar", canvas->transform(), {0, 0}, {200, 20});
    bar->transform()->SetLocalEulerAngles({0, 0, 45});
    // Turned by 45 degrees, the offset (60, 60) lies about 85 along the bar, within its half
    // length of 100. The offset (90, 0) lies about 64 across it, outside the half height of 10.
    EXPECT_EQ(HitAt({960 + 60, 540 + 60}), bar->gameObject());
    EXPECT_EQ(HitAt({960 + 90, 540}), nullptr);
    bar->transform()->SetLocalEulerAngles({0, 0, 0});
    bar->transform()->SetLocalScale({0.5f, 1, 1});
    EXPECT_EQ(HitAt({960 + 49, 540}), bar->gameObject());
    EXPECT_EQ(HitAt({960 + 51, 540}), nullptr);
    // Edges count as inside.
    EXPECT_EQ(HitAt({960 + 50, 540 + 10}), bar->gameObject());
}

// A hit area that draws nothing still takes hits.
class InvisibleHitArea : public Graphic {
  public:
    void OnPopulateMesh(UIMesh& mesh) const override { mesh.Clear(); }
};

TEST_F(RaycastTest, GraphicsThatDrawNothingStillTakeHits) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* visible = MakeImage("Visible", canvas->transform(), {0, 0}, {100, 100});
    // Same place and size as Visible but later among the siblings, so it must win by its
    // rectangle, having no mesh.
    auto* area = MakeRect("Area", canvas->transform(), {0, 0}, {100, 100})
                     ->gameObject()
                     ->AddComponent<InvisibleHitArea>();
    EXPECT_TRUE(visible->DrawsSomething());
    EXPECT_FALSE(area->DrawsSomething());
    EXPECT_EQ(HitAt(center), area->gameObject());
}

TEST_F(RaycastTest, CanvasesOfAnUnloadedSceneAreIgnoredAtOnce) {
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Img", canvas->transform(), {0, 0}, {100, 100});
    const SceneHandle menu = world.CreateScene("Menu");
    world.MoveToScene(canvas->gameObject(), menu);
    // A hit after the move shows that the null below comes from the unload, not from changing
    // scenes.
    ASSERT_NE(HitAt(center), nullptr);
    world.UnloadScene(menu);  // the objects live until the end of the frame
    EXPECT_EQ(HitAt(center), nullptr);
}

}  // namespace
