// The touch judgement on the straight test circuit: token catches and combos, failed presses, drifts over a
// lane with their boost and nitro conversion, uber nitro with its slow-motion pulse, god mode, time standing
// still, and the opponent AI's presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/race/NitroTokenBehaviour.h"
#include "game/race/RaceCameraBehaviour.h"
#include "tests/content/race/RaceTestSupport.h"

namespace Game::Testing {
namespace {

using RaceState = Race::RaceState;
using Content::kTestStraightCircuit;

// Races are stepped by hand and fed touches, either directly or from inside the race's own hover
// events, and the player state, car speeds and raised events are then compared with figures worked
// out from the tuning. Listeners and tuning changes go in before Begin. A typical test then steps
// to a known moment, writes amounts such as nitro or combo straight into the player, presses and
// steps once, so that a change can be put down to that single step. ComboChange holds the
// arguments of one OnComboChange call, and the fixture gathers them in the order they were raised.
struct ComboChange {
    int player;
    bool isUser;
    int oldValue;
    int newValue;
    // The player's nitro once the change is made, not the amount the catch added or the fail took.
    float nitro;
};

class RaceJudgement : public RaceTest {
  protected:
    void RecordCombos() {
        race->OnComboChange.Add([this](int player, bool isUser, int oldValue, int newValue, float nitro) {
            combos.push_back({player, isUser, oldValue, newValue, nitro});
        });
    }
    // The user taps at the start of every token's hover, as a player in time would.
    void TapEveryToken() {
        // The press is made from within the hover event, so it arrives while the step that raised
        // the event is still running. No release is ever sent, so catching several tokens relies
        // on each repeated press counting as a new one.
        race->OnHoverNitroToken.Add([this](int player, bool, int, int, bool isStart, bool, bool, bool) {
            if (player == 0 && isStart) race->OnTouchPanelEvent(true);
        });
    }
    // Steps until the user's cursor is over its lane's drift zone (true), or the race is over.
    bool StepUntilOverALane() {
        // Latches, because the start of a hover is reported once and the condition is tested
        // between steps. A cursor already over a lane when this is called does not count; the next
        // start is awaited.
        bool over = false;
        const auto token =
            race->OnHoverDriftZone.Add([&](int player, bool, float, int, int, bool isStart, bool, bool) {
                over = over || (player == 0 && isStart);
            });
        // The wait also ends when the user finishes, so the latch is tested again to tell a lane
        // reached from a race that ran out.
        const bool found = StepUntil([&] { return over || User().RaceState == RaceState::Finished; }) && over;
        // The handler refers to locals of this call, so it must be removed before they go out of
        // scope.
        race->OnHoverDriftZone.Remove(token);
        return found;
    }
    // With both ends of the range at zero the blend is zero for any car, so a speed read before a
    // press changes only by the press's penalty.
    void DisableAcceleration() {
        Tuning().AccelerationKmhPerSecMin = 0.0f;
        Tuning().AccelerationKmhPerSecMax = 0.0f;
    }

    std::vector<ComboChange> combos;
};

TEST_F(RaceJudgement, APressAtATokensHoverCatchesItInThatStep) {
    RecordCombos();
    TapEveryToken();
    Begin(TestRace(kTestStraightCircuit, "20o", false));
    ASSERT_TRUE(StepUntil([&] { return !combos.empty(); }, 2000));
    const float n = Blend(User(), TuningPair::N2OIncrease);
    ASSERT_EQ(combos.size(), 1U);
    EXPECT_EQ(combos[0].player, 0);
    EXPECT_TRUE(combos[0].isUser);
    EXPECT_EQ(combos[0].oldValue, 0);
    EXPECT_EQ(combos[0].newValue, 1);
    EXPECT_FLOAT_EQ(combos[0].nitro, n);
    EXPECT_EQ(User().CurrentCombo, 1);
    EXPECT_EQ(User().Result.NitroTokensSuccess, 1);
    EXPECT_EQ(User().Result.MaxCombo, 1);
    EXPECT_FLOAT_EQ(User().NitroAmount, n);
    // Reads the other way round from its name: true while the token still lies on the lane, false
    // once it has been caught.
    EXPECT_FALSE(User().Pattern->WasNitroTokenPressed(0));  // taken
    EXPECT_EQ(User().Result.Fails, 0);
}

TEST_F(RaceJudgement, EachCatchInARowAddsMoreNitro) {
    RecordCombos();
    TapEveryToken();
    Begin(TestRace(kTestStraightCircuit, "20ooo", false));
    ASSERT_TRUE(StepUntil([&] { return combos.size() == 3; }, 2000));
    const float n = Blend(User(), TuningPair::N2OIncrease);
    const float k = Tuning().N2OIncreaseMultiplierPerCombo;
    float expected = 0.0f;
    for (int combo = 1; combo <= 3; ++combo) {
        // The first catch adds n and each later one k times n more than the one before, with the
        // sum held to 0..1. With n = 0.1 and k = 0.5 the amounts would be 0.1, 0.25 and 0.45.
        expected = Engine::Mathf::Clamp01(expected + n * (1.0f + k * static_cast<float>(combo - 1)));
        EXPECT_EQ(combos[static_cast<std::size_t>(combo - 1)].newValue, combo);
        EXPECT_FLOAT_EQ(combos[static_cast<std::size_t>(combo - 1)].nitro, expected);
    }
    EXPECT_EQ(User().Result.MaxCombo, 3);
    EXPECT_FLOAT_EQ(User().NitroAmount, expected);
}

TEST_F(RaceJudgement, APressOverAGapFailsAndIsDroppedForTheUserOnly) {
    DisableAcceleration();
    RecordCombos();
    // An empty pattern lays no token and no lane, so a press at any point is over a gap. It also
    // gives the full-skill AI nothing to answer, leaving the opponent's touch to the test.
    Begin(TestRace(kTestStraightCircuit, "", true, 60.0f, Documents::CarAIParameters(100.0f, 100.0f)));
    ASSERT_TRUE(StepUntil([&] { return race->IsPlayerRacing(0) && race->IsPlayerRacing(1); }));
    Step(3);
    User().CurrentCombo = 3;
    User().NitroAmount = 0.5f;
    const float speed = UserCar().SpeedKmhNoBoost();
    race->OnTouchPanelEvent(true);
    race->OnTouchAIEvent(1, true, false);
    Step();
    EXPECT_EQ(User().Result.Fails, 1);
    // The car loses twice the tuned figure, so a tuning value of 5 would cost 10 km/h.
    EXPECT_FLOAT_EQ(UserCar().SpeedKmhNoBoost(), speed - 2.0f * Tuning().KmhLoseOnPressFail);
    EXPECT_EQ(User().CurrentCombo, 0);
    // This tuning value is on a 0..100 scale while nitro runs from 0 to 1: a value of 10 would
    // leave 0.4 of the 0.5.
    EXPECT_FLOAT_EQ(User().NitroAmount, 0.5f - Tuning().N2OLosePercentOnPressFail / 100.0f);
    EXPECT_FALSE(User().InputTouch);  // dropped: it must be made again
    EXPECT_EQ(Opponent().Result.Fails, 1);
    EXPECT_TRUE(Opponent().InputTouch);  // the opponent's press is kept
    // Both fails fall in the same step and are reported in player order, the user first.
    ASSERT_EQ(combos.size(), 2U);
    EXPECT_EQ(combos[0].oldValue, 3);
    EXPECT_EQ(combos[0].newValue, 0);
    EXPECT_FLOAT_EQ(combos[0].nitro, User().NitroAmount);
    EXPECT_EQ(combos[1].player, 1);
    EXPECT_FALSE(combos[1].isUser);
    // Still held, nothing more fails: only a press that begins is judged.
    Step();
    EXPECT_EQ(Opponent().Result.Fails, 1);
}

TEST_F(RaceJudgement, ADriftStartsWithAPressOverTheLaneNotWithOneHeldFromAGap) {
    std::vector<int> drifts;  // 0 start, 1 continue, 2 finish
    race->OnDrift.Add([&](int player, bool, bool isStart, bool isContinue, bool isFinish, float, float, float,
                          float, float) {
        EXPECT_EQ(player, 0);
        // Exactly one of the three flags is set in each call, which is what lets the handler store
        // a call as a single number.
        EXPECT_EQ(int(isStart) + int(isContinue) + int(isFinish), 1);
        drifts.push_back(isStart ? 0 : (isContinue ? 1 : 2));
    });
    Begin(TestRace(kTestStraightCircuit, "20----------", false));
    ASSERT_TRUE(StepUntil([&] { return race->IsPlayerRacing(0); }));
    race->OnTouchPanelEvent(true);  // over the gap before the lane
    Step();
    EXPECT_EQ(User().Result.Fails, 1);
    ASSERT_TRUE(StepUntilOverALane());
    EXPECT_TRUE(drifts.empty());  // the held press was dropped at the gap
    EXPECT_FLOAT_EQ(UserCar().BoostDriftKmh(), 0.0f);
    race->OnTouchPanelEvent(true);
    Step();
    ASSERT_EQ(drifts, std::vector<int>{0});
    EXPECT_FLOAT_EQ(UserCar().BoostDriftKmh(), Blend(User(), TuningPair::SpeedKmhIncreaseDrift));
    EXPECT_TRUE(User().PatternCursor->DriftParticlesEnabled());
    Step(10);
    EXPECT_GT(race->RaceCamera()->DriftEffectIntensity(), 0.0f);
    race->OnTouchPanelEvent(false);
    Step();
    EXPECT_EQ(drifts.back(), 2);
    // The starting step and the releasing step report no continue, so only the ten steps between
    // them count: twelve steps give one start, ten continues and one finish.
    EXPECT_EQ(std::count(drifts.begin(), drifts.end(), 1), 10);
    EXPECT_FLOAT_EQ(UserCar().BoostDriftKmh(), 0.0f);
    EXPECT_FALSE(User().PatternCursor->DriftParticlesEnabled());
    EXPECT_GT(User().Pattern->DriftLaneLengthSuccess(), 0.0f);
}

TEST_F(RaceJudgement, HoldingOverALaneConvertsNitroIntoUberNitro) {
    Begin(TestRace(kTestStraightCircuit, "20----------", false));
    ASSERT_TRUE(StepUntilOverALane());
    User().NitroAmount = 0.5f;
    race->OnTouchPanelEvent(true);
    // The step that starts the drift is left out of the measurements, so the loop compares only
    // steps in which the drift continues.
    Step();
    const float rate = Blend(User(), TuningPair::N2OConversionPerSec);
    for (int i = 0; i < 5; ++i) {
        const float nitro = User().NitroAmount;
        const float uber = User().UberNitroAmount;
        Step();
        // What leaves nitro arrives in uber nitro unchanged. At a rate of 0.5 per second and a
        // step of 0.02 s, each step moves 0.01.
        EXPECT_FLOAT_EQ(User().NitroAmount, nitro - rate * kStep);
        EXPECT_FLOAT_EQ(User().UberNitroAmount, uber + rate * kStep);
    }
    // Without nitro the drift goes on, converting nothing.
    User().NitroAmount = 0.0f;
    const float uber = User().UberNitroAmount;
    Step(3);
    EXPECT_FLOAT_EQ(User().UberNitroAmount, uber);
    EXPECT_TRUE(User().PatternCursor->DriftParticlesEnabled());
}

TEST_F(RaceJudgement, UberNitroStartsWithAPulseOfSlowMotionAndDrainsAway) {
    // Equal ends make the blend the same for every car, so the drain time does not depend on the
    // user's car.
    Tuning().NitroLosePercentPerSecondMin = 100.0f;  // drained in one second
    Tuning().NitroLosePercentPerSecondMax = 100.0f;
    std::vector<bool> uber;
    race->OnUberNitroStateChange.Add([&](int player, bool isUser, bool enabled) {
        EXPECT_EQ(player, 0);
        EXPECT_TRUE(isUser);
        uber.push_back(enabled);
    });
    Begin(TestRace(kTestStraightCircuit, "20-----------------", false));
    ASSERT_TRUE(StepUntilOverALane());
    User().NitroAmount = 0.5f;
    // Just short of full, so that the conversion of the very step that starts the drift fills it
    // and sets off uber mode.
    User().UberNitroAmount = 0.999f;
    User().CurrentCombo = 2;
    race->OnTouchPanelEvent(true);
    Step();
    ASSERT_EQ(uber, std::vector<bool>{true});
    EXPECT_TRUE(User().UberMode);
    EXPECT_EQ(User().CurrentCombo, 0);
    // Starting uber mode empties what is left of the nitro. The touch stays down for the rest of
    // the test, but with no nitro to convert the drift cannot refill the uber nitro as it drains.
    EXPECT_FLOAT_EQ(User().NitroAmount, 0.0f);
    EXPECT_FLOAT_EQ(UserCar().BoostUberNitroKmh(), Blend(User(), TuningPair::SpeedKmhIncreaseNitro));
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), RaceManager::SlomoTimeScale);
    EXPECT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), kStep * RaceManager::SlomoTimeScale);
    // 0.15 s of game time at a tenth of the step: about 75 short steps, then time runs normally again.
    int pulse = 0;
    // Counts the checks made while time is still slow. The cap of 200 ends the wait if the pulse
    // never does, and the count then fails the comparison below.
    ASSERT_TRUE(StepUntil([&] { return Engine::Time::timeScale() == 1.0f || ++pulse > 200; }));
    EXPECT_NEAR(pulse, 75, 2);
    EXPECT_FLOAT_EQ(Engine::Time::fixedDeltaTime(), kStep);
    // Draining: off when empty, with everything it gave taken back.
    ASSERT_TRUE(StepUntil([&] { return !User().UberMode; }, 200));
    EXPECT_EQ(uber, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(User().UberNitroAmount, 0.0f);
    EXPECT_FLOAT_EQ(UserCar().BoostUberNitroKmh(), 0.0f);
    EXPECT_NEAR(User().Result.SecondsInUberNitro, 1.0f, 0.05f);
}

TEST_F(RaceJudgement, TheOpponentsUberNitroChangesNoTime) {
    Begin(TestRace(kTestStraightCircuit, "20-----------------", true, 60.0f,
                   Documents::CarAIParameters(100.0f, 100.0f)));
    Opponent().NitroAmount = 0.5f;
    Opponent().UberNitroAmount = 0.999f;
    ASSERT_TRUE(StepUntil([&] {
        EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
        // The camera's slow motion ends the wait too, so a race that gets that far without uber
        // mode fails the check below.
        return Opponent().UberMode || race->CameraSloMo();
    }));
    EXPECT_TRUE(Opponent().UberMode);
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
}

TEST_F(RaceJudgement, InUberModeAFailCostsUberNitroAndLeavesTheCombo) {
    DisableAcceleration();
    RecordCombos();
    Begin(TestRace(kTestStraightCircuit, "", false));
    ASSERT_TRUE(StepUntil([&] { return race->IsPlayerRacing(0); }));
    // The mode is set by hand, so none of the effects of entering it happen: the nitro and combo
    // written here stay as they are.
    User().UberMode = true;
    User().UberNitroAmount = 0.8f;
    User().CurrentCombo = 4;
    User().NitroAmount = 0.25f;
    race->OnTouchPanelEvent(true);
    Step();
    // The mode drains in the same step as the fail, so both losses are expected. The blended
    // percentages are used as fractions here, with no division by 100: a fail cost of 0.1 and a
    // drain of 0.2 per second over 0.02 s would leave 0.696 of 0.8.
    const float drained = Blend(User(), TuningPair::NitroLosePercentPerSecond) * kStep;
    EXPECT_FLOAT_EQ(User().UberNitroAmount,
                    0.8f - Blend(User(), TuningPair::NitroLosePercentOnPressFail) - drained);
    EXPECT_EQ(User().CurrentCombo, 4);
    ASSERT_EQ(combos.size(), 1U);
    // The event is raised even so, but reports 0 to 0 rather than the combo of 4 the player still
    // holds. A listener cannot read the combo from it in uber mode.
    EXPECT_EQ(combos[0].oldValue, 0);
    EXPECT_EQ(combos[0].newValue, 0);
    EXPECT_FLOAT_EQ(combos[0].nitro, 0.25f);
}

TEST_F(RaceJudgement, WithFailsIgnoredAFailIsOnlyCounted) {
    DisableAcceleration();
    RecordCombos();
    Begin(TestRace(kTestStraightCircuit, "", false));
    race->SetIgnoreFails(true);
    ASSERT_TRUE(StepUntil([&] { return race->IsPlayerRacing(0); }));
    Step(2);
    User().CurrentCombo = 3;
    User().NitroAmount = 0.5f;
    const float speed = UserCar().SpeedKmhNoBoost();
    race->OnTouchPanelEvent(true);
    Step();
    EXPECT_EQ(User().Result.Fails, 1);
    EXPECT_FLOAT_EQ(UserCar().SpeedKmhNoBoost(), speed);
    EXPECT_EQ(User().CurrentCombo, 3);
    EXPECT_FLOAT_EQ(User().NitroAmount, 0.5f);
    ASSERT_EQ(combos.size(), 1U);
    // The event still comes, with the unchanged combo as both old and new value, so a listener
    // must not take every call as a change.
    EXPECT_EQ(combos[0].oldValue, 3);
    EXPECT_EQ(combos[0].newValue, 3);
}

TEST_F(RaceJudgement, GodModeCatchesEveryTokenWithoutAPressAndNeverFails) {
    Begin(TestRace(kTestStraightCircuit, "20ooo", false));
    race->SetGodRace(true);
    ASSERT_TRUE(StepUntil([&] { return race->IsPlayerRacing(0); }));
    // Without god mode this press would count as a fail. No tapping handler is installed, so the
    // three catches below owe nothing to a press timed to a token.
    race->OnTouchPanelEvent(true);  // over a gap
    ASSERT_TRUE(StepUntil([&] { return User().Result.NitroTokensSuccess == 3; }, 2000));
    EXPECT_EQ(User().Result.Fails, 0);
    EXPECT_EQ(User().Result.MaxCombo, 3);
}

TEST_F(RaceJudgement, WithTimeStandingStillPressesAreJudgedButNothingConvertsOrDrains) {
    Begin(TestRace(kTestStraightCircuit, "", false));
    ASSERT_TRUE(StepUntil([&] { return race->IsPlayerRacing(0); }));
    User().UberMode = true;
    User().UberNitroAmount = 0.5f;
    Engine::Time::SetTimeScale(0.0f);
    const float position = User().TrackPos;
    const float clock = race->TimerRace();
    race->OnTouchPanelEvent(true);
    session->Tick();  // no fixed step at time scale 0: the circuit screen judges with UpdateRace(0)
    EXPECT_EQ(User().Result.Fails, 1);
    EXPECT_FLOAT_EQ(User().TrackPos, position);
    // Only the price of the fail is gone. The drain is scaled by elapsed time, which is zero here,
    // so it has no term in the sum.
    EXPECT_FLOAT_EQ(User().UberNitroAmount, 0.5f - Blend(User(), TuningPair::NitroLosePercentOnPressFail));
    EXPECT_FLOAT_EQ(race->TimerRace(), clock);
    // The scale is set through a static call and not on the race, so it has to be put back. Only
    // non-fatal checks stand in between, so a failed one cannot skip this.
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(RaceJudgement, TheOpponentAICatchesEveryTokenAtFullSkillAndFailsEveryOneAtNone) {
    // No intro, so that the opponent races over every token.
    Tuning().CameraIntroDuration = 0.0f;
    for (const float skill : {100.0f, 0.0f}) {
        // Seeded anew for each skill, so both races start from the same random sequence and the
        // second does not depend on how many numbers the first one drew.
        Engine::Random::InitState(11);
        Begin(TestRace(kTestStraightCircuit, "10o10o10oo10ooo", true, 60.0f,
                       Documents::CarAIParameters(skill, skill)));
        ASSERT_TRUE(StepUntil([&] { return Opponent().RaceState == RaceState::Finished; }));
        const int tokens = Opponent().Pattern->TotalNitroTokens();
        ASSERT_EQ(tokens, 7);
        EXPECT_EQ(Opponent().Result.NitroTokensSuccess, skill > 0.0f ? tokens : 0) << skill;
        // At no skill the AI does not stay idle: it makes one failing press for each token, so the
        // fails equal the seven tokens.
        EXPECT_EQ(Opponent().Result.Fails, skill > 0.0f ? 0 : tokens) << skill;
        // Closed inside the loop so that the next skill begins with a new race.
        session->Close();
    }
}

}  // namespace
}  // namespace Game::Testing
