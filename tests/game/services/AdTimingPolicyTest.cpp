// The ad timing policy and the return-to-app bookkeeping, on a manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "game/services/AdsManager.h"
#include "game/services/BecomeActiveAdDisplayer.h"

namespace Game::Managers {
namespace {

// Plays the ad policy without real screens, sound or ads. The policy's links are replaced by
// lambdas that record into the fixture's fields or read them, so a test sends screen changes
// through transitionEnd, sends ad reports through the listener methods, and checks the result on
// the policy and in the recorded fields.
class AdPolicyTest : public ::testing::Test {
  protected:
    AdPolicyTest() {
        Engine::Application::ResetForTests();
        AdPolicyLinks links;
        // The policy hands over its handler here and the test keeps it. The handler's flag is true
        // for a screen being shown and false for one leaving.
        links.AttachTransitionEnd = [this](std::function<void(AdPolicyScreen, bool)> handler) {
            transitionEnd = std::move(handler);
        };
        links.IsScreenVisible = [this](AdPolicyScreen s) { return s == visible; };
        links.RefreshAnalyticsDimensions = [this] { ++analyticsRefreshes; };
        // Calls are kept in order, so a test can see the mute first and the restored volumes after
        // it.
        links.SetVolumes = [this](float fx, float music) { volumes.emplace_back(fx, music); };
        links.UserSoundOn = [this] { return soundOn; };
        links.UserMusicOn = [this] { return musicOn; };
        policy = Engine::GameObject::Create("AdsPolicy")->AddComponent<AdsManager>();
        policy->SetLinks(std::move(links));
        Tick();  // the first frame attaches the handler
    }
    ~AdPolicyTest() override { Engine::Application::ResetForTests(); }

    // One frame is 0.1 s, so a frame count divided by ten gives the seconds.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Tick(0.1f);
    }

    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    AdsManager* policy = nullptr;
    std::function<void(AdPolicyScreen, bool)> transitionEnd;
    AdPolicyScreen visible = AdPolicyScreen::Other;
    int analyticsRefreshes = 0;
    std::vector<std::pair<float, float>> volumes;
    // Sound and music differ on purpose: a restore that swapped the two, or turned both on, would
    // not give {1, 0}.
    bool soundOn = true;
    bool musicOn = false;
};

TEST_F(AdPolicyTest, IdleTimeCountsInTheMenusAndWrapsAtThirtySeconds) {
    ASSERT_TRUE(transitionEnd);
    transitionEnd(AdPolicyScreen::MainMenu, true);
    EXPECT_TRUE(policy->IsIdleRoutineRunning());
    Tick(100);  // 10 s
    EXPECT_NEAR(policy->SecondsElapsedBeingIdle(), 10.0f, 0.15f);
    // Another menu shown does not start a second count.
    transitionEnd(AdPolicyScreen::SelectMode, true);
    // 10 s plus 25 s less the wrap at 30 leaves 5. A count restarted by the second menu would read
    // 25, and two counts running together would reach 60 and not end near 5.
    Tick(250);  // 35 s in all: wrapped once
    EXPECT_NEAR(policy->SecondsElapsedBeingIdle(), 5.0f, 0.2f);

    // While an ad shows the count stands still.
    policy->InterstitialAdDisplayListener("show", "x");
    // Read after the show report, so the 2 s of frames that follow must add nothing.
    const float before = policy->SecondsElapsedBeingIdle();
    Tick(20);
    EXPECT_FLOAT_EQ(policy->SecondsElapsedBeingIdle(), before);
    policy->InterstitialAdDisplayListener("hide", "x");

    // Another screen stops the count and keeps the seconds; the race HUD also resets them.
    transitionEnd(AdPolicyScreen::Other, true);
    EXPECT_FALSE(policy->IsIdleRoutineRunning());
    Tick(10);
    // No frame ran between the hide report and the screen change, so the value read during the ad
    // still holds, and the second ticked since then has not been added.
    EXPECT_FLOAT_EQ(policy->SecondsElapsedBeingIdle(), before);
    transitionEnd(AdPolicyScreen::RaceHud, true);
    EXPECT_FLOAT_EQ(policy->SecondsElapsedBeingIdle(), 0.0f);

    // A screen leaving while a menu is visible starts the count again.
    visible = AdPolicyScreen::SelectMode;
    // The handler asks which screen is visible during this call, so the field has to be set before
    // it.
    transitionEnd(AdPolicyScreen::Other, false);
    EXPECT_TRUE(policy->IsIdleRoutineRunning());
}

TEST_F(AdPolicyTest, EveryRaceResultStartsAWaitEndedByTimeOrByLeavingTheResult) {
    transitionEnd(AdPolicyScreen::Result, true);
    // The counter is already back at zero once the result is shown.
    EXPECT_EQ(policy->RacesSinceLastAd(), 0);  // one race is enough
    ASSERT_TRUE(policy->IsEndRaceWaitRunning());
    // 32 frames are 3.2 s and two more make 3.4 s, so the end of the wait is caught between the
    // two checks.
    Tick(32);
    EXPECT_TRUE(policy->IsEndRaceWaitRunning());
    Tick(2);  // 3.3 s of game time have passed
    EXPECT_FALSE(policy->IsEndRaceWaitRunning());

    // Leaving the result ends the next wait early and clears the flag.
    transitionEnd(AdPolicyScreen::Result, true);
    // Half a second is far short of the time limit, so only leaving the screen can end this wait.
    Tick(5);
    transitionEnd(AdPolicyScreen::Result, false);
    // Leaving only raises the flag. The wait sees it on its next frame, ends and clears it, which
    // is why the two checks need a frame between them.
    EXPECT_TRUE(policy->HasPlayerExitedGameResultScreen());
    Tick();
    EXPECT_FALSE(policy->IsEndRaceWaitRunning());
    EXPECT_FALSE(policy->HasPlayerExitedGameResultScreen());
}

TEST_F(AdPolicyTest, ShownAdsMuteAndStopTimeUntilTheyEnd) {
    policy->InterstitialAdDisplayListener("show", "endrace");
    EXPECT_TRUE(policy->ShowingAd());
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(analyticsRefreshes, 1);
    // A failed report ends the ad as a hide does, and it may come through the video listener
    // although the interstitial one started it: both work on the same showing state.
    policy->VideoAdDisplayListener("failed", "endrace");
    EXPECT_FALSE(policy->ShowingAd());
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    // Back to the user's settings: sound on, music off.
    EXPECT_EQ(volumes, (std::vector<std::pair<float, float>>{{0.0f, 0.0f}, {1.0f, 0.0f}}));

    int firstAd = 0;
    policy->SetOnFirstAdAvailable([&] { ++firstAd; });
    // Availability under another tag does not count as the first ad. The start tag is then
    // reported twice to show that the callback runs once.
    policy->InterstitialAdDisplayListener("available", "other");
    EXPECT_FALSE(policy->IsFirstAdLoaded());
    policy->InterstitialAdDisplayListener("available", AdsManager::TAG_START);
    policy->InterstitialAdDisplayListener("available", AdsManager::TAG_START);
    EXPECT_TRUE(policy->IsFirstAdLoaded());
    EXPECT_EQ(firstAd, 1);
}

TEST_F(AdPolicyTest, RewardedVideoResultsReachTheStoredCallbackOnce) {
    std::vector<std::string> results;
    policy->ShowFuelVideo([&](bool watched) { results.push_back(watched ? "fuel+" : "fuel-"); });
    policy->ShowRetryVideo([&](bool watched) { results.push_back(watched ? "retry+" : "retry-"); });

    policy->IncentivizedAdDisplayListener("show", AdsManager::TAG_FUEL);
    EXPECT_EQ(analyticsRefreshes, 0);
    policy->IncentivizedAdDisplayListener("audio_starting", AdsManager::TAG_FUEL);
    // Half speed is neither the stopped nor the normal scale, so a change made by the audio report
    // would be noticed.
    Engine::Time::SetTimeScale(0.5f);
    policy->IncentivizedAdDisplayListener("audio_finished", AdsManager::TAG_FUEL);
    EXPECT_EQ(Engine::Time::timeScale(), 0.5f);  // the audio reports leave time alone
    policy->IncentivizedAdDisplayListener("incentivized_result_complete", AdsManager::TAG_FUEL);
    // The first result uses up the stored callback; the repeat adds neither a result nor an
    // analytics refresh.
    policy->IncentivizedAdDisplayListener("incentivized_result_complete", AdsManager::TAG_FUEL);
    policy->IncentivizedAdDisplayListener("incentivized_result_incomplete", AdsManager::TAG_RETRY);
    policy->IncentivizedAdDisplayListener("incentivized_result_incomplete", AdsManager::TAG_RETRY);
    EXPECT_EQ(results, (std::vector<std::string>{"fuel+", "retry-"}));
    EXPECT_EQ(analyticsRefreshes, 1);  // only for a watched video
    EXPECT_FALSE(policy->ShowingAd());
    // Unlike the audio reports, a result puts time back to normal speed, replacing the 0.5 set
    // above.
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);

    // While an ad shows, a request stores nothing.
    policy->InterstitialAdDisplayListener("show", "x");
    // With nothing stored, the completion that follows finds no callback and "late" is never
    // added.
    policy->ShowFuelVideo([&](bool) { results.push_back("late"); });
    policy->IncentivizedAdDisplayListener("incentivized_result_complete", AdsManager::TAG_FUEL);
    EXPECT_EQ(results.size(), 2u);
}

TEST(BecomeActiveAdDisplayerTest, WaitsASecondAfterFocusAndFiveAfterAnAdHides) {
    Engine::Application::ResetForTests();
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    auto* displayer =
        Engine::GameObject::Create("BecomeActive")->AddComponent<Game::Services::BecomeActiveAdDisplayer>();
    auto tick = [&](int frames) {
        for (int i = 0; i < frames; ++i)
            world.Tick(0.1f);
    };
    // The displayer starts out as if an ad were on screen, and that state ends only after the wait
    // that follows a hide report.
    EXPECT_TRUE(displayer->IsThereAnAdBeingDisplayed());
    displayer->GenericAdListener("available", "elsewhere");
    EXPECT_FALSE(displayer->IsAdReady());
    displayer->GenericAdListener("available", Game::Services::BecomeActiveAdDisplayer::TAG_BECOME_ACTIVE);
    EXPECT_TRUE(displayer->IsAdReady());

    displayer->GenericAdListener("hide", "");
    // 4.9 s, then 5.1 s: the two checks stand on either side of the five second wait.
    tick(49);
    EXPECT_TRUE(displayer->IsThereAnAdBeingDisplayed());
    tick(2);
    EXPECT_FALSE(displayer->IsThereAnAdBeingDisplayed());

    Engine::Application::RaiseFocus(true);
    // 0.9 s, then 1.1 s after the focus. The displayed state was cleared above, so the ready ad
    // can be used when the second is over.
    tick(9);
    EXPECT_TRUE(displayer->IsAdReady());
    tick(2);
    EXPECT_FALSE(displayer->IsAdReady());  // a ready ad, none displayed: counted as used
    Engine::Application::ResetForTests();
}

}  // namespace
}  // namespace Game::Managers
