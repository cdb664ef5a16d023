/*
 * Checks the behaviour of single UI components: scroll views, layout groups, images, texts, canvas
 * groups, the canvas scaler, buttons and toggles. The tests mostly set properties and read back
 * the result, often calling handlers such as OnDrag or OnPopulateMesh directly. Where the route of
 * an event matters, they inject pointer input into an EventSystem and tick the world before
 * looking. The fixtures build on each other: UiFixture supplies the world, WidgetTest a canvas in
 * it, and ScrollRectTest a scroll view on that canvas. Expected positions are in pixels of a 1920
 * x 1080 screen, whose centre is (960, 540).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/ui/UiTestUtil.h"

using namespace Engine;
using namespace Engine::UiTest;

namespace {

class WidgetTest : public UiFixture {
  protected:
    // Initialised after the base class's world and before the body of a derived fixture's
    // constructor, which already needs the canvas.
    Canvas* canvas = MakeCanvas("Canvas");
};

// Corner 0 of the world corners is the lower left and corner 2 the upper right. Comparing these
// instead of anchored positions keeps the layout expectations independent of a child's pivot and
// anchors.
Vector2 BottomLeft(const RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return Vector2(c[0].x, c[0].y);
}
Vector2 TopRight(const RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return Vector2(c[2].x, c[2].y);
}

// ---------------------------------------------------------------------------------------------------------------

class ScrollRectTest : public WidgetTest {
  protected:
    ScrollRectTest() {
        // The view is 400 wide and the content 1000, so 600 units are hidden. The content's x
        // therefore runs from 0 at the start to -600 at the end, the range the tests below
        // calculate with.
        view = MakeRect("Scroll", canvas->transform(), {0, 0}, {400, 100});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->SetVertical(false);
        content = MakeRect("Content", view, {0, 0}, {1000, 100});
        content->SetAnchors({0, 0.5f}, {0, 0.5f});
        content->SetPivot({0, 0.5f});  // left edge on the view's left edge
        scroll->SetContent(content);
        // Counts notifications, so a test can tell that a change was reported as well as carried
        // out.
        scroll->onValueChanged.Add([this](Vector2) { ++changes; });
    }
    static PointerEventData At(Vector2 p) {
        PointerEventData d;
        d.position = p;
        return d;
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    int changes = 0;
};

// The normalized position is the scrolled part of the 600 hidden units: 0.25 puts the content at x
// = -150, and 1 at -600.
TEST_F(ScrollRectTest, NormalizedPositionFollowsTheContent) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    struct Case {
        float normalized;
        float contentX;
    };
    for (const Case c : {Case{1.0f, -600.0f}, Case{0.25f, -150.0f}, Case{0.0f, 0.0f}}) {
        scroll->SetHorizontalNormalizedPosition(c.normalized);
        EXPECT_NEAR(content->anchoredPosition().x, c.contentX, 1e-3f) << c.normalized;
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.normalized, 1e-5f);
    }
    // One notification for each of the three sets, the return to 0 included.
    EXPECT_EQ(changes, 3);
    content->SetAnchoredPosition({-300, 0});
    // The value is worked out from where the content is now, so moving the content directly shows
    // up too: 300 / 600 = 0.5.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-5f);

    // Content no wider than the view.
    content->SetSizeDelta({300, 100});
    content->SetAnchoredPosition({0, 0});
    // With 300 units of content in a view of 400 there is no hidden length to divide by, so the
    // answer is one of the two ends: 0 while the left edges meet, 1 once the content lies further
    // left.
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    content->SetAnchoredPosition({-10, 0});
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
}

// Calls the drag handlers directly, as an object passing its own events on would. The content
// follows the pointer's movement since OnBeginDrag, on the permitted axis and between x = -600 and
// 0.
TEST_F(ScrollRectTest, ForwardedDragMovesTheContentInsideItsLimits) {
    PointerEventData d = At({960, 540});
    scroll->OnBeginDrag(d);
    EXPECT_TRUE(scroll->isDragging());
    d.position = {860, 560};  // 100 left; the vertical part is not allowed
    scroll->OnDrag(d);
    EXPECT_VEC2_NEAR(content->anchoredPosition(), Vector2(-100, 0), 1e-3f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 100.0f / 600.0f, 1e-5f);
    d.position = {1460, 540};  // far right: held at the start
    scroll->OnDrag(d);
    EXPECT_VEC2_NEAR(content->anchoredPosition(), Vector2(0, 0), 1e-3f);
    d.position = {0, 540};  // far left: held at the end
    scroll->OnDrag(d);
    EXPECT_VEC2_NEAR(content->anchoredPosition(), Vector2(-600, 0), 1e-3f);
    scroll->OnEndDrag(d);
    EXPECT_FALSE(scroll->isDragging());
    d.position = {960, 540};
    scroll->OnDrag(d);  // no drag in progress: nothing moves
    EXPECT_VEC2_NEAR(content->anchoredPosition(), Vector2(-600, 0), 1e-3f);

    // Without limits the content may leave the view: it starts at -600, the pointer moves 1000 to
    // the right, and it ends at 400, beyond the start position that held it before.
    scroll->SetMovementType(ScrollRect::MovementType::Unrestricted);
    scroll->OnBeginDrag(d);
    d.position = {1960, 540};
    scroll->OnDrag(d);
    EXPECT_VEC2_NEAR(content->anchoredPosition(), Vector2(400, 0), 1e-3f);
    scroll->OnEndDrag(d);

    scroll->SetEnabled(false);  // a disabled scroll view ignores forwarded events
    scroll->OnBeginDrag(d);
    d.position = {0, 540};
    scroll->OnDrag(d);
    // The content stays at 400, although the pointer moved far to the left after the component was
    // disabled.
    EXPECT_VEC2_NEAR(content->anchoredPosition(), Vector2(400, 0), 1e-3f);
}

TEST_F(ScrollRectTest, ContentNarrowerThanTheViewStaysWhereItIs) {
    // Nothing is hidden, so there is nothing to scroll to: a drag or a wheel step either way must not throw
    // the content over to the other edge.
    content->SetSizeDelta({300, 100});
    PointerEventData d = At({960, 540});
    scroll->OnBeginDrag(d);
    // Tries 50 units to the left, 50 to the right and 260 to the left of the starting point, so
    // both directions are covered within one drag.
    for (const float x : {910.0f, 1010.0f, 700.0f}) {
        d.position = {x, 540};
        scroll->OnDrag(d);
        EXPECT_VEC2_NEAR(content->anchoredPosition(), Vector2(0, 0), 1e-3f) << x;
    }
    scroll->OnEndDrag(d);
    d.scrollDelta = {0, -1};
    // A sensitivity of 30 makes the wheel step large enough to be noticed if it moved the content.
    scroll->SetScrollSensitivity(30);
    scroll->OnScroll(d);
    EXPECT_VEC2_NEAR(content->anchoredPosition(), Vector2(0, 0), 1e-3f);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
}

// The pointer lands on an image inside the content, not on the scroll view, so the drag and the
// wheel step have to find their way up from the item to the ScrollRect.
TEST_F(ScrollRectTest, PointerDragAndWheelReachTheScrollViewThroughItsItems) {
    auto* es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    Image* item = MakeImage("Item", content, {250, 0}, {100, 100});
    item->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    const Vector2 p = UiFixture::Center(item->rectTransform());
    es->InjectPointerDown(0, p);
    es->InjectPointerMove(0, p + Vector2(-50, 0));   // the drag begins here
    es->InjectPointerMove(0, p + Vector2(-120, 0));  // and moves the content from here
    es->InjectPointerUp(0, p + Vector2(-120, 0));
    world.Tick(0.02f);
    // The first 50 units only start the drag. Scrolling counts from there, so a pointer 120 to the
    // left moves the content by 120 - 50 = 70.
    EXPECT_VEC2_NEAR(content->anchoredPosition(), Vector2(-70, 0), 1e-3f);
    EXPECT_FALSE(scroll->isDragging());

    scroll->SetScrollSensitivity(30);
    // The item's centre is calculated again because the drag has moved it. The vertical wheel step
    // is turned into horizontal movement: 1 x 30 units further left, from -70 to -100.
    es->InjectScroll(UiFixture::Center(item->rectTransform()), {0, 1});  // a wheel step on a horizontal list
    world.Tick(0.02f);
    EXPECT_VEC2_NEAR(content->anchoredPosition(), Vector2(-100, 0), 1e-3f);
}

// ---------------------------------------------------------------------------------------------------------------

TEST_F(WidgetTest, HorizontalLayoutPlacesActiveChildrenLeftToRight) {
    // The row mixes two ordinary children with an inactive one and one that opts out of layout.
    // Neither of the latter may take up room or spacing.
    RectTransform* row = MakeRect("Row", canvas->transform(), {0, 0}, {500, 100});
    auto* layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->SetPadding({10, 0, 5, 0});
    layout->SetSpacing(20);
    // The position (33, 44) is there to be overwritten, since the layout decides where a child
    // goes.
    RectTransform* a = MakeRect("A", row, {33, 44}, {100, 50});
    RectTransform* hidden = MakeRect("Hidden", row, {0, 0}, {70, 70});
    hidden->gameObject()->SetActive(false);
    RectTransform* b = MakeRect("B", row, {0, 0}, {50, 30});
    // A pivot in the upper right corner checks that the layout places the child's rectangle rather
    // than its pivot point.
    b->SetPivot({1, 1});
    RectTransform* free = MakeRect("Free", row, {7, 8}, {10, 10});
    free->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);

    layout->LayoutNow();  // the row spans x 710..1210, y 490..590
    // A starts after the left padding, at 710 + 10 = 720, and hangs from the top padding, at 590 -
    // 5 = 585. B follows at 720 + 100 + 20 = 840 with its top on the same line.
    EXPECT_VEC2_NEAR(BottomLeft(a), Vector2(720, 535), 1e-3f);
    EXPECT_VEC2_NEAR(TopRight(a), Vector2(820, 585), 1e-3f);
    EXPECT_VEC2_NEAR(BottomLeft(b), Vector2(840, 555), 1e-3f);
    EXPECT_VEC2_NEAR(TopRight(b), Vector2(890, 585), 1e-3f);
    EXPECT_VEC2_NEAR(free->anchoredPosition(), Vector2(7, 8), 0);
    // The width adds up padding, both children and one gap; the height takes the taller child, 50,
    // plus the top padding.
    EXPECT_FLOAT_EQ(layout->preferredWidth(), 10 + 100 + 20 + 50);
    EXPECT_FLOAT_EQ(layout->preferredHeight(), 5 + 50);

    // Centred in the room left by the padding; applied in LateUpdate too.
    layout->SetChildAlignment(TextAnchor::MiddleCenter);
    world.Tick(0.02f);
    // The room is 490 wide from x = 720 and the children need 170, so half of the spare 320 puts A
    // at 880. Vertically the room is 95 high from y = 490: A leaves 45 spare and starts at 512.5,
    // B leaves 65 and starts at 522.5.
    EXPECT_VEC2_NEAR(BottomLeft(a), Vector2(880, 512.5f), 1e-3f);
    EXPECT_VEC2_NEAR(BottomLeft(b), Vector2(1000, 522.5f), 1e-3f);

    // A fitter sizes the row to what it needs before the children are placed.
    row->gameObject()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    layout->LayoutNow();
    // The row shrinks about its centre to x 870..1050. A again lands on 880, but now as 870 plus
    // the left padding, with no spare room to share out.
    EXPECT_FLOAT_EQ(row->rect().width, 180);
    EXPECT_VEC2_NEAR(BottomLeft(a), Vector2(880, 512.5f),
                     1e-3f);  // the row is now exactly as wide as its children
}

// ---------------------------------------------------------------------------------------------------------------

TEST_F(WidgetTest, FillAmountIsClampedAndShapesTheFilledQuad) {
    Image* img = MakeImage("Bar", canvas->transform(), {0, 0}, {200, 20});
    struct Case {
        float in;
        float out;
    };
    // NaN and infinity are included because they behave differently from ordinary values outside
    // the range: NaN compares false with everything and must become 0, while infinity is cut to 1.
    for (const Case c : {Case{-0.5f, 0.0f}, Case{0.25f, 0.25f}, Case{1.5f, 1.0f},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                         Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
        img->SetFillAmount(c.in);
        EXPECT_EQ(img->fillAmount(), c.out) << c.in;
    }

    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    UIMesh mesh;
    img->SetFillAmount(0);
    // The same mesh is passed in again and again, so OnPopulateMesh has to replace its contents
    // instead of adding to them.
    img->OnPopulateMesh(mesh);
    EXPECT_EQ(mesh.quadCount(), 0u);
    EXPECT_FALSE(img->DrawsSomething());
    img->SetFillAmount(0.25f);
    img->OnPopulateMesh(mesh);
    ASSERT_EQ(mesh.quadCount(), 1u);
    // The image spans x -100..100 about its pivot. A quarter of 200 is 50 units, starting at -100
    // from the left, or at 50 when filled from the right.
    EXPECT_EQ(mesh.quads[0].rect, Rect(-100, -10, 50, 20));
    img->SetFillOrigin(1);  // from the right
    img->OnPopulateMesh(mesh);
    EXPECT_EQ(mesh.quads[0].rect, Rect(50, -10, 50, 20));
}

// overrideSprite() answers with the plain sprite while no override is set, and setting an override
// leaves sprite() alone. The base sprite's 40 x 20 pixels at 100 per unit give bounds of 0.4 x
// 0.2.
TEST_F(WidgetTest, ImageShowsTheOverrideSpriteAndSlicesOrTilesIt) {
    Sprite base("base", Rect(0, 0, 40, 20), 100, Vector4(5, 5, 5, 5));
    Sprite frame("frame", Rect(0, 0, 64, 32), 200);
    EXPECT_EQ(base.bounds().size(), Vector3(0.4f, 0.2f, 0));
    Image* img = MakeImage("Img", canvas->transform(), {0, 0}, {100, 100});
    img->SetSprite(&base);
    EXPECT_EQ(img->overrideSprite(), &base);
    img->SetOverrideSprite(&frame);
    EXPECT_EQ(img->overrideSprite(), &frame);
    EXPECT_EQ(img->sprite(), &base);
    img->SetNativeSize();  // 200 pixels per unit: half size in canvas units
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(32, 16));
    img->SetOverrideSprite(nullptr);
    EXPECT_EQ(img->overrideSprite(), &base);

    UIMesh mesh;
    img->rectTransform()->SetSizeDelta({100, 50});
    img->SetType(Image::Type::Sliced);
    img->OnPopulateMesh(mesh);
    ASSERT_EQ(mesh.quadCount(), 9u);
    // Cells are numbered row by row, so index 4 is the middle one. Borders of 5 on a 100 x 50
    // image leave 90 x 40 for it.
    EXPECT_EQ(mesh.quads[4].rect, Rect(-45, -20, 90, 40));  // the centre cell
    img->SetType(Image::Type::Tiled);
    img->OnPopulateMesh(mesh);
    EXPECT_EQ(mesh.quadCount(), 3u * 3u);  // 100 / 40 and 50 / 20, the last ones partial
}

// Quads are counted per visible character, not per byte: the space and the line break give none,
// and the two-byte character gives one, so a, b, c and the last one make four.
TEST_F(WidgetTest, TextCountsOneQuadPerVisibleCharacter) {
    auto* text =
        MakeRect("Label", canvas->transform(), {0, 0}, {100, 30})->gameObject()->AddComponent<Text>();
    UIMesh mesh;
    text->SetText("ab c\n\xC3\xA9");  // the last one is a two-byte character
    text->OnPopulateMesh(mesh);
    EXPECT_EQ(mesh.quadCount(), 4u);
    text->SetText("<b>hi</b> x<3");
    text->OnPopulateMesh(mesh);
    EXPECT_EQ(mesh.quadCount(), 5u);  // h, i, x, <, 3: an unclosed '<' is text
    // With rich text off, the tags are ordinary characters: 13 in the string, less one space,
    // gives 12.
    text->SetSupportRichText(false);
    text->OnPopulateMesh(mesh);
    EXPECT_EQ(mesh.quadCount(), 12u);
}

// Mid carries no group and must let the outer alpha pass: 0.8 x 0.25 x 0.5 = 0.1. The tint
// multiplies the draw colour separately, so red becomes 1 x 0.5.
TEST_F(WidgetTest, AlphaMultipliesThroughNestedCanvasGroups) {
    RectTransform* outer = MakeRect("Outer", canvas->transform(), {0, 0}, {100, 100});
    RectTransform* mid = MakeRect("Mid", outer, {0, 0}, {100, 100});
    RectTransform* inner = MakeRect("Inner", mid, {0, 0}, {100, 100});
    Image* img = MakeImage("Img", inner, {0, 0}, {10, 10});
    img->SetColor(Color(1, 0.5f, 1, 0.8f));
    auto* outerGroup = outer->gameObject()->AddComponent<CanvasGroup>();
    auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    outerGroup->SetAlpha(0.25f);
    innerGroup->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(img->effectiveAlpha(), 0.8f * 0.25f * 0.5f);
    img->SetTint(Color(0.5f, 1, 1, 1));
    EXPECT_FLOAT_EQ(img->drawColor().r, 0.5f);
    EXPECT_FLOAT_EQ(img->drawColor().a, 0.1f);

    innerGroup->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(img->effectiveAlpha(), 0.4f);
    innerGroup->SetEnabled(false);
    // Disabling the inner group removes both its alpha and its barrier to the parents, so the
    // outer one counts again: 0.8 x 0.25 = 0.2.
    EXPECT_FLOAT_EQ(img->effectiveAlpha(), 0.2f);

    // Group alpha is held between 0 and 1, and NaN becomes 0, so a bad value hides the image
    // instead of spreading through the product.
    outerGroup->SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(outerGroup->alpha(), 1.0f);
    outerGroup->SetAlpha(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(outerGroup->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(img->effectiveAlpha(), 0.0f);
}

// ComputeScaleFactor takes the screen size as arguments, so this test needs a world for the
// component but no screen. The expected values imply a reference resolution of 1920 x 1082.
TEST(CanvasScalerMath, ScaleFactorFromScreenSize) {
    World world;
    auto* scaler = GameObject::CreateWith<RectTransform>("Canvas")->AddComponent<CanvasScaler>();
    using Match = CanvasScaler::ScreenMatchMode;
    struct Case {
        Match mode;
        float match;
        float w, h;
        float expected;
    };
    // At 3840 x 1082 the width ratio is 2 and the height ratio 1. An even match blends them
    // geometrically to the square root of 2, Expand takes the smaller and Shrink the larger. A
    // screen without width falls back to 1.
    const Case cases[] = {
        {Match::MatchWidthOrHeight, 0, 1920, 1080, 1.0f},
        {Match::MatchWidthOrHeight, 0, 3840, 2164, 2.0f},
        {Match::MatchWidthOrHeight, 1, 960, 1082, 1.0f},
        {Match::MatchWidthOrHeight, 0.5f, 3840, 1082, 1.41421356f},
        {Match::Expand, 0, 3840, 1082, 1.0f},
        {Match::Shrink, 0, 3840, 1082, 2.0f},
        {Match::MatchWidthOrHeight, 0, 0, 1080, 1.0f},
    };
    for (const Case& c : cases) {
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler->ComputeScaleFactor(c.w, c.h), c.expected, 1e-5f) << c.w << "x" << c.h;
    }
    // A reference of zero would mean dividing by zero; the factor falls back to 1 instead.
    scaler->SetReferenceResolution({0, 0});
    EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor(1920, 1080), 1.0f);
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(3);
    EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor(1920, 1080), 3.0f);
}

// ---------------------------------------------------------------------------------------------------------------

TEST_F(WidgetTest, SelectableTintFollowsItsState) {
    // Follows one button through its states and reads the tint that it sets on its image. The
    // default ColorBlock serves as the expectation, since the button's colours are left untouched.
    Image* img = MakeImage("Btn", canvas->transform(), {0, 0}, {100, 100});
    auto* button = img->gameObject()->AddComponent<Button>();
    const ColorBlock colors;
    EXPECT_EQ(img->tint(), colors.normalColor);
    PointerEventData d;
    button->OnPointerEnter(d);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted);
    EXPECT_EQ(img->tint(), colors.highlightedColor);
    button->OnPointerDown(d);
    EXPECT_EQ(img->tint(), colors.pressedColor);
    // The pointer is still down on the button, so this shows that being disabled outranks being
    // pressed.
    button->SetInteractable(false);
    EXPECT_EQ(img->tint(), colors.disabledColor);
    EXPECT_FLOAT_EQ(img->effectiveAlpha(), 1.0f);  // the state tint is not the graphic's own alpha
    button->SetTransition(Selectable::Transition::None);
    // Turning transitions off gives the image its white tint back, even though the button is still
    // not interactable.
    EXPECT_EQ(img->tint(), Color::white());
}

// The toggles stand 200 units apart and are 100 wide, so a tap on one can't hit its neighbour.
TEST_F(WidgetTest, TogglesInAGroupKeepExactlyOneOn) {
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    Toggle* t[3];
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        Image* img = MakeImage("T" + std::to_string(i), canvas->transform(), {i * 200.0f, 0}, {100, 100});
        t[i] = img->gameObject()->AddComponent<Toggle>();
        t[i]->SetGroup(group);
        t[i]->onValueChanged.Add(
            [&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
    }
    t[0]->SetIsOn(true);
    t[1]->SetIsOn(true);
    // The old toggle reports being switched off before the new one reports being switched on, so
    // listeners don't hear of two at once.
    EXPECT_EQ(events, (std::vector<std::string>{"0+", "0-", "1+"}));
    EXPECT_FALSE(t[0]->isOn());
    t[1]->SetIsOn(false);  // the last one on stays on
    EXPECT_TRUE(t[1]->isOn());
    group->SetAllowSwitchOff(true);
    t[1]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());

    // A handler of the toggle turned off may destroy another toggle of the group on the spot.
    t[0]->SetIsOn(true);
    // Switching t[1] on turns t[0] off, and its handler destroys t[2] while the group is still
    // dealing with its toggles. The group has to cope with its list shrinking at that moment;
    // afterwards two members are left, and t[2] must not be used again.
    Toggle* doomed = t[2];
    t[0]->onValueChanged.Add([doomed](bool on) {
        if (!on) DestroyImmediate(doomed->gameObject());
    });
    t[1]->SetIsOn(true);
    EXPECT_TRUE(t[1]->isOn());
    EXPECT_FALSE(t[0]->isOn());
    ASSERT_EQ(group->toggles().size(), 2u);

    // A tap flips it through the event system.
    auto* es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    const Vector2 p = UiFixture::Center(static_cast<RectTransform*>(t[0]->transform()));
    // Pressing and releasing at the same point counts as a click, which the event system delivers
    // to the toggle during the tick.
    es->InjectPointerDown(0, p);
    es->InjectPointerUp(0, p);
    world.Tick(0.02f);
    EXPECT_TRUE(t[0]->isOn());
}

}  // namespace
