// The state machine and the automatic pedals, and the car motion with its drift model, on the test circuit
// with one turn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"
#include "game/race/TurnBehaviour.h"
#include "tests/content/race/RaceTestSupport.h"

namespace Game::Testing {
namespace {

using RaceState = Race::RaceState;
using Content::kTestOneTurnCircuit;

// Drives a user-only race over the one-turn circuit a fixed step at a time and compares the
// player's state, pedals, speed and drift angle with values worked out from the tuning. Each test
// changes the tuning first where it needs to, then calls Begin, then watches the race through
// StepUntil. That predicate runs before each tick, so it sees what the previous step left behind,
// and flags kept between calls catch the step on which something changes. Turn() reads the circuit
// of the running race and so needs Begin to have run.
class RaceStates : public RaceTest {
  protected:
    const Race::TurnBehaviour& Turn() const { return *race->Circuit()->Turns()[0].get(); }
    // The braking distance to the turn at speed v, by the tuning as the race blends it.
    float BrakingDistance(float v) const {
        // The limit is a share of the turn's reference speed: at 80 percent of a 100 km/h turn it
        // is 80 km/h.
        const float limit =
            Blend(User(), TuningPair::MaxTurnSpeedPercentage) / 100.0f * Turn().ReferenceSpeedKmh();
        // Used as a divisor below, so it must be above zero; the test that sets braking to zero
        // checks the zone directly instead.
        const float brake = Blend(User(), TuningPair::BrakeKmhPerSec);
        // Seconds needed to shed the excess, times the current speed in m/s. With a limit of 50
        // and a brake of 30, 80 km/h gives 1 s times 22.2 m/s, so 22.2 m. A car below the limit
        // would give a negative distance, which is cut to zero.
        return Engine::Mathf::Max(((v - limit) / brake) * (v / 3.6f), 0.0f);
    }
};

TEST_F(RaceStates, EveryStateChangeIsNotifiedInDrivingOrder) {
    std::vector<RaceState> states;
    // Subscribed before Begin, because the expected list starts with Intro; a later listener could
    // miss that first change.
    race->OnStateChange.Add([&](int playerIndex, bool isUser, RaceState state) {
        EXPECT_EQ(playerIndex, 0);
        EXPECT_TRUE(isUser);
        states.push_back(state);
    });
    Begin(TestRace(kTestOneTurnCircuit, "", false, 80.0f));
    bool lightsOnInBrakingZone = false;
    ASSERT_TRUE(StepUntil([&] {
        if (User().RaceState == RaceState::BrakingZone && User().InputBrakePedal)
            lightsOnInBrakingZone = lightsOnInBrakingZone || UserCar().BrakeLightsEnabled();
        if (User().RaceState == RaceState::Straight && !User().InputBrakePedal) {
            EXPECT_FALSE(UserCar().BrakeLightsEnabled());
        }
        return User().RaceState == RaceState::Finished;
    }));
    // The whole list is compared, so a repeated, skipped or swapped notification fails. Straight
    // is there twice, before and after the turn.
    const std::vector<RaceState> expected = {RaceState::Intro, RaceState::Straight, RaceState::BrakingZone,
                                             RaceState::Turn,  RaceState::Straight, RaceState::Finished};
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(lightsOnInBrakingZone);
    EXPECT_EQ(User().NextTurnIndex, 1);
    EXPECT_EQ(User().CurrentTurn.get(), nullptr);
}

TEST_F(RaceStates, BrakingBeginsWhenTheBrakingDistanceReachesTheTurnsStartZone) {
    Begin(TestRace(kTestOneTurnCircuit, "", false, 80.0f));
    const Race::CircuitBehaviour& circuit = *race->Circuit();
    // Starts true so that a car already in the braking zone at the first look fails the check that
    // the previous step was still too early.
    bool probedBefore = true;
    ASSERT_TRUE(StepUntil([&] {
        // Uses the speed after the step's motion, which is also what the state machine sees within
        // that step.
        const float d = BrakingDistance(UserCar().SpeedKmhNoBoost());
        const bool probed = circuit.IsCarAtTurnBeginDistance(User().TrackPos, d, 0);
        // The probe holds now and did not hold one step ago, so the state changed on the first
        // possible step, neither early nor late.
        if (User().RaceState == RaceState::BrakingZone) {
            EXPECT_TRUE(probed);
            EXPECT_FALSE(probedBefore);
            // A positive distance proves the car was above the limit, so the braking began ahead
            // of the zone.
            EXPECT_GT(d, 0.0f);
            return true;
        }
        probedBefore = User().RaceState == RaceState::Straight ? probed : false;
        return false;
    }));
    EXPECT_EQ(User().CurrentTurn.get(), &Turn());
    // Faster than the turn allows: braking, lights on.
    Step();
    EXPECT_TRUE(User().InputBrakePedal);
    EXPECT_FALSE(User().InputGasPedal);
    EXPECT_TRUE(UserCar().BrakeLightsEnabled());
}

TEST_F(RaceStates, ACarSlowerThanTheTurnLimitBrakesOnlyAtTheZoneItself) {
    // With both ends of the range at zero the blend is zero for the car's stat, so the car keeps
    // its 30 km/h for the whole approach.
    Tuning().AccelerationKmhPerSecMin = 0.0f;
    Tuning().AccelerationKmhPerSecMax = 0.0f;
    Begin(TestRace(kTestOneTurnCircuit, "", false, 30.0f));
    const Race::CircuitBehaviour& circuit = *race->Circuit();
    // The premise of the test: 30 km/h is under the limit, so zero is the right distance to probe
    // with.
    ASSERT_FLOAT_EQ(BrakingDistance(30.0f), 0.0f);
    bool atZoneBefore = true;
    ASSERT_TRUE(StepUntil([&] {
        const bool atZone = circuit.IsCarAtTurnBeginDistance(User().TrackPos, 0.0f, 0);
        if (User().RaceState == RaceState::BrakingZone) {
            EXPECT_TRUE(atZone);
            EXPECT_FALSE(atZoneBefore);
            return true;
        }
        atZoneBefore = User().RaceState == RaceState::Straight ? atZone : false;
        return false;
    }));
    Step();
    // Being in the braking zone does not by itself press the brake; the pedal depends on the
    // speed.
    EXPECT_FALSE(User().InputBrakePedal);  // already below the limit
    EXPECT_TRUE(User().InputGasPedal);
}

// Predicts the speed after a braking step from what held before it, since a step moves the car
// with the pedals set by the step before.
TEST_F(RaceStates, BrakesInASlowZoneAtTheSlowZoneRate) {
    Tuning().AccelerationKmhPerSecMin = 0.0f;
    Tuning().AccelerationKmhPerSecMax = 0.0f;
    Begin(TestRace(kTestOneTurnCircuit, "", false, 80.0f));
    int slowSteps = 0;
    int normalSteps = 0;
    ASSERT_TRUE(StepUntil([&] {
        if (User().RaceState == RaceState::Finished) return true;
        const bool braking = User().InputBrakePedal && User().CurrentTurn;
        const bool slow = braking && Turn().IsPointInsideSlowZone(Front(User()));
        const float before = UserCar().SpeedKmhNoBoost();
        // This tick comes on top of the one StepUntil makes after a false return, so a round runs
        // two steps and measures the first.
        session->Tick();
        if (!braking || User().RaceState == RaceState::Finished) return false;
        const float rate =
            slow ? Tuning().BrakeKmhPerSecSlowTurnZones : Blend(User(), TuningPair::BrakeKmhPerSec);
        // Braking takes off twice the rate times the step: at a rate of 40, 80 km/h becomes 80 - 2
        // * 40 * 0.02 = 78.4.
        EXPECT_FLOAT_EQ(UserCar().SpeedKmhNoBoost(), Engine::Mathf::Max(before - 2.0f * rate * kStep, 0.0f));
        ++(slow ? slowSteps : normalSteps);
        return false;
    }));
    // Without both counts the loop could pass having measured only one of the two rates.
    EXPECT_GT(slowSteps, 0);
    EXPECT_GT(normalSteps, 0);
}

TEST_F(RaceStates, DriftsIntoTheTurnsSideAndFishTailsAtItsExit) {
    Begin(TestRace(kTestOneTurnCircuit, "", false, 80.0f));
    // Through the turn: the right-hand bend drifts the car to positive angles, towards the turn's angle.
    float largest = 0.0f;
    ASSERT_TRUE(StepUntil([&] {
        if (User().RaceState == RaceState::Turn) {
            // The maximum starts at zero and keeps the sign, so a drift to the wrong side would
            // leave it at zero and fail below.
            largest = Engine::Mathf::Max(largest, UserCar().DriftAngle());
            EXPECT_EQ(User().DriftDirection, 1.0f);
        }
        // The turn index tells the straight after the turn from the one before it.
        return User().RaceState == RaceState::Straight && User().NextTurnIndex == 1;
    }));
    EXPECT_GT(largest, 10.0f);
    // Towards the turn's angle, or its slow stretch's larger one, never beyond.
    EXPECT_LE(largest,
              Engine::Mathf::Max(Turn().ReferenceDriftAngle(), Turn().SlowReferenceDriftAngle()) + 1.0f);
    // The exit: a fish-tail of 1 s from the angle the car left with, fading by the square of the time left.
    ASSERT_TRUE(UserCar().HasFishTailActive());
    const float a = std::fabs(UserCar().DriftAngle());
    EXPECT_GT(a, 0.0f);
    Step();
    const float e = kStep;
    // With e = 0.02 the fade is 0.98 squared, 0.9604, and the swing at 0.8 cycles per second is
    // cos(0.1005), about 0.995. An exit angle of 20 degrees therefore becomes about 19.1.
    EXPECT_NEAR(UserCar().DriftAngle(),
                (1.0f - e) * (1.0f - e) * std::cos(2.0f * Engine::Mathf::PI * 0.8f * e) * a, 0.05f);
    // Fifty steps of 0.02 s plus the one above make 1.02 s, just past the end of the fish-tail.
    Step(50);
    EXPECT_FALSE(UserCar().HasFishTailActive());
    EXPECT_NEAR(UserCar().DriftAngle(), 0.0f, 0.5f);
}

TEST_F(RaceStates, ANoBrakeTuningBrakesAtTheZoneAndNeverGivesNaN) {
    // A zero rate puts a zero divisor into the braking distance: infinity above the limit, NaN
    // exactly at it. Either could spread into position, speed and angle, so all three are checked
    // on each round.
    Tuning().BrakeKmhPerSecMin = 0.0f;
    Tuning().BrakeKmhPerSecMax = 0.0f;
    Begin(TestRace(kTestOneTurnCircuit, "", false, 80.0f));
    ASSERT_TRUE(StepUntil([&] {
        EXPECT_TRUE(std::isfinite(User().TrackPos));
        EXPECT_TRUE(std::isfinite(UserCar().SpeedKmh()));
        EXPECT_TRUE(std::isfinite(UserCar().DriftAngle()));
        if (User().RaceState == RaceState::BrakingZone) {
            EXPECT_TRUE(race->Circuit()->IsCarAtTurnBeginDistance(User().TrackPos, 0.0f, 0));
        }
        return User().RaceState == RaceState::Finished;
    }));
    EXPECT_TRUE(std::isfinite(User().Result.TotalSeconds));
}

}  // namespace
}  // namespace Game::Testing
