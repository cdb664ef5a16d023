// The transition kinds, run by the screen manager on a manual clock.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "framework/ui/IgnoreCanvasGroup.h"
#include "framework/ui/ScreenTransitionAlpha.h"
#include "framework/ui/ScreenTransitionAlphaScale.h"
#include "framework/ui/ScreenTransitionDelayed.h"
#include "framework/ui/ScreenTransitionHorizontal.h"
#include "tests/framework/ui/ScreenTestSupport.h"

namespace ScreenTest {
namespace {

class TransitionTest : public ScreenFixture {
  protected:
    // Runs frames until no transition is left.
    void Settle() {
        // Twelve frames are 3 s, well beyond the transitions of at most 1 s used here. If one is
        // still running after that, the loop gives up and the test's next expectations show it.
        for (int i = 0; i < 12 && manager->IsInTransitionOrLoadingState(); ++i)
            Frame();
    }
    // Returns null when the canvas object has no group, which the tests use to tell whether a fade
    // has added one.
    static Engine::CanvasGroup* GroupOf(const Engine::Ref<Engine::Canvas>& canvas) {
        return canvas->gameObject()->GetComponent<Engine::CanvasGroup>();
    }
};

// One fade object serves both directions: it is passed in with the show and plays backwards when
// the channel is closed.
TEST_F(TransitionTest, AFadeAddsGroupsToTheCanvasesAndLeavesAFadedOutScreenHiddenAtFullAlpha) {
    S1* a = Load<S1>();
    const auto& canvases = a->View()->GetCanvasList();
    ASSERT_EQ(canvases.size(), 2u);
    EXPECT_EQ(GroupOf(canvases[0]), nullptr);
    auto fade = std::make_shared<ScreenTransitionAlpha>();
    manager->ShowScreen(a, ShowParameters(5, 0, 0, false, ShowMode::Push, 1.0f, fade));
    // The groups are there and at alpha 0 as soon as ShowScreen returns, before any frame has run.
    // Otherwise the active screen could flash at full alpha.
    ASSERT_EQ(fade->CanvasGroups().size(), 2u);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    for (const auto& canvas : canvases) {
        ASSERT_NE(GroupOf(canvas), nullptr);
        EXPECT_EQ(GroupOf(canvas)->alpha(), 0.0f);
    }
    // The fade stays at 0 for two frames and then gains 0.25 s / 1.0 s = 0.25 per frame, so it is
    // full at the sixth.
    for (float expected : {0.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        Frame();
        for (const auto& canvas : canvases)
            EXPECT_EQ(GroupOf(canvas)->alpha(), expected);
    }
    ASSERT_TRUE(manager->CloseScreen(5));
    Frame();
    EXPECT_EQ(GroupOf(canvases[0])->alpha(), 1.0f);
    Frame();
    Frame();
    // Third closing frame: progress stands at 0.25 after two frames at 0, and the alpha is 1 -
    // 0.25 = 0.75.
    EXPECT_EQ(GroupOf(canvases[1])->alpha(), 0.75f);
    Settle();
    EXPECT_FALSE(a->gameObject()->activeSelf());
    for (const auto& canvas : canvases)
        EXPECT_EQ(GroupOf(canvas)->alpha(), 1.0f) << "back at full alpha for the next show";
    EXPECT_EQ(fade->CanvasGroups().size(), 2u) << "the groups are gathered afresh at every run";
}

TEST_F(TransitionTest, ACanvasWithItsOwnGroupAndTheMarkerKeepsItsAlphaWhileTheMarkerAloneDoesNot) {
    Engine::SceneRegistry::Register("TEST_Marked", [](Engine::SceneBuildContext&) {
        Engine::GameObject* root = Engine::GameObject::Create("ScreenObjects");
        Engine::GameObject* view =
            Engine::GameObject::CreateWith<Engine::RectTransform>("View", root->transform());
        view->AddComponent<TestView<1>>();
        // Builds one child canvas with a chosen mix of group and marker. Groups made here start at
        // 0.5, a value that tells an untouched group from a faded one.
        auto canvas = [&](const char* name, bool group, bool marker) {
            Engine::GameObject* object =
                Engine::GameObject::CreateWith<Engine::RectTransform>(name, view->transform());
            object->AddComponent<Engine::Canvas>();
            if (group) object->AddComponent<Engine::CanvasGroup>()->SetAlpha(0.5f);
            if (marker) object->AddComponent<IgnoreCanvasGroup>();
        };
        canvas("Kept", true, true);
        canvas("MarkerOnly", false, true);
        canvas("OwnGroup", true, false);
    });
    // Has to be set before Load, because the scene name is asked for when the screen is loaded.
    SceneOverrides()[1] = "TEST_Marked";
    S1* a = Load<S1>();
    const auto& canvases = a->View()->GetCanvasList();
    ASSERT_EQ(canvases.size(), 3u);
    auto fade = std::make_shared<ScreenTransitionAlpha>();
    manager->ShowScreen(a, ShowParameters(5, 0, 0, false, ShowMode::Push, 1.0f, fade));
    // MarkerOnly and OwnGroup take part in the fade. Kept is left out because it has both a group
    // and the marker.
    EXPECT_EQ(fade->CanvasGroups().size(), 2u);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(GroupOf(canvases[0])->alpha(), 0.5f) << "its own group, marked: untouched";
    ASSERT_NE(GroupOf(canvases[1]), nullptr) << "the marker alone does not keep a group from being added";
    // After three frames the fade is at 0.25. OwnGroup has lost the 0.5 it started with, as a
    // group without the marker belongs to the fade.
    EXPECT_EQ(GroupOf(canvases[1])->alpha(), 0.25f);
    EXPECT_EQ(GroupOf(canvases[2])->alpha(), 0.25f);
}

TEST_F(TransitionTest, AFadeThatComesBackAfterAReplaceLeavesTheGroupsOfTheScreenItHidBefore) {
    S1* a = Load<S1>();
    S2* b = Load<S2>();
    S3* c = Load<S3>();
    Show(a, 5);
    Show(b, 5);
    auto cover = std::make_shared<ScreenTransitionAlpha>();
    // The null is the incoming transition, so c appears without one, while cover hides b. Replace
    // then drops b from the stack and leaves a beneath c.
    manager->ShowScreen(c, ShowParameters(5, 0, 0, false, ShowMode::Replace, 1.0f, nullptr, cover));
    Settle();
    ASSERT_EQ(Stack(5), (std::vector<ScreenController*>{a, c}));
    Engine::CanvasGroup* hiddenGroup = GroupOf(b->View()->GetCanvasList()[0]);
    ASSERT_NE(hiddenGroup, nullptr);
    EXPECT_EQ(hiddenGroup->alpha(), 1.0f);

    // Closing c brings a back with the fade that hid b.
    ASSERT_TRUE(manager->CloseScreen(5));
    Frame();
    ASSERT_NE(GroupOf(a->View()->GetCanvasList()[0]), nullptr);
    EXPECT_EQ(GroupOf(a->View()->GetCanvasList()[0])->alpha(), 0.0f);
    EXPECT_EQ(hiddenGroup->alpha(), 1.0f) << "the finally closed screen is not faded with a";
    // Two groups, both from a. Four would mean that the groups of b were still held from the
    // earlier run, and b would be faded along with a.
    EXPECT_EQ(cover->CanvasGroups().size(), 2u);
}

TEST_F(TransitionTest, AFadeWithScaleScalesTheCanvasesBetweenItsScaleAndOne) {
    S1* a = Load<S1>();
    const auto& canvases = a->View()->GetCanvasList();
    manager->ShowScreen(a, ShowParameters(5, 0, 0, false, ShowMode::Push, 1.0f,
                                          std::make_shared<ScreenTransitionAlphaScale>(0.5f)));
    // The starting scale is applied inside ShowScreen, so the first visible frame is not drawn at
    // full size.
    EXPECT_EQ(canvases[0]->scaleFactor(), 0.5f);
    Frame();
    EXPECT_EQ(canvases[0]->scaleFactor(), 0.5f);  // t = 0
    Frame();
    Frame();
    Frame();
    // 0.5 + (1 - 0.5) * 0.5 = 0.75. The alpha has no such lower bound and is simply 0.5.
    EXPECT_EQ(canvases[0]->scaleFactor(), 0.75f);  // t = 0.5
    EXPECT_EQ(GroupOf(canvases[0])->alpha(), 0.5f);
    Settle();
    EXPECT_EQ(canvases[0]->scaleFactor(), 1.0f);
    EXPECT_EQ(canvases[1]->scaleFactor(), 1.0f);
}

TEST_F(TransitionTest, ASlideMovesTheScreenFromItsOffsetToItsRestingPosition) {
    S1* a = Load<S1>();
    manager->ShowScreen(a, ShowParameters(5, 100, 50, false, ShowMode::Push, 1.0f,
                                          std::make_shared<ScreenTransitionHorizontal>(-960)));
    EXPECT_TRUE(a->gameObject()->activeSelf());
    // The x position is 100 - 960 * (1 - t), with t at 0, 0, 0.25, 0.5, 0.75 and 1. These values
    // are exact in float, so they can be compared with EXPECT_EQ.
    for (float x :
         {100.0f - 960.0f, 100.0f - 960.0f, 100.0f - 720.0f, 100.0f - 480.0f, 100.0f - 240.0f, 100.0f}) {
        Frame();
        EXPECT_EQ(a->transform()->position(), Engine::Vector3(x, 50, 0));
    }
    ASSERT_TRUE(manager->CloseScreen(5));
    Frame();
    EXPECT_EQ(a->transform()->position(), Engine::Vector3(100, 50, 0));
    Frame();
    Frame();
    // Third closing frame, t = 0.25: a quarter of the offset has been covered, 100 - 240 = -140.
    EXPECT_EQ(a->transform()->position(), Engine::Vector3(100.0f - 240.0f, 50, 0))
        << "leaving towards the left";
    Settle();
    EXPECT_FALSE(a->gameObject()->activeSelf());
    // Once hidden, the screen is put back at its resting position, so a later show without a slide
    // does not start off to the side.
    EXPECT_EQ(a->transform()->position(), Engine::Vector3(100, 50, 0));
}

TEST_F(TransitionTest, ADelayShowsAtOnceAndHidesWhenItsTimeIsUp) {
    S1* a = Load<S1>();
    manager->ShowScreen(
        a, ShowParameters(5, 0, 0, false, ShowMode::Push, 0.5f, std::make_shared<ScreenTransitionDelayed>()));
    EXPECT_TRUE(a->gameObject()->activeSelf());
    Settle();
    ASSERT_TRUE(manager->CloseScreen(5));
    Frame();
    Frame();
    Frame();
    // With 0.5 s the progress is 0, 0, 0.5 and 1, so after three frames the screen is still
    // visible and the fourth hides it.
    EXPECT_TRUE(a->gameObject()->activeSelf());
    Frame();
    EXPECT_FALSE(a->gameObject()->activeSelf());
}

}  // namespace
}  // namespace ScreenTest
