// Retry and EndRace, and the faults of the race's design that the race manager mends: a car that finishes
// is never taken out of Finished, a lane switch forgets the old lane's indexes, the progress read-outs
// outlive the circuit, a retry brings the cursors back, state never depends on listeners, the AI forgets its
// last token, and the turn-speed percentage is divided once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/race/CarAI.h"
#include "game/race/FinishLineBehaviour.h"
#include "game/race/PatternCursorBehaviour.h"
#include "game/race/TurnBehaviour.h"
#include "tests/content/race/RaceTestSupport.h"

namespace Game::Testing {
namespace {

using RaceState = Race::RaceState;
using Content::kTestOneTurnCircuit;
using Content::kTestStraightCircuit;

struct HandlerCounts {
    std::size_t hoverToken, hoverZone, begin, stateChange, combo, drift, uber;
    bool operator==(const HandlerCounts&) const = default;
};

class RaceLifecycle : public RaceTest {
  protected:
    HandlerCounts Handlers() const {
        return {race->OnHoverNitroToken.Count(),     race->OnHoverDriftZone.Count(),
                race->OnBeginRace.Count(),           race->OnStateChange.Count(),
                race->OnComboChange.Count(),         race->OnDrift.Count(),
                race->OnUberNitroStateChange.Count()};
    }
};

TEST_F(RaceLifecycle, RetryPutsTheSameRaceBackAtItsStartWithoutMakingAnything) {
    // Both tokens after the intro's 50 m, before the finish.
    Begin(TestRace(kTestStraightCircuit, "55o5o", true, 60.0f, Documents::CarAIParameters(100.0f, 100.0f)));
    const float start = User().TrackPos;
    ASSERT_TRUE(StepUntil([&] { return race->CameraFinish() && Opponent().Result.NitroTokensSuccess == 2; }));
    User().NitroAmount = 0.4f;
    User().CurrentCombo = 2;
    ASSERT_FALSE(User().PatternCursor->gameObject()->activeSelf());  // the finish take hid it
    ASSERT_NE(Opponent().AI->LastTokenProcessed(), -1);
    const std::size_t objects = session->World().objectCount();
    const HandlerCounts handlers = Handlers();
    int begins = 0;
    race->OnBeginRace.Add([&] { ++begins; });
    const HandlerCounts withCounter = Handlers();

    race->Retry();
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(Handlers(), withCounter);
    EXPECT_EQ(withCounter.begin, handlers.begin + 1);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), kStep);
    for (const Race::PlayerState* player : {&User(), &Opponent()}) {
        EXPECT_EQ(player->RaceState, RaceState::Intro);
        EXPECT_FLOAT_EQ(player->TrackPos, start);
        EXPECT_FLOAT_EQ(player->Car->SpeedKmh(), 60.0f);
        EXPECT_FLOAT_EQ(player->NitroAmount, 0.0f);
        EXPECT_EQ(player->CurrentCombo, 0);
        EXPECT_FLOAT_EQ(player->Result.TotalSeconds, 0.0f);
        EXPECT_FLOAT_EQ(player->Result.OpponentDistance, -1.0f);
        EXPECT_EQ(player->Result.NitroTokensSuccess, 0);
        EXPECT_TRUE(player->Pattern->WasNitroTokenPressed(0));  // the lane is back as laid
        EXPECT_TRUE(player->PatternCursor->gameObject()->activeSelf());
    }
    EXPECT_EQ(Opponent().AI->LastTokenProcessed(), -1);
    EXPECT_FALSE(race->CameraFinish());
    Step();
    EXPECT_EQ(session->World().objectCount(), objects);
    // The retried race is a whole race again: the AI answers its first token too.
    ASSERT_TRUE(StepUntil([&] { return Opponent().RaceState == RaceState::Finished; }));
    EXPECT_EQ(Opponent().Result.NitroTokensSuccess, 2);
}

TEST_F(RaceLifecycle, EndRaceLeavesNoHandlerNoSlowMotionAndKeepsTheResults) {
    const HandlerCounts before = Handlers();
    Begin(TestRace(kTestStraightCircuit, "20o", true, 60.0f, Documents::CarAIParameters(100.0f, 100.0f)));
    EXPECT_NE(Handlers(), before);
    ASSERT_TRUE(StepUntil([&] { return race->CameraSloMo(); }));
    ASSERT_FLOAT_EQ(Engine::Time::timeScale(), RaceManager::SlomoTimeScale);
    const std::size_t hovering = race->OnHoverNitroToken.Count();
    race->EndRace();
    EXPECT_EQ(race->Mode(), RaceManager::RaceMode::None);
    EXPECT_EQ(race->Circuit(), nullptr);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), kStep);
    // The opponent's AI answers no more; the scene behaviours' own handlers go with their objects.
    EXPECT_EQ(race->OnHoverNitroToken.Count(), hovering - 1);
    EXPECT_EQ(Opponent().AI->LastTokenProcessed(), -1);
    const float position = User().TrackPos;
    const int steps = session->Screen()->Steps();
    for (int i = 0; i < 5; ++i)  // nothing moves once the race has ended
        session->Tick();
    EXPECT_EQ(session->Screen()->Steps(), steps);
    EXPECT_FLOAT_EQ(User().TrackPos, position);
    session->Close();
    EXPECT_EQ(Handlers(), before);
    ASSERT_NE(race->UserResult(), nullptr);
    EXPECT_EQ(race->PlayerCount(), 2);
    race->EndRace();  // twice is safe
    EXPECT_EQ(race->Mode(), RaceManager::RaceMode::None);
}

TEST_F(RaceLifecycle, AReplayPlaysTheRecordedStepsBackAndFinishesWhereTheRaceDid) {
    Begin(TestRace(kTestStraightCircuit, "", true, 60.0f, Documents::CarAIParameters(100.0f, 100.0f)));
    // Past the finish slow motion, before the outro ends the race.
    ASSERT_TRUE(StepUntil([&] { return race->RaceFinished() && Engine::Time::timeScale() == 1.0f; }));
    session->Screen()->CancelInvoke(Content::RaceRunScreen::kEndRace);
    const std::vector<RaceManager::PlayerReplaySample> user = User().ReplaySamples;
    const std::vector<RaceManager::PlayerReplaySample> opponent = Opponent().ReplaySamples;
    ASSERT_EQ(user.size(), opponent.size());
    int finishes = 0;
    race->OnStateChange.Add(
        [&](int player, bool, RaceState state) { finishes += player == 0 && state == RaceState::Finished; });

    race->BeginRace(RaceManager::RaceMode::Replay);
    EXPECT_EQ(race->Mode(), RaceManager::RaceMode::Replay);
    EXPECT_EQ(User().RaceState, RaceState::None);
    EXPECT_EQ(Opponent().RaceState, RaceState::None);
    // Nothing in the game plays a replay: the circuit screen steps no race whose user is in None, as a replay
    // begins. The test steps it as a player of replays would.
    // Nothing in the game plays a replay: the circuit screen steps no race whose user is in None, as a replay
    // begins. The test steps it as a player of replays would.
    for (std::size_t step = 0;
         step < user.size() && race->PlayBackCurrentSample() < static_cast<int>(user.size()) - 1; ++step) {
        race->UpdateRaceFixed(kStep);
        race->UpdateRace(kStep);
        const auto k = static_cast<std::size_t>(race->PlayBackCurrentSample());
        if (k >= user.size()) break;  // played to the end
        // Each car stands where the race put it at that step, both at the same index.
        EXPECT_EQ(UserCar().transform()->position(), user[k].CarPos);
        EXPECT_EQ(Opponent().Car->transform()->position(), opponent[k].CarPos);
        EXPECT_FLOAT_EQ(UserCar().SpeedKmhNoBoost(), user[k].SpeedKmh);
        EXPECT_EQ(User().RaceState == RaceState::Finished, race->PlayBackFinished());
    }
    EXPECT_TRUE(race->PlayBackFinished());
    EXPECT_EQ(finishes, 1);
    // Playing back records nothing.
    EXPECT_EQ(User().ReplaySamples.size(), user.size());
}

TEST_F(RaceLifecycle, ProgressReadOutsKeepTheirLastValueOnceTheCircuitIsGone) {
    EXPECT_FLOAT_EQ(race->UserProgressPercentage(), 0.0f);
    Begin(TestRace(kTestStraightCircuit, "", true, 60.0f, Documents::CarAIParameters(100.0f, 100.0f)));
    Step(400);
    const float user = race->UserProgressPercentage();
    const float opponent = race->OpponentProgressPercentage();
    ASSERT_GT(user, 0.0f);
    ASSERT_LT(user, 100.0f);
    race->EndRace();
    EXPECT_FLOAT_EQ(race->UserProgressPercentage(), user);
    EXPECT_FLOAT_EQ(race->OpponentProgressPercentage(), opponent);
}

TEST_F(RaceLifecycle, SwitchingTheUsersLaneForgetsTheOldLanesTokenAndZone) {
    std::vector<int> finishedTokens;
    race->OnHoverNitroToken.Add([&](int player, bool, int token, int total, bool, bool, bool isFinish, bool) {
        if (player != 0 || !isFinish) return;
        finishedTokens.push_back(token);
        EXPECT_LT(token, total);
    });
    Begin(TestRace(kTestStraightCircuit, "10oooo", false));
    ASSERT_TRUE(StepUntil([&] { return User().DriftEventsResult.NitroTokenIndex == 3; }));
    finishedTokens.clear();
    Race::PatternBehaviour* old = User().Pattern.get();
    Race::PatternBehaviour* other = race->CreatePattern("Other", 0, "60o");
    ASSERT_NE(other, nullptr);
    race->SetUserPattern(other);
    EXPECT_EQ(race->UserPattern(), other);
    EXPECT_FALSE(old->gameObject()->activeSelf());
    EXPECT_TRUE(other->gameObject()->activeSelf());
    EXPECT_EQ(User().DriftEventsResult.NitroTokenIndex, -1);
    EXPECT_EQ(User().DriftEventsResult.DriftZoneIndex, -1);
    Step(5);
    // Token 3 belonged to the old lane: the new lane's single token is never reported finished as token 3.
    EXPECT_TRUE(finishedTokens.empty());
}

TEST_F(RaceLifecycle, TheRacesStateNeverDependsOnWhetherAnyoneListens) {
    Begin(TestRace(kTestStraightCircuit, "20----------", false));
    Step();
    // Take every listener away (the cursor and the car effects listen from their first frame).
    race->OnDrift.Clear();
    race->OnHoverDriftZone.Clear();
    race->OnHoverNitroToken.Clear();
    ASSERT_TRUE(StepUntil([&] { return User().DriftEventsResult.DriftZoneIndex != -1; }));
    race->OnTouchPanelEvent(true);
    Step(3);
    ASSERT_GT(UserCar().BoostDriftKmh(), 0.0f);
    ASSERT_GT(User().DriftEventsResult.CurrentDriftPercent, 0.0f);
    race->OnTouchPanelEvent(false);
    Step();
    EXPECT_FLOAT_EQ(UserCar().BoostDriftKmh(), 0.0f);  // the drift ended, heard or not
    ASSERT_TRUE(StepUntil([&] { return User().DriftEventsResult.DriftZoneIndex == -1; }));
    EXPECT_FLOAT_EQ(User().DriftEventsResult.CurrentDriftPercent, 0.0f);  // the zone finished
}

TEST_F(RaceLifecycle, ACarThatFinishesIsNeverTakenOutOfFinishedInThatStep) {
    std::vector<RaceState> states;
    race->OnStateChange.Add([&](int player, bool, RaceState state) {
        if (player == 0) states.push_back(state);
    });
    Begin(TestRace(kTestOneTurnCircuit, "", false, 80.0f, std::nullopt, 100));
    // A finish line laid over the turn's start zone: the step that enters the zone also finishes the car.
    Race::TurnBehaviour& turn = *race->Circuit()->Turns()[0].get();
    race->FinishLine()->SetColliderFinishLine(turn.Begin());
    ASSERT_TRUE(StepUntil([&] { return User().RaceState == RaceState::Finished; }));
    Step(100);
    EXPECT_EQ(User().RaceState, RaceState::Finished);
    const std::vector<RaceState> expected = {RaceState::Intro, RaceState::Straight, RaceState::BrakingZone,
                                             RaceState::Finished};
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(User().Result.Won);
    EXPECT_EQ(User().Result.RaceIncome, 100);
}

TEST_F(RaceLifecycle, TheTurnSpeedPercentageIsKeptOnItsScaleAndDividedOnceAtUse) {
    EXPECT_FLOAT_EQ(Tuning().MaxTurnSpeedPercentageMin, 55.0f);  // the record keeps 0..100
    Tuning().AccelerationKmhPerSecMin = 0.0f;
    Tuning().AccelerationKmhPerSecMax = 0.0f;
    // A car just below the turn's limit drives on into the turn; just above it, it brakes.
    for (const float offset : {-1.0f, 1.0f}) {
        Begin(TestRace(kTestOneTurnCircuit, "", false, 10.0f));
        const float limit = Blend(User(), TuningPair::MaxTurnSpeedPercentage) / 100.0f *
                            race->Circuit()->Turns()[0]->ReferenceSpeedKmh();
        ASSERT_GT(limit, 20.0f);
        UserCar().SetSpeedKmh(limit + offset);
        ASSERT_TRUE(StepUntil([&] { return User().RaceState == RaceState::BrakingZone; }));
        Step();
        EXPECT_EQ(User().InputBrakePedal, offset > 0.0f) << offset;
        EXPECT_EQ(User().InputGasPedal, offset < 0.0f) << offset;
        session->Close();
    }
}

}  // namespace
}  // namespace Game::Testing
