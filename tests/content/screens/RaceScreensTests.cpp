// The race screens in a race: the circuit screen's drive on the fixed step and while time stands still, its
// end of the race after the outro, the HUD's texts and bars against the race frame by frame, the touch panel,
// the pause menu, and a whole race pressed through the screens from a script.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Audio/AudioManager.h"
#include "game/data/GlobalConstants.h"
#include "game/data/TermFormat.h"
#include "game/race/PatternBehaviour.h"
#include "tests/content/screens/RaceScreensTestSupport.h"

namespace Game::Testing {
namespace {

using Content::kTestOneTurnCircuit;
using Content::kTestStraightCircuit;
using Race::RaceState;
using Screens::GameHUDScreenView;

// The middle of a 1920 by 1080 screen as fixed pixels. The race fixture sets no screen size
// itself, so these numbers must be changed along with the size the tests run at.
Engine::Vector2 ScreenCentre() {
    return Engine::Vector2(960, 540);
}

// Reads sizeDelta.x, in the rectangle's own units and not in screen pixels. The cast is unchecked,
// so the image must sit on an object whose transform is a RectTransform.
float Width(const Engine::Image* bar) {
    return static_cast<const Engine::RectTransform*>(bar->transform())->sizeDelta().x;
}

TEST_F(RaceScreensTest, TheCircuitScreenDrivesOneRaceStepPerFixedStepAndJudgesWhileTimeStandsStill) {
    ASSERT_TRUE(Begin(TestRace(kTestOneTurnCircuit, "", false)));
    // The race starts in its intro, so the timer is compared once the user is racing.
    ASSERT_TRUE(FrameUntil([&] { return race->UserIsRacing(); }));
    const float before = race->TimerRace();
    Frame();
    EXPECT_NEAR(race->TimerRace() - before, kFrame, 1e-5f) << "one fixed step, one race step";

    // Time stands still (the tutorial's stop): no fixed step runs, yet a press is judged in the frame it
    // comes, by the zero step. The lane is empty, so it is a failed press.
    Engine::Time::SetTimeScale(0.0f);
    const float stopped = race->TimerRace();
    const int fails = race->UserResult()->Fails;
    Engine::EventSystem::Current()->InjectPointerDown(0, ScreenCentre());
    Frame();
    // Exactly one more: a press judged twice in the frame would fail here as well as one that was
    // missed.
    EXPECT_EQ(race->UserResult()->Fails, fails + 1) << "the touch panel's press was judged";
    // The finger is still down, but the press itself must be used up by the end of the frame, or a
    // later step could judge it again.
    EXPECT_FALSE(race->AnyKeyDown(0));
    Engine::EventSystem::Current()->InjectPointerUp(0, ScreenCentre());
    Frames(5);
    EXPECT_EQ(race->TimerRace(), stopped) << "no fixed step runs while time stands still";
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(RaceScreensTest, TheUsersFinishEndsTheRaceOnceAfterTheOutroAndLeavesTheRaceScreens) {
    ASSERT_TRUE(Begin(TestRace(kTestStraightCircuit, "", false)));
    ASSERT_TRUE(FrameUntil([&] { return race->UserRaceState() == RaceState::Finished; }));
    // The end of the race is a delayed call waiting on the circuit screen, already scheduled in
    // the frame in which the finish is first seen.
    EXPECT_TRUE(circuit->IsInvoking(Screens::GameCircuitScreenController::kEndRace));
    const float finishedAt = Engine::Time::time();
    ASSERT_TRUE(FrameUntil([&] { return race->Mode() == RaceManager::RaceMode::None; }));
    // The outro counts game time; a slow motion at the finish stretches it in frames, not in game time.
    const float outro = Managers::DocumentManager::GlobalParameters().CameraFinishOutroDuration;
    // The finish and the end are both noticed at frame boundaries, so up to three frames, 0.06 s,
    // of difference are allowed.
    EXPECT_NEAR(Engine::Time::time() - finishedAt, outro, 3 * kFrame);
    EXPECT_GT(race->UserResult()->TotalSeconds, 0.0f) << "the result stays for whoever shows it";
    // Unloading takes a few frames more. From here the fixture's circuit pointer must not be used,
    // as its object goes with the scene; the screen is asked for anew instead.
    Frames(4);
    EXPECT_EQ(Screens::GameCircuitScreenController::ScreenController(), nullptr) << "its scene is unloaded";
    EXPECT_FALSE(hud->gameObject()->activeSelf());
}

TEST_F(RaceScreensTest, TheHUDShowsTheRacesValuesEveryFrame) {
    ASSERT_TRUE(Begin(TestRace(kTestOneTurnCircuit, "10o3o3o3o", true)));
    const GameHUDScreenView::Parts& p = view->HUDParts();
    bool leadShown = false;
    // At most 1500 frames of 0.02 s, so 30 s of the race, or less if the user finishes earlier.
    for (int frame = 0; frame < 1500 && race->UserRaceState() != RaceState::Finished; ++frame) {
        Frame();
        // The view's own formatter builds the expected text, so this checks that the shown value
        // is this frame's, not how a time is written.
        ASSERT_EQ(p.TextTime->text(), GameHUDScreenView::FormatTime(race->UserProgressSeconds())) << frame;
        // Halves go to the even number: 62.5 reads 62 and 63.5 reads 64, where rounding halves up
        // would give 63 for the first.
        ASSERT_EQ(
            p.TextSpeed->text(),
            "KMH: " + std::to_string(static_cast<long long>(Engine::RoundHalfToEven(race->UserSpeedKmh()))));
        // Ten units of width for each percent: 42.5 percent of the way gives a bar 425 wide.
        ASSERT_FLOAT_EQ(Width(p.UserProgressBar.get()), race->UserProgressPercentage() * 10.0f);
        ASSERT_FLOAT_EQ(Width(p.AIProgressBar.get()), race->OpponentProgressPercentage() * 10.0f);
        // Above 7 the label must be shown with whole metres, again with halves to even: 7.5 reads
        // 8, and so does 8.5.
        if (race->UserIsRacing() && race->UserDistanceToAI() > 7.0f) {
            leadShown = true;
            ASSERT_TRUE(p.AIDistanceRoot->activeSelf());
            const auto metres = static_cast<long long>(Engine::RoundHalfToEven(race->UserDistanceToAI()));
            ASSERT_EQ(
                p.TextAIDistance->text(),
                FillTermFormat(GlobalConstants::Text_InGameHUD_DistanceFormat(), std::to_string(metres)));
        } else if (race->UserIsRacing() && hud->UpdateAIDistance()) {
            // Reached at a distance of 7 or less. The label has to be hidden if the controller is
            // still updating it; otherwise its state is left unchecked.
            ASSERT_FALSE(p.AIDistanceRoot->activeSelf());
        }
    }
    EXPECT_TRUE(hud->UpdateAIDistance() || race->CameraFinish());
    (void)leadShown;
}

TEST_F(RaceScreensTest, PauseStopsTheRaceAndTheSoundAndResumeGivesBothBack) {
    ASSERT_TRUE(Begin(TestRace(kTestOneTurnCircuit, "", false)));
    ASSERT_TRUE(FrameUntil([&] { return race->UserIsRacing(); }));
    auto* audio = TessaroPlatform::Audio::AudioManager::Instance();
    Click(view->ButtonPause());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(race->Paused());
    // Sound runs on real time, so a time scale of zero would not silence it; the audio manager has
    // to be paused separately.
    EXPECT_TRUE(audio->Paused());
    EXPECT_TRUE(view->HUDParts().PausePanelRoot->activeSelf());
    const float stopped = race->TimerRace();
    Frames(10);
    EXPECT_EQ(race->TimerRace(), stopped);
    // The click is handled although time stands still, because the world still ticks and the event
    // system runs in that tick.
    Click(view->ButtonPauseResume());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(race->Paused());
    EXPECT_FALSE(audio->Paused());
    EXPECT_FALSE(view->HUDParts().PausePanelRoot->activeSelf());
    // Gives the race a whole frame at the restored scale, so the check does not depend on whether
    // the click's own frame already ran a fixed step.
    Frame();
    EXPECT_GT(race->TimerRace(), stopped);

    // Paused in a slow motion, resume gives the slow motion back.
    Engine::Time::SetTimeScale(RaceManager::SlomoTimeScale);
    // Called directly rather than clicked, so no frame passes in which the race could change the
    // time scale itself. Resume has to restore the scale found by Pause, not simply set 1.
    hud->Pause();
    hud->Resume();
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), RaceManager::SlomoTimeScale);
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(RaceScreensTest, RetryPaysTheRacesFuelAndRestartsItAndIsRefusedWithoutEnoughFuel) {
    ASSERT_TRUE(Begin(TestRace(kTestOneTurnCircuit, "", false, 2)));
    // Well past the start, so that a timer below 0.1 s after the retry can come from nothing but a
    // restart.
    ASSERT_TRUE(FrameUntil([&] { return race->TimerRace() > 2.0f; }));
    // Taking away the whole current amount and then adding one leaves exactly 1 fuel, whatever the
    // user began with.
    ASSERT_TRUE(users->TryModifyFuel(-users->UserFuel()));
    ASSERT_TRUE(users->TryModifyFuel(1));
    Click(view->ButtonPause());
    EXPECT_FALSE(view->ButtonPauseRetry()->Enabled()) << "one fuel cannot pay two";
    // Bypasses the disabled button, to show that the controller refuses by itself and does not
    // rely on the button's state.
    hud->Retry();
    EXPECT_EQ(users->UserFuel(), 1);
    EXPECT_TRUE(race->Paused()) << "a refused retry changes nothing";
    Click(view->ButtonPauseResume());

    // From 1 to 5 fuel; the retry then costs 2 and leaves the 3 expected below.
    ASSERT_TRUE(users->TryModifyFuel(4));
    Click(view->ButtonPause());
    ASSERT_TRUE(view->ButtonPauseRetry()->Enabled());
    EXPECT_EQ(view->HUDParts().TextFuelRetryCost->text(), "X2");
    Click(view->ButtonPauseRetry());
    EXPECT_EQ(users->UserFuel(), 3);
    EXPECT_FALSE(race->Paused());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_LT(race->TimerRace(), 0.1f) << "the race is back at its start";
    EXPECT_FALSE(view->HUDParts().PausePanelRoot->activeSelf());
}

TEST_F(RaceScreensTest, RetryInUberNitroLeavesTheHUDOutOfIt) {
    ASSERT_TRUE(Begin(TestRace(kTestOneTurnCircuit, "", false)));
    ASSERT_TRUE(FrameUntil([&] { return race->UserIsRacing(); }));
    // Tells the HUD alone, without putting the race into uber nitro. Retry therefore has to clear
    // the HUD's own state and cannot count on the race announcing an end to it.
    hud->OnUberNitroStateChange(0, true, true);
    ASSERT_TRUE(hud->UserIsInUberNitro());
    // Makes sure the retry, at the default cost of 1, is not refused for lack of fuel.
    ASSERT_TRUE(users->TryModifyFuel(5));
    hud->Pause();
    hud->Retry();
    EXPECT_FALSE(hud->UserIsInUberNitro()) << "the retried race starts outside uber nitro";
    EXPECT_FALSE(view->HUDParts().RootTopUIUberNitro->gameObject()->activeSelf());
    EXPECT_TRUE(view->HUDParts().RootTopUI->gameObject()->activeSelf());
}

TEST_F(RaceScreensTest, ExitEndsTheRaceAndLeavesTheRaceScreens) {
    ASSERT_TRUE(Begin(TestRace(kTestOneTurnCircuit, "", false)));
    ASSERT_TRUE(FrameUntil([&] { return race->UserIsRacing(); }));
    Click(view->ButtonPause());
    Click(view->ButtonPauseExit());
    // Leaving from the pause menu ends the race within the click's frame, with no outro. The time
    // scale and the audio pause outlive the race, so both have to be undone as well.
    EXPECT_EQ(race->Mode(), RaceManager::RaceMode::None);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(TessaroPlatform::Audio::AudioManager::Instance()->Paused());
    Frames(4);
    EXPECT_EQ(Screens::GameCircuitScreenController::ScreenController(), nullptr);
    EXPECT_FALSE(hud->gameObject()->activeSelf());
}

TEST_F(RaceScreensTest, ATouchPanelPressReleasedOverAButtonStillReleasesTheTouch) {
    ASSERT_TRUE(Begin(TestRace(kTestOneTurnCircuit, "", false)));
    ASSERT_TRUE(FrameUntil([&] { return race->UserIsRacing(); }));
    Engine::EventSystem* events = Engine::EventSystem::Current();
    events->InjectPointerDown(0, ScreenCentre());
    Frame();
    ASSERT_TRUE(race->AnyKey(0));
    const Engine::Vector2 pause = CentreOf(view->ButtonPause());
    // The move and the release share pointer 0 with the press and arrive in one frame. The release
    // must still reach the panel that was pressed, or the key would stay held.
    events->InjectPointerMove(0, pause);
    events->InjectPointerUp(0, pause);
    Frame();
    EXPECT_FALSE(race->AnyKey(0));
    EXPECT_FALSE(race->Paused()) << "the release over the pause button is no click on it";
}

TEST_F(RaceScreensTest, ATextEffectCaughtByTheEndOfTheRaceIsParkedBeforeTheNextRace) {
    ASSERT_TRUE(Begin(TestRace(kTestStraightCircuit, "", false)));
    ASSERT_TRUE(FrameUntil([&] { return race->UserRaceState() == RaceState::Finished; }));
    ASSERT_EQ(view->InGameTextPositionTop()->childCount(), 1u) << "the finish text is on its way";
    // The outro ends the race and the HUD is closed with the text still playing.
    ASSERT_TRUE(FrameUntil([&] { return race->Mode() == RaceManager::RaceMode::None; }));
    // Four seconds of frames with the HUD closed, before it is shown again.
    Frames(200);
    // Begin waits for the mode to leave None, which works for a second race because the first one
    // has already gone back to None.
    ASSERT_TRUE(Begin(TestRace(kTestStraightCircuit, "", false)));
    for (Engine::Transform* anchor : {view->InGameTextPositionTop(), view->InGameTextPositionCombo()})
        EXPECT_EQ(anchor->childCount(), 0u) << "no effect came back half played";
}

// A finger that presses the touch panel through the event system as the race announces what comes under
// the user's cursor: a tap at every nitro token, a hold over every drift zone.
class ScriptedFinger : public Engine::Behaviour {
  public:
    int taps = 0;
    int holds = 0;

    // Must be called before the race begins, so that no announcement is missed.
    void Attach(RaceManager* race) {
        race->OnHoverNitroToken.Add(this, &ScriptedFinger::OnToken);
        race->OnHoverDriftZone.Add(this, &ScriptedFinger::OnZone);
    }

  protected:
    // Ends a tap in the first Update after its press. If a hold has begun in between, the release
    // is dropped, since both use pointer 0 and it would cut the hold short.
    void Update() override {
        if (releaseNextFrame_ && !holding_) Events()->InjectPointerUp(0, ScreenCentre());
        releaseNextFrame_ = false;
    }

  private:
    static Engine::EventSystem* Events() { return Engine::EventSystem::Current(); }
    void OnToken(int, bool isUser, int, int, bool isStart, bool, bool, bool) {
        // Tokens of the opponent, and those met during a hold, get no tap: the finger is already
        // down.
        if (!isUser || !isStart || holding_) return;
        Events()->InjectPointerDown(0, ScreenCentre());
        releaseNextFrame_ = true;
        ++taps;
    }
    void OnZone(int, bool isUser, float, int, int, bool isStart, bool, bool isFinish) {
        if (!isUser) return;
        // A zone that starts during a hold adds no second press, and the next finish announced for
        // the user lets go.
        if (isStart && !holding_) {
            Events()->InjectPointerDown(0, ScreenCentre());
            holding_ = true;
            ++holds;
        } else if (isFinish && holding_) {
            Events()->InjectPointerUp(0, ScreenCentre());
            holding_ = false;
        }
    }

    bool releaseNextFrame_ = false;
    bool holding_ = false;
};

TEST_F(RaceScreensTest, AWholeRaceIsPlayedThroughTheScreensFromAScript) {
    const auto& tournaments = Managers::DocumentManager::Instance()->TournamentsList();
    ASSERT_FALSE(tournaments.empty());
    std::shared_ptr<Documents::TournamentRace> first = tournaments.front()->RacesList.front();
    auto car = std::make_shared<Documents::CarInstance>(
        Managers::DocumentManager::Instance()->GetCarClass("CAR_A"), Engine::Guid());
    // The opponent is generated against a car of the same class as the one Begin creates for the
    // user, and before the race is shown.
    first->GenerateTournamentOpponent(*car, Managers::DocumentManager::GlobalParameters());
    auto* finger = Engine::GameObject::Create("Finger")->AddComponent<ScriptedFinger>();
    finger->Attach(race);
    ASSERT_TRUE(Begin(first));
    ASSERT_EQ(race->UserRaceState(), RaceState::Intro);
    // Up to 60000 frames, 1200 s at normal speed and twice the usual limit, as this is a full
    // race.
    ASSERT_TRUE(FrameUntil([&] { return race->UserRaceState() == RaceState::Finished; }, 60000));
    ASSERT_TRUE(FrameUntil([&] { return race->Mode() == RaceManager::RaceMode::None; }));
    const Documents::RaceResult& result = *race->UserResult();
    // Whether the race was won is printed but not required.
    std::printf("race %s: %s in %.3f s, %d of %d tokens, best combo %d, %d taps and %d holds pressed\n",
                first->Race->RaceId.c_str(), result.Won ? "won" : "lost",
                static_cast<double>(result.TotalSeconds), result.NitroTokensSuccess, result.NitroTokensTotal,
                result.MaxCombo, finger->taps, finger->holds);
    EXPECT_GT(result.TotalSeconds, 0.0f);
    EXPECT_GT(finger->taps + finger->holds, 0);
    EXPECT_GT(result.NitroTokensSuccess, 0) << "presses at the tokens caught some";
    // At least nine tenths in whole numbers: 18 of 20 gives 180 against 180 and passes, 17 gives
    // 170 and fails.
    EXPECT_GE(result.NitroTokensSuccess * 10, result.NitroTokensTotal * 9)
        << "a tap at a token's start catches it";
}

}  // namespace
}  // namespace Game::Testing
