// The finish: who wins and what each result holds, both cars in one step, the finish camera take and the
// finish slow motion, and a loop circuit that has no finish.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/race/FinishLineBehaviour.h"
#include "game/race/PatternCursorBehaviour.h"
#include "game/race/RaceCameraBehaviour.h"
#include "tests/content/race/RaceTestSupport.h"

namespace Game::Testing {
namespace {

using RaceState = Race::RaceState;
using Content::kTestLoopCircuit;
using Content::kTestStraightCircuit;

class RaceFinish : public RaceTest {
  protected:
    // Takes the player by reference, so the condition sees the state the race changes while it
    // steps. Callers assert the result, because the checks after it make sense only for a finished
    // player.
    bool StepUntilFinished(const Race::PlayerState& player) {
        return StepUntil([&] { return player.RaceState == RaceState::Finished; });
    }
};

TEST_F(RaceFinish, ASoloFinishWinsTheRewardAndFillsTheResultFromTheLane) {
    int finishes = 0;
    // The comparison adds 1 for a change to Finished and 0 for any other. It is hooked up before
    // the race begins so that no change is missed.
    race->OnStateChange.Add([&](int, bool, RaceState state) { finishes += state == RaceState::Finished; });
    Begin(TestRace(kTestStraightCircuit, "20o", false, 60.0f, std::nullopt, 100));
    // -1 marks a time not set yet, which tells it apart from a real time of 0.
    EXPECT_FLOAT_EQ(User().Result.TotalSeconds, -1.0f);
    ASSERT_TRUE(StepUntilFinished(User()));
    const Documents::RaceResult& result = User().Result;
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(result.Won);
    EXPECT_EQ(result.RaceIncome, 100);
    // -1 again, here because a solo race has no opponent to measure against.
    EXPECT_FLOAT_EQ(result.OpponentDistance, -1.0f);
    EXPECT_EQ(result.NitroTokensTotal, 1);
    EXPECT_FLOAT_EQ(result.DriftPercent, 0.0f);         // a lane without drift lanes: 0, not 0/0
    EXPECT_NEAR(result.FramesPerSecond, 50.0f, 0.01f);  // one frame of 0.02 s a step
    EXPECT_FLOAT_EQ(race->UserProgressPercentage(), 100.0f);
    EXPECT_TRUE(race->RaceFinished());
}

TEST_F(RaceFinish, TheOpponentFinishingFirstWinsAndTheUserEarnsTheLostShareOfTheFloatProduct) {
    // The income is a whole number, so the kind of product matters: cut down to an integer, the
    // float one pays 7 and the double one would pay 6.
    Tuning().RewardLostRace = 0.7f;  // 0.7 x 10 is 7 in float, 6.99999... in double
    Begin(TestRace(kTestStraightCircuit, "", true, 60.0f, Documents::CarAIParameters(100.0f, 100.0f), 10));
    ASSERT_TRUE(StepUntil([&] { return race->IsPlayerRacing(1); }));
    // The cars are otherwise level, so the opponent is pushed ahead by hand, and only once it is
    // racing.
    Opponent().TrackPos += 20.0f;
    ASSERT_TRUE(StepUntilFinished(Opponent()));
    // User minus opponent, so it is negative while the user is behind. It has to be taken before
    // the next step, as both results keep the distance of this moment; the opponent's has the
    // opposite sign.
    const float lead = User().TrackPos - Opponent().TrackPos;
    EXPECT_TRUE(Opponent().Result.Won);
    EXPECT_EQ(Opponent().Result.RaceIncome, 10);
    EXPECT_FLOAT_EQ(Opponent().Result.OpponentDistance, -lead);
    EXPECT_FLOAT_EQ(User().Result.OpponentDistance, lead);
    EXPECT_LT(lead, 0.0f);
    EXPECT_NE(race->UserRaceState(), RaceState::Finished);
    ASSERT_TRUE(StepUntilFinished(User()));
    EXPECT_FALSE(User().Result.Won);
    EXPECT_EQ(User().Result.RaceIncome, 7);
    EXPECT_FLOAT_EQ(User().Result.OpponentDistance, lead);  // measured at the first finish only
    // Compares addresses: the race hands out the opponent's own result, not a copy.
    EXPECT_EQ(race->OpponentResult(), &Opponent().Result);
}

TEST_F(RaceFinish, BothCarsCrossingInOneStepTheUserIsJudgedFirstAndWins) {
    Begin(TestRace(kTestStraightCircuit, "", true, 60.0f, Documents::CarAIParameters(100.0f, 100.0f)));
    // Waits for either car, so finding both finished right afterwards proves that they crossed in
    // the same step.
    ASSERT_TRUE(StepUntil([&] {
        return User().RaceState == RaceState::Finished || Opponent().RaceState == RaceState::Finished;
    }));
    // The same car, the same start and no lane: the two cars are level all the way.
    EXPECT_EQ(User().RaceState, RaceState::Finished);
    EXPECT_EQ(Opponent().RaceState, RaceState::Finished);
    EXPECT_TRUE(User().Result.Won);
    EXPECT_FALSE(Opponent().Result.Won);
    EXPECT_FLOAT_EQ(User().Result.OpponentDistance, 0.0f);
    EXPECT_FLOAT_EQ(Opponent().Result.OpponentDistance, 0.0f);
    EXPECT_FLOAT_EQ(User().Result.TotalSeconds, Opponent().Result.TotalSeconds);
}

TEST_F(RaceFinish, TheFinishTakeAndTheSlowMotionComeAtTheirDistancesOnce) {
    int takes = 0;
    int slowMotions = 0;
    race->OnBeginFinishCameraTakes.Add([&] { ++takes; });
    race->OnEnterFinishSlomo.Add([&] { ++slowMotions; });
    Begin(TestRace(kTestStraightCircuit, "", false));
    const Race::CircuitBehaviour& circuit = *race->Circuit();
    const float finish = circuit.TrackFinishPos();
    // Holds the position from the last step before the take. The condition returns before updating
    // it, so the two checks below enclose the trigger point: the car was short of it one step
    // earlier and has reached it now.
    float before = User().TrackPos;
    ASSERT_TRUE(StepUntil([&] {
        if (race->CameraFinish()) return true;
        before = User().TrackPos;
        return false;
    }));
    EXPECT_EQ(takes, 1);
    EXPECT_GE(User().TrackPos, finish - Tuning().CameraFinishLineDistanceStart - 0.01f);
    EXPECT_LT(before, finish - Tuning().CameraFinishLineDistanceStart + 0.01f);
    EXPECT_EQ(race->RaceCamera()->CurrentView(), Race::RaceCameraBehaviour::View::FixedLookAtCar);
    // The take also hides the pattern cursor.
    EXPECT_FALSE(User().PatternCursor->gameObject()->activeSelf());
    // The take must come first; the slow motion starts in a later step.
    EXPECT_FALSE(race->CameraSloMo());

    ASSERT_TRUE(StepUntil([&] { return race->CameraSloMo(); }));
    EXPECT_EQ(slowMotions, 1);
    // Only the lower bound is checked: the slow motion may not start before its distance ahead of
    // the line.
    EXPECT_GE(User().TrackPos, finish - Tuning().CameraFinishSlomoMetersIn - 0.01f);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), RaceManager::SlomoTimeScale);
    // Waits for normal speed to return, which must not happen before the car is the set distance
    // past the line.
    ASSERT_TRUE(StepUntil([&] { return Engine::Time::timeScale() == 1.0f; }));
    EXPECT_GE(User().TrackPos, finish + Tuning().CameraFinishSlomoMetersOut - 0.01f);
    // The physics step must be back at its normal length too, not just the time scale.
    EXPECT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), kStep);
    // Both triggers stay behind the car from here on, so 50 more steps would expose one that fires
    // again.
    Step(50);
    EXPECT_EQ(takes, 1);
    EXPECT_EQ(slowMotions, 1);
}

TEST_F(RaceFinish, ALoopCircuitHasNoFinishNoTakeAndNoSlowMotion) {
    Begin(TestRace(kTestLoopCircuit, "", false, 80.0f));
    // One and a half laps pass the end of the lap at least once, wherever the car starts.
    const float laps = 1.5f * race->Circuit()->Length();
    const float start = User().TrackPos;
    int turnsDriven = 0;
    RaceState state = User().RaceState;
    // The checks inside the condition run as the race is stepped, so a finish or a camera take
    // that lasted only briefly would be caught as well.
    ASSERT_TRUE(StepUntil([&] {
        // A turn counts when the state goes from Turn to Straight, that is, when the car leaves
        // it, so a turn still being driven at the end is not counted.
        if (User().RaceState != state && User().RaceState == RaceState::Straight && state == RaceState::Turn)
            ++turnsDriven;
        state = User().RaceState;
        EXPECT_NE(state, RaceState::Finished);
        EXPECT_FALSE(race->CameraFinish());
        EXPECT_FALSE(race->CameraSloMo());
        return User().TrackPos - start > laps;
    }));
    // Two turns a lap, the turn index wrapping round.
    EXPECT_GE(turnsDriven, 2);
    // With two turns the index may only be 0 or 1; one that went on counting past the end of the
    // lap would reach 2.
    EXPECT_LT(User().NextTurnIndex, 2);
}

}  // namespace
}  // namespace Game::Testing
