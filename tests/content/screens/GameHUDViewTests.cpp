// The race HUD's view as its scene builds it: the texts and bars it shows for the race's values, its effects,
// the pause menu, and a layout that fits the screen with the touch panel under every control.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycast.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/ImageAnimators.h"
#include "tests/content/screens/HUDTestSupport.h"

namespace Game::Testing {
namespace {

using Screens::GameHUDScreenView;

// Checks the HUD's time format alone, then drives a view built from its scene through the calls a
// controller makes and reads the results from the widgets in Parts(). What a call changes at once
// is checked right after it; what is animated is checked after running some frames, so the frame
// counts in these tests follow the lengths and delays of the animations. The layout test measures
// the widgets in pixels at several screen sizes and casts rays to find which object would take a
// press.
TEST(HUDTimeFormat, MinutesSecondsAndMilliseconds) {
    // Milliseconds are cut, not rounded, so 59.9995 stays at 00:59:999 instead of turning into a
    // minute. Minutes do not roll over into hours: 7261.25 s is 121 whole minutes with 1.25 s
    // left. Negative times show as zero.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {65.4321f, "01:05:432"}, {0.0f, "00:00:000"},      {3600.0f, "60:00:000"},
        {59.9995f, "00:59:999"}, {7261.25f, "121:01:250"}, {-3.0f, "00:00:000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameHUDScreenView::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(HUDViewTest, TheSceneHoldsOneViewWithEveryPartTheControllerDrives) {
    // Fatal, since the rest of the test reads the parts of that one view.
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(buildWarnings, 0u) << "every sprite the scene names is in the atlas";
    const GameHUDScreenView::Parts& p = Parts();
    // The other tests use many of these references without checking them, so a part missing from
    // the scene shows up here first.
    EXPECT_TRUE(p.Canvas && p.TouchPanel && p.ButtonPause && p.PausePanelRoot && p.ButtonPauseResume &&
                p.ButtonPauseRetry && p.ButtonPauseExit && p.TextFuelRetryCost && p.ProgressBars &&
                p.AIProgressBar && p.UserProgressBar && p.RootTopUIUberNitro && p.UberNitroRayFill &&
                p.NitroConversionSparkImageLooper && p.NitroFailSparkImageLooper && p.RootTopUI &&
                p.ImageProgressNitro && p.ImageProgressUberNitro && p.ChargeUberNitroFX && p.TextCombo &&
                p.TextComboName && p.TextTime && p.TextSpeed && p.ImageNitroDissapear && p.RootConstantUI &&
                p.AIDistanceRoot && p.TextAIDistance && p.ImageAIDistanceArrow && p.InGameTextPositionTop &&
                p.InGameTextPositionCombo && p.InGameTextPositionDrift);
    // Six is the number the conversion test below indexes, so fewer would put its loops out of
    // range.
    EXPECT_GE(p.NitroConversionFX.size(), 6u);
    EXPECT_EQ(view->UberNitroCirclesSpeed().size(), p.UberNitroCircles.size())
        << "made at the view's first frame";
    // Every animator has its frames.
    std::vector<const TessaroPlatform::UI::ImageLooper*> loopers = {p.NitroConversionSparkImageLooper.get(),
                                                                    p.NitroFailSparkImageLooper.get()};
    for (const auto* list :
         {&p.FailCornersRays, &p.NitroConversionFX, &p.UberStartCorners, &p.NitroBarLoadImageLoopers})
        for (const auto& looper : *list)
            loopers.push_back(looper.get());
    // One frame would play but show no change, so an animation needs two at least.
    for (const auto* looper : loopers)
        EXPECT_GE(looper->Frames().size(), 2u) << looper->gameObject()->name();
}

TEST_F(HUDViewTest, ResetEmptiesTheBarsAndTextsAndClosesThePauseMenu) {
    // Gives the texts, bars, pause menu and uber panel something to lose, so that the empty values
    // below are the work of Reset.
    view->UpdateTimeAndSpeed(12.0f, 100.0f);
    view->ChangeCombo(0, 3, 0.4f);
    view->Pause(true, 2);
    view->SetUberNitroActive(true);
    Frames(20);
    view->Reset();
    const GameHUDScreenView::Parts& p = Parts();
    EXPECT_EQ(p.TextTime->text(), "");
    EXPECT_EQ(p.TextCombo->text(), "");
    EXPECT_FLOAT_EQ(p.ImageProgressNitro->fillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(p.ImageProgressUberNitro->fillAmount(), 0.0f);
    EXPECT_FALSE(p.PausePanelRoot->activeSelf());
    EXPECT_TRUE(p.ButtonPause->gameObject()->activeSelf());
    // Reset also undoes the panel swap made by SetUberNitroActive(true) above.
    EXPECT_TRUE(p.RootTopUI->gameObject()->activeSelf());
    EXPECT_FALSE(p.RootTopUIUberNitro->gameObject()->activeSelf());
    EXPECT_FALSE(p.AIDistanceRoot->activeSelf());
    EXPECT_FALSE(p.TextComboName->activeSelf());
    // Circles may turn either way, so the bound applies to the size of the speed and not to its
    // sign.
    for (float speed : view->UberNitroCirclesSpeed())
        EXPECT_LE(std::abs(speed), GameHUDScreenView::kUberCircleMaxSpeed);
}

TEST_F(HUDViewTest, TimeSpeedAndProgressBars) {
    view->UpdateTimeAndSpeed(65.4321f, 123.5f);
    EXPECT_EQ(Parts().TextTime->text(), "01:05:432");
    // The pair 123.5 and 122.5 tells the rounding rules apart: rounding halves up would give 124
    // and 123, cutting would give 123 and 122, and only half to even gives 124 and 122.
    EXPECT_EQ(Parts().TextSpeed->text(), "KMH: 124");
    view->UpdateTimeAndSpeed(1.0f, 122.5f);
    EXPECT_EQ(Parts().TextSpeed->text(), "KMH: 122") << "a half goes to the even neighbour";

    auto* ai = static_cast<Engine::RectTransform*>(Parts().AIProgressBar->transform());
    auto* user = static_cast<Engine::RectTransform*>(Parts().UserProgressBar->transform());
    // Taken from the scene, because the update must change the width alone.
    const float height = ai->sizeDelta().y;
    view->UpdateProgressBars(25.0f, 100.0f);
    // One percent is ten units of width, so 25 gives 250 and 100 gives 1000. The AI's progress is
    // the first argument and the user's the second.
    EXPECT_EQ(ai->sizeDelta(), Engine::Vector2(250, height));
    EXPECT_EQ(user->sizeDelta(), Engine::Vector2(1000, height));
    // The user's full bar stays inside its track.
    EXPECT_LE(PixelsOf(user->gameObject()).xMax, PixelsOf(user->parent()->gameObject()).xMax);
}

TEST_F(HUDViewTest, TheLeadPanelShowsFromSevenMetresAndBlinksSlowerWithTheLead) {
    const GameHUDScreenView::Parts& p = Parts();
    // The threshold itself does not count: 7.0 m keeps the panel hidden and 7.1 m shows it.
    view->CheckShowAIDistance(7.0f);
    EXPECT_FALSE(p.AIDistanceRoot->activeSelf());
    Frame();
    view->CheckShowAIDistance(7.1f);
    EXPECT_TRUE(p.AIDistanceRoot->activeSelf());
    EXPECT_EQ(p.TextAIDistance->text(), "7 m ahead");
    // The timer's rate falls from 10 to 1 over the 50 m after the threshold. At 7.1 m the factor
    // is 1 - 0.1 / 50 = 0.998, so the rate is 1 + 9 * 0.998 = 9.982 per second of frame time.
    EXPECT_NEAR(view->ArrowTimer(), Engine::Mathf::Lerp(1, 10, 1 - 0.1f / 50) * kFrame, 1e-5f);
    const float before = view->ArrowTimer();
    view->CheckShowAIDistance(80.5f);
    // At 80.5 m the lead is 73.5 m past the threshold, more than the 50 m range, so the rate stays
    // at its lowest value, 1.
    EXPECT_NEAR(view->ArrowTimer() - before, kFrame, 1e-6f) << "the slowest blink from 57 m on";
    EXPECT_EQ(p.TextAIDistance->text(), "80 m ahead");
    // Shifts the sine from -1..1 to 0..1 so that it can serve as an alpha; one blink takes two
    // units of the timer.
    EXPECT_NEAR(p.ImageAIDistanceArrow->color().a,
                (std::sin(view->ArrowTimer() * Engine::Mathf::PI) + 1) * 0.5f, 1e-5f);
    // A negative lead means the user is not ahead, and the panel goes away.
    view->CheckShowAIDistance(-20.0f);
    EXPECT_FALSE(p.AIDistanceRoot->activeSelf());
}

TEST_F(HUDViewTest, ACombosRiseAndFallChangeTheCounterTheBarAndItsSparks) {
    const GameHUDScreenView::Parts& p = Parts();
    // The arguments are the combo before, the combo now and the fill the bar should reach. The
    // first two decide between the effects of a rise and of a loss.
    view->ChangeCombo(0, 1, 0.25f);
    EXPECT_EQ(p.TextCombo->text(), "x1");
    EXPECT_TRUE(p.TextComboName->activeSelf());
    // The scale jumps to 3 within the call and eases back to 1 over the following frames, hence
    // the second check further down.
    EXPECT_EQ(p.TextCombo->transform()->localScale(), Engine::Vector3(3, 3, 3)) << "the counter pops";
    EXPECT_TRUE(p.NitroConversionSparkImageLooper->IsPlaying());
    // The negative x scale mirrors the spark image while the bar is rising.
    EXPECT_EQ(p.NitroConversionSparkImage->transform()->localScale(), Engine::Vector3(-1, 1, 1));
    Frames(20);
    EXPECT_FLOAT_EQ(p.ImageProgressNitro->fillAmount(), 0.25f);
    EXPECT_EQ(p.TextCombo->transform()->localScale(), Engine::Vector3(1, 1, 1));
    const float width = static_cast<Engine::RectTransform*>(p.ImageProgressNitro->transform())->rect().width;
    // The spark sits at the end of the filled part: on a bar 400 units wide, a fill of 0.25 puts
    // it at 100.
    EXPECT_NEAR(
        static_cast<Engine::RectTransform*>(p.NitroConversionSparkImage->transform())->anchoredPosition().x,
        width * 0.25f, 0.01f);

    // Falling to zero clears the counter at once, while the loss animation goes on for some
    // frames.
    view->ChangeCombo(1, 0, 0.0f);
    EXPECT_EQ(p.TextCombo->text(), "");
    EXPECT_FALSE(p.TextComboName->activeSelf());
    EXPECT_TRUE(p.ImageNitroDissapear->activeSelf()) << "a combo was lost";
    EXPECT_TRUE(p.NitroFailSparkImageLooper->IsPlaying());
    Frames(40);
    EXPECT_FALSE(p.ImageNitroDissapear->activeSelf()) << "its animation plays once and hides it";
}

TEST_F(HUDViewTest, AFailedPressFlashesTheCornersOnceAndTheirAlphaComesBack) {
    const GameHUDScreenView::Parts& p = Parts();
    view->FailEffect();
    // No frame has run yet, so the corners must be switched on by the call itself.
    for (const auto& corner : p.FailCorners)
        EXPECT_TRUE(corner->gameObject()->activeSelf());
    Frames(10);  // the rays start 0.05 s apart
    for (const auto& rays : p.FailCornersRays)
        EXPECT_TRUE(rays->IsPlaying());
    // Thirteen frames after the press the corners are still shown but already fading.
    Frames(3);
    for (const auto& corner : p.FailCorners)
        EXPECT_LT(corner->color().a, 0.6f);
    Frames(15);
    for (const auto& corner : p.FailCorners) {
        EXPECT_FALSE(corner->gameObject()->activeSelf());
        // The alpha is restored although the corner is hidden; otherwise the next flash would
        // begin with an already faded image.
        EXPECT_FLOAT_EQ(corner->color().a, 1.0f);
    }
    for (const auto& rays : p.FailCornersRays)
        EXPECT_FALSE(rays->IsPlaying()) << "played once";
}

TEST_F(HUDViewTest, UberNitroSwapsTheTopPanelsAndAConversionLoopsUntilTheUberBarStops) {
    const GameHUDScreenView::Parts& p = Parts();
    view->SetUberNitroActive(true);
    EXPECT_TRUE(p.RootTopUIUberNitro->gameObject()->activeSelf());
    EXPECT_FALSE(p.RootTopUI->gameObject()->activeSelf());
    // The corner animations get a few frames to start, unlike the panel swap, which is immediate.
    Frames(5);
    for (const auto& corner : p.UberStartCorners)
        EXPECT_TRUE(corner->IsPlaying());
    // Ends the uber state so that the conversion below is checked with the normal top panel in
    // place.
    view->SetUberNitroActive(false);

    view->UpdateNitro(0.5f, 0.2f, true, false, false);
    EXPECT_TRUE(p.ChargeUberNitroFX->gameObject()->activeSelf());
    // The bar and the ray take the same uber value, here 0.2, and do so without waiting for a
    // frame.
    EXPECT_FLOAT_EQ(p.ImageProgressUberNitro->fillAmount(), 0.2f);
    EXPECT_FLOAT_EQ(p.UberNitroRayFill->fillAmount(), 0.2f);
    Frame();
    // The loopers start one after another, so a single frame shows the first running and the
    // fourth still waiting.
    EXPECT_TRUE(p.NitroConversionFX[0]->IsPlaying()) << "the first starts without delay";
    EXPECT_FALSE(p.NitroConversionFX[3]->IsPlaying()) << "the fourth after 0.5 s";
    Frames(30);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(p.NitroConversionFX[i]->IsPlaying()) << i;
    view->UpdateNitro(0.5f, 0.2f, false, true, false);  // the uber bar no longer grows
    // Stopping is only a request at this point; the loopers come to rest during the frames that
    // follow.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(p.NitroConversionFX[i]->StopRequested()) << i;
    Frames(60);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_FALSE(p.NitroConversionFX[i]->IsPlaying()) << i;
}

TEST_F(HUDViewTest, ThePauseMenuShowsTheRetryCostAndDisablesARetryTheUserCannotPay) {
    const GameHUDScreenView::Parts& p = Parts();
    // The first argument says whether the user can pay for a retry, the second is the cost shown
    // after the X.
    view->Pause(false, 3);
    EXPECT_TRUE(p.PausePanelRoot->activeSelf());
    EXPECT_FALSE(p.ButtonPause->gameObject()->activeSelf());
    EXPECT_FALSE(p.ButtonPauseRetry->Enabled());
    EXPECT_EQ(p.TextFuelRetryCost->text(), "X3");
    view->Unpause();
    EXPECT_FALSE(p.PausePanelRoot->activeSelf());
    EXPECT_TRUE(p.ButtonPause->gameObject()->activeSelf());
    // A second pause must enable the button again, so the state left by the earlier refusal does
    // not stick.
    view->Pause(true, 1);
    EXPECT_TRUE(p.ButtonPauseRetry->Enabled());
}

class HUDLayout : public HUDViewTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(HUDLayout, ThePanelsFitTheScreenApartAndTheTouchPanelLiesUnderTheButtons) {
    const auto [width, height] = GetParam();
    // Set before anything is measured, because the pixel rectangles depend on the screen size.
    Engine::Screen::SetSize(width, height);
    const GameHUDScreenView::Parts& p = Parts();
    // The lead panel is hidden until there is a lead; it is shown here so that it is measured with
    // the others.
    p.AIDistanceRoot->SetActive(true);
    const std::vector<Engine::GameObject*> panels = {p.RootConstantUI->gameObject(),
                                                     p.RootTopUI->gameObject(), p.AIDistanceRoot.get(),
                                                     p.ButtonPause->gameObject(), p.ProgressBars.get()};
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        EXPECT_TRUE(PixelsOf(panels[i]).Inside(w, h)) << panels[i]->name();
        // Starting at i + 1 compares each pair once and no panel with itself: five panels make ten
        // pairs.
        for (std::size_t j = i + 1; j < panels.size(); ++j)
            EXPECT_FALSE(PixelsOf(panels[i]).Overlaps(PixelsOf(panels[j])))
                << panels[i]->name() << " and " << panels[j]->name();
    }
    // The uber panel takes the top panel's place.
    const PixelRect top = PixelsOf(p.RootTopUI->gameObject());
    const PixelRect uber = PixelsOf(p.RootTopUIUberNitro->gameObject());
    // Only the left and upper edges have to agree; the two panels may differ in width and height.
    EXPECT_EQ(top.xMin, uber.xMin);
    EXPECT_EQ(top.yMax, uber.yMax);
    // Texts are readable: no smaller than 18 pixels.
    const float scale = w / 1920.0f;
    for (const Engine::Text* text :
         {p.TextTime.get(), p.TextSpeed.get(), p.TextAIDistance.get(), p.TextCombo.get()})
        EXPECT_GE(static_cast<float>(text->fontSize()) * scale, 18.0f) << text->gameObject()->name();

    // The touch panel covers the screen; every button takes its own presses over it.
    const PixelRect touch = PixelsOf(p.TouchPanel->gameObject());
    EXPECT_TRUE(touch.xMin <= 0 && touch.yMin <= 0 && touch.xMax >= w && touch.yMax >= h);
    // Returns the topmost object at the centre of a rectangle, or null when nothing there takes a
    // press.
    auto hit = [this](const PixelRect& r) {
        return Engine::UIRaycast::Topmost(world,
                                          Engine::Vector2((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2))
            .gameObject.get();
    };
    EXPECT_EQ(hit(top), p.TouchPanel->gameObject()) << "the panels take no presses";
    EXPECT_EQ(hit(PixelRect{0, 0, w, h}), p.TouchPanel->gameObject());
    Engine::GameObject* pauseHit = hit(PixelsOf(p.ButtonPause->gameObject()));
    ASSERT_NE(pauseHit, nullptr);
    // A button's label or icon may be what the ray meets, so a direct child of the button counts
    // as well.
    EXPECT_TRUE(pauseHit == p.ButtonPause->gameObject() ||
                pauseHit->transform()->parent() == p.ButtonPause->transform());
    view->Pause(true, 1);
    for (const auto* button :
         {p.ButtonPauseResume.get(), p.ButtonPauseRetry.get(), p.ButtonPauseExit.get()}) {
        Engine::GameObject* got = hit(PixelsOf(button->gameObject()));
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(got == button->gameObject() || got->transform()->IsChildOf(button->transform()))
            << button->gameObject()->name();
    }
    // The same point reached the touch panel before the pause, so the difference comes from the
    // menu alone.
    EXPECT_NE(hit(top), p.TouchPanel->gameObject()) << "the open menu keeps presses from the touch panel";
}

// Two sizes share the 16:9 shape and differ in scale, the smaller being the hard case for text;
// 2400 by 1080 is 20:9 and tests the anchoring on a wide screen.
INSTANTIATE_TEST_SUITE_P(Screens, HUDLayout,
                         ::testing::Values(std::pair{1920, 1080}, std::pair{1280, 720},
                                           std::pair{2400, 1080}));

}  // namespace
}  // namespace Game::Testing
