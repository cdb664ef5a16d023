// The order of one fixed step (motion, then the state machine, pedals, finish and judgement) and what it
// means for a race: when the first acceleration comes, what the race clock counts, that every check sees the
// same step's motion, and that time changes made inside a step apply from the next one.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/race/FinishLineBehaviour.h"
#include "game/race/RaceCameraBehaviour.h"
#include "game/race/TurnBehaviour.h"
#include "tests/content/race/RaceTestSupport.h"

namespace Game::Testing {
namespace {

using RaceState = Race::RaceState;
using Content::kTestOneTurnCircuit;
using Content::kTestStraightCircuit;

using RaceStepOrder = RaceTest;

TEST_F(RaceStepOrder, FirstAccelerationComesTwoStepsAfterTheIntro) {
    Begin(TestRace(kTestStraightCircuit, "", false, 60.0f));
    const float start = User().TrackPos;
    ASSERT_EQ(User().RaceState, RaceState::Intro);

    // Step 1 leaves the intro; its motion rolls at the start speed, and no pedal is set yet.
    Step();
    EXPECT_EQ(User().RaceState, RaceState::Straight);
    EXPECT_FLOAT_EQ(UserCar().SpeedKmhNoBoost(), 60.0f);
    EXPECT_FLOAT_EQ(User().TrackPos, start + 60.0f * kStep / 3.6f);
    EXPECT_FALSE(User().InputGasPedal);
    // Step 2 moves with the pedals of step 1 (none), then sets the gas.
    Step();
    EXPECT_FLOAT_EQ(UserCar().SpeedKmhNoBoost(), 60.0f);
    EXPECT_TRUE(User().InputGasPedal);
    // Step 3 is the first to accelerate: twice the acceleration times the step.
    Step();
    const float acceleration = Blend(User(), TuningPair::AccelerationKmhPerSec);
    EXPECT_FLOAT_EQ(UserCar().SpeedKmhNoBoost(), 60.0f + 2.0f * acceleration * kStep);
}

TEST_F(RaceStepOrder, RaceClockStartsAfterTheIntroStepAndIncludesTheFinishingStep) {
    Begin(TestRace(kTestStraightCircuit, "", false, 60.0f));
    Step();
    EXPECT_FLOAT_EQ(race->TimerRace(), 0.0f);  // the intro's step is never timed
    Step();
    EXPECT_FLOAT_EQ(race->TimerRace(), kStep);
    float before = race->TimerRace();
    float step = Engine::Time::fixedDeltaTime();
    ASSERT_TRUE(StepUntil([&] {
        if (User().RaceState == RaceState::Finished) return true;
        before = race->TimerRace();
        step = Engine::Time::fixedDeltaTime();
        return false;
    }));
    EXPECT_FLOAT_EQ(User().Result.TotalSeconds, before + step);
    EXPECT_FLOAT_EQ(race->UserProgressSeconds(), User().Result.TotalSeconds);
}

TEST_F(RaceStepOrder, EveryCheckSeesTheSameStepsMotion) {
    Begin(TestRace(kTestOneTurnCircuit, "", false, 80.0f));
    const Race::TurnBehaviour& turn = *race->Circuit()->Turns()[0].get();
    RaceState state = User().RaceState;
    Engine::Vector3 frontBefore = Front(User());
    int changes = 0;
    ASSERT_TRUE(StepUntil([&] {
        if (User().RaceState != state) {
            ++changes;
            state = User().RaceState;
            const Engine::Vector3 front = Front(User());
            // Each zone is met where this step's motion put the car's front.
            if (state == RaceState::Turn) {
                EXPECT_TRUE(turn.IsPointInsideStart(front));
            }
            if (state == RaceState::Finished) {
                EXPECT_TRUE(race->FinishLine()->IsPointInsideFinish(front));
                EXPECT_FALSE(race->FinishLine()->IsPointInsideFinish(frontBefore));
            }
        }
        frontBefore = Front(User());
        return state == RaceState::Finished;
    }));
    EXPECT_EQ(changes, 5);  // Straight, BrakingZone, Turn, Straight, Finished
}

TEST_F(RaceStepOrder, TimeChangedInsideAStepAppliesFromTheNextStep) {
    Begin(TestRace(kTestStraightCircuit, "", false, 60.0f));
    float before = 0.0f;
    ASSERT_TRUE(StepUntil([&] {
        if (race->CameraSloMo()) return true;
        before = race->TimerRace();
        return false;
    }));
    // The step that began the finish slow motion ran at the normal step; the next runs at a tenth of it.
    EXPECT_NEAR(race->TimerRace() - before, kStep, 1e-5f);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), RaceManager::SlomoTimeScale);
    EXPECT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), kStep * RaceManager::SlomoTimeScale);
    before = race->TimerRace();
    Step();
    EXPECT_NEAR(race->TimerRace() - before, kStep * RaceManager::SlomoTimeScale, 1e-5f);
}

TEST_F(RaceStepOrder, BothPlayersLeaveTheIntroInTheSameStepAndTheCameraLinksBehind) {
    Begin(TestRace(kTestStraightCircuit, "", true, 60.0f, Documents::CarAIParameters(100.0f, 100.0f)));
    ASSERT_EQ(race->PlayerCount(), 2);
    EXPECT_EQ(race->RaceCamera()->CurrentView(), Race::RaceCameraBehaviour::View::PassBy);
    int steps = 0;
    ASSERT_TRUE(StepUntil([&] {
        ++steps;
        EXPECT_EQ(User().RaceState, Opponent().RaceState);
        return User().RaceState == RaceState::Straight;
    }));
    EXPECT_GT(race->TimerIntro(), Tuning().CameraIntroDuration);
    EXPECT_NEAR(static_cast<float>(steps - 1) * kStep, Tuning().CameraIntroDuration, 2.0f * kStep);
    EXPECT_EQ(Opponent().RaceState, RaceState::Straight);
    EXPECT_EQ(race->RaceCamera()->CurrentView(), Race::RaceCameraBehaviour::View::BehindCar);
}

}  // namespace
}  // namespace Game::Testing
