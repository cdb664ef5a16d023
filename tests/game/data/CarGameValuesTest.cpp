/*
 * Checks the nine-stat value set of a car: its index order, adding, clamping to 0..100, the
 * weighted score and the difficulty drawn from score differences. The largest part covers the
 * random offset, which moves single stats until the score has shifted by the wanted amount and
 * then clamps the result. Those tests seed the shared random generator before each series of
 * draws, and use weights that keep float sums exact so that scores compare with ==. The last tests
 * check the display bars, which blend pairs of stats into fractions from 0 to 1.
 */
#include "game/data/CarGameValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/data/GlobalParameters.h"

namespace Game::Documents {
namespace {

CarGameValues AllStats(float v) {
    CarGameValues values;
    for (int i = 0; i < CarGameValues::kStatCount; ++i)
        values.Stat(i) = v;
    return values;
}

// Gives each stat its own value, first plus its index, so two stats swapped anywhere in a sum or a
// mapping change the result. AllStats could not show that.
CarGameValues Counting(float first) {
    CarGameValues values;
    for (int i = 0; i < CarGameValues::kStatCount; ++i)
        values.Stat(i) = first + static_cast<float>(i);
    return values;
}

// The array follows the index order of Stat, so weights[i] belongs to Stat(i). The tests that name
// zero-weight stats by index depend on this match.
void SetWeights(GlobalParameters& parameters, const std::array<float, CarGameValues::kStatCount>& weights) {
    parameters.ScoreWeightBarWidth = weights[0];
    parameters.ScoreWeightAcceleration = weights[1];
    parameters.ScoreWeightNitroSpeed = weights[2];
    parameters.ScoreWeightMaxSpeed = weights[3];
    parameters.ScoreWeightBrake = weights[4];
    parameters.ScoreWeightSpeedInCurve = weights[5];
    parameters.ScoreWeightSpeedInDrift = weights[6];
    parameters.ScoreWeightNitroAccum = weights[7];
    parameters.ScoreWeightNitroConver = weights[8];
}

TEST(CarGameValues, StatIndexOrderIsTheDocumentedOne) {
    const CarGameValues v = Counting(0.0f);
    EXPECT_EQ(v.BarWidth, 0.0f);
    EXPECT_EQ(v.Acceleration, 1.0f);
    EXPECT_EQ(v.NitroSpeed, 2.0f);
    EXPECT_EQ(v.MaxSpeed, 3.0f);
    EXPECT_EQ(v.Brake, 4.0f);
    EXPECT_EQ(v.SpeedInCurve, 5.0f);
    EXPECT_EQ(v.SpeedInDrift, 6.0f);
    EXPECT_EQ(v.NitroAccum, 7.0f);
    EXPECT_EQ(v.NitroConver, 8.0f);
}

TEST(CarGameValues, AddChangesOnlyTheTargetAndPlusChangesNeither) {
    CarGameValues a = Counting(1.0f);
    const CarGameValues b = AllStats(10.0f);
    // Index 0 gives 1 + 10 = 11 and each later stat one more, which is why the sum equals
    // Counting(11).
    const CarGameValues sum = a + b;
    EXPECT_EQ(a, Counting(1.0f));
    EXPECT_EQ(b, AllStats(10.0f));
    EXPECT_EQ(sum, Counting(11.0f));

    CarGameValues& returned = a.Add(b);
    // Add returns the object it changed, so calls can be chained without making a copy.
    EXPECT_EQ(&returned, &a);
    EXPECT_EQ(a, Counting(11.0f));
    EXPECT_EQ(b, AllStats(10.0f));
}

struct NormalizeCase {
    float in, out;
};

class CarGameValuesNormalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(CarGameValuesNormalize, ClampsEveryStatToTheCarScale) {
    const NormalizeCase& c = GetParam();
    // Puts the input into one stat at a time and leaves the others at 50, so a stat the clamp
    // skips, or a neighbour it overwrites, is named by its index.
    for (int i = 0; i < CarGameValues::kStatCount; ++i) {
        CarGameValues v = AllStats(50.0f);
        v.Stat(i) = c.in;
        CarGameValues& returned = v.Normalize();
        EXPECT_EQ(&returned, &v);
        EXPECT_EQ(v.Stat(i), c.out) << "stat " << i;
        for (int j = 0; j < CarGameValues::kStatCount; ++j) {
            if (j != i) {
                EXPECT_EQ(v.Stat(j), 50.0f);
            }
        }
    }
}

// NaN fails every ordered comparison, so a clamp made only of "less than" and "greater than" tests
// would let it through. Here it must end as 0. Both limits themselves stay unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, CarGameValuesNormalize,
                         ::testing::Values(NormalizeCase{-5.0f, 0.0f}, NormalizeCase{130.0f, 100.0f},
                                           NormalizeCase{0.0f, 0.0f}, NormalizeCase{100.0f, 100.0f},
                                           NormalizeCase{42.5f, 42.5f},
                                           NormalizeCase{std::numeric_limits<float>::infinity(), 100.0f},
                                           NormalizeCase{-std::numeric_limits<float>::infinity(), 0.0f},
                                           NormalizeCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

TEST(CarGameValues, ScoreIsTheWeightedSum) {
    GlobalParameters parameters;
    SetWeights(parameters, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // 1*1 + 2*2 + ... + 9*9 = 285
    EXPECT_FLOAT_EQ(Counting(1.0f).GetScore(parameters), 285.0f);
    EXPECT_EQ(CarGameValues{}.GetScore(parameters), 0.0f);
}

TEST(CarGameValues, RegularDifficultyAtEveryThreshold) {
    GlobalParameters parameters;
    // With weight 1 on the bar width alone, the score equals the bar width and each difference
    // below is a plain subtraction.
    SetWeights(parameters, {1, 0, 0, 0, 0, 0, 0, 0, 0});
    parameters.ScoreDifferenceEasy = 10.0f;
    parameters.ScoreDifferenceMedium = 20.0f;
    parameters.ScoreDifferenceHard = 30.0f;
    // A threshold still belongs to the easier side: a difference of exactly 10 gives 0 and 10.5
    // gives 1. Past the hard limit of 30 the answer is 3, and a weaker opponent gives 0.
    const struct {
        float difference;
        int difficulty;
    } cases[] = {{-50.0f, 0}, {10.0f, 0}, {10.5f, 1}, {20.0f, 1},
                 {20.5f, 2},  {30.0f, 2}, {30.5f, 3}, {60.0f, 3}};
    CarGameValues own;
    own.BarWidth = 20.0f;
    for (const auto& c : cases) {
        CarGameValues opponent;
        // The difference is the opponent's score minus the own one, so -50 means a bar width of
        // -30, which the score takes unclamped.
        opponent.BarWidth = own.BarWidth + c.difference;
        EXPECT_EQ(own.GetRegularDifficultyComparedTo(opponent, parameters), c.difficulty) << c.difference;
        EXPECT_EQ(CarGameValues::GetRegularDifficulty(own, opponent, parameters), c.difficulty);
    }
    // Even an opponent with every stat at 100 counts as fair against a car that has only 20 bar
    // width.
    EXPECT_TRUE(CarGameValues::IsFairPlay(own, AllStats(100.0f)));
}

// Holds nine weights that are all above zero; single tests set some to 0 to take those stats out
// of the draw.
class CarGameValuesOffset : public ::testing::Test {
  protected:
    void SetUp() override {
        // Powers of two keep every step and every score exact in float, so score differences compare exactly.
        SetWeights(parameters_, {0.5f, 1.0f, 2.0f, 4.0f, 0.25f, 1.0f, 2.0f, 0.5f, 1.0f});
    }
    GlobalParameters parameters_;
};

TEST_F(CarGameValuesOffset, MovesTheScoreByExactlyTheOffsetWhileNothingClamps) {
    // Base 40 with offset +-10: a step adds 1/weight, at most 4 per round, so ten rounds stay within 0..80.
    const CarGameValues base = AllStats(40.0f);
    // A step of 1/weight is worth one score point whichever stat is drawn: Brake at weight 0.25
    // moves by 4, and 4 * 0.25 = 1. Ten steps therefore make the full offset, up or down.
    for (const float offset : {10.0f, -10.0f}) {
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            Engine::Random::InitState(seed);
            const CarGameValues moved = base.GetNewCarGameValuesWithOffset(offset, parameters_);
            EXPECT_EQ(moved.GetScore(parameters_) - base.GetScore(parameters_), offset) << "seed " << seed;
        }
    }
    EXPECT_EQ(base, AllStats(40.0f)) << "the source set never changes";
}

TEST_F(CarGameValuesOffset, DrawsEveryWeightedStatAndNeverAZeroWeightOne) {
    parameters_.ScoreWeightBrake = 0.0f;        // index 4
    parameters_.ScoreWeightNitroConver = 0.0f;  // index 8, the last: an off-by-one draw would miss it anyway
    // Index 3 lies among weighted stats, so a draw that ignores the weights would land on it
    // sooner or later.
    parameters_.ScoreWeightMaxSpeed = 0.0f;
    const CarGameValues base = AllStats(40.0f);
    std::array<int, CarGameValues::kStatCount> changed{};
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        Engine::Random::InitState(seed);
        // The zero offset goes through the same seeds to show that a request for no change leaves
        // the score alone and brings in no broken number.
        for (const float offset : {10.0f, 0.0f}) {
            const CarGameValues moved = base.GetNewCarGameValuesWithOffset(offset, parameters_);
            for (int i = 0; i < CarGameValues::kStatCount; ++i) {
                ASSERT_TRUE(std::isfinite(moved.Stat(i))) << "seed " << seed << " stat " << i;
                if (moved.Stat(i) != base.Stat(i)) ++changed[static_cast<std::size_t>(i)];
            }
            EXPECT_EQ(moved.GetScore(parameters_) - base.GetScore(parameters_), offset);
        }
    }
    // This count backs up the finite check above: clamping turns an infinite stat into 100 and NaN
    // into 0, both finite, yet either differs from the base of 40 and would be counted here.
    for (int i = 0; i < CarGameValues::kStatCount; ++i) {
        if (i == 3 || i == 4 || i == 8) {
            EXPECT_EQ(changed[static_cast<std::size_t>(i)], 0) << "zero-weight stat " << i << " was drawn";
        } else {
            EXPECT_GT(changed[static_cast<std::size_t>(i)], 0) << "weighted stat " << i << " never drawn";
        }
    }
}

TEST_F(CarGameValuesOffset, LastStatIsDrawnWhenAllAreWeighted) {
    const CarGameValues base = AllStats(40.0f);
    bool lastChanged = false;
    // Stops at the first seed that moves the last stat. An undrawn stat keeps exactly 40, so the
    // plain comparison is enough.
    for (std::uint32_t seed = 1; seed <= 100 && !lastChanged; ++seed) {
        Engine::Random::InitState(seed);
        lastChanged = base.GetNewCarGameValuesWithOffset(10.0f, parameters_).NitroConver != 40.0f;
    }
    EXPECT_TRUE(lastChanged);
}

TEST_F(CarGameValuesOffset, ResultIsClampedToTheCarScale) {
    CarGameValues base = AllStats(50.0f);
    // One stat starts above the scale and one below it, so the clamp is visible even when the
    // offset is 0.
    base.BarWidth = 130.0f;
    base.Brake = -5.0f;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Engine::Random::InitState(seed);
        const CarGameValues same = base.GetNewCarGameValuesWithOffset(0.0f, parameters_);
        CarGameValues clamped = base;
        EXPECT_EQ(same, clamped.Normalize());

        // With all stats at 100 these weights give a score of 1225, so a shift of 5000 cannot be
        // reached and the call has to end with the stats held at the limits.
        for (const float offset : {-5000.0f, 5000.0f}) {
            const CarGameValues moved = base.GetNewCarGameValuesWithOffset(offset, parameters_);
            for (int i = 0; i < CarGameValues::kStatCount; ++i) {
                EXPECT_GE(moved.Stat(i), 0.0f);
                EXPECT_LE(moved.Stat(i), 100.0f);
                // The comparison is with the clamped base, not the raw one: the bar width of 130
                // drops to 100 even for a positive offset, and Brake rises from -5 to 0 even for a
                // negative one.
                if (offset < 0.0f) {
                    EXPECT_LE(moved.Stat(i), clamped.Stat(i));
                } else {
                    EXPECT_GE(moved.Stat(i), clamped.Stat(i));
                }
            }
        }
    }
}

TEST_F(CarGameValuesOffset, SameSeedSameResult) {
    const CarGameValues base = AllStats(40.0f);
    Engine::Random::InitState(77);
    const CarGameValues first = base.GetNewCarGameValuesWithOffset(10.0f, parameters_);
    // The generator is shared and each call moves it on, so without this second seeding the next
    // call would continue the sequence and could draw other stats.
    Engine::Random::InitState(77);
    EXPECT_EQ(base.GetNewCarGameValuesWithOffset(10.0f, parameters_), first);
}

// With no weighted stat there is nothing to draw, so the wanted 30 points are not applied. The
// call still returns a usable set, with the maximum speed of 120 cut to 100, and warns once.
TEST(CarGameValuesOffsetNoWeights, GivesAClampedCopyAndWarns) {
    const GlobalParameters parameters;  // every score weight 0
    Engine::LogCapture log;
    CarGameValues base = AllStats(50.0f);
    base.MaxSpeed = 120.0f;
    const CarGameValues moved = base.GetNewCarGameValuesWithOffset(30.0f, parameters);
    CarGameValues expected = base;
    EXPECT_EQ(moved, expected.Normalize());
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1u);
}

TEST(CarBarsValues, BlendStatPairsByTheirWeights) {
    GlobalParameters parameters;
    // A weight is the share of the first stat in a pair, the second gets the remainder. The speed
    // bar takes 80 * 0.25 + 40 * 0.75 = 50, or 0.5 on the bar. Weight 1 leaves Acceleration alone
    // at 0.3, and weight 0 leaves SpeedInDrift alone at 0.7.
    parameters.BarsMaxSpeedWeight = 0.25f;
    parameters.BarsAccelerationWeight = 1.0f;
    parameters.BarsDriftingWeight = 0.0f;
    parameters.BarsNitroWeight = 0.5f;
    CarGameValues v;
    v.MaxSpeed = 80.0f;
    v.Brake = 40.0f;
    v.Acceleration = 30.0f;
    v.NitroSpeed = 90.0f;
    v.SpeedInCurve = 10.0f;
    v.SpeedInDrift = 70.0f;
    v.BarWidth = 55.0f;
    v.NitroAccum = 20.0f;
    v.NitroConver = 60.0f;
    const CarBarsValues bars(v, parameters);
    EXPECT_FLOAT_EQ(bars.MaxSpeed, 0.5f);
    EXPECT_FLOAT_EQ(bars.Acceleration, 0.3f);
    EXPECT_FLOAT_EQ(bars.Drifting, 0.7f);
    // Handling has no weight: it is the bar width of 55 divided by 100.
    EXPECT_FLOAT_EQ(bars.Handling, 0.55f);
    EXPECT_FLOAT_EQ(bars.Nitro, 0.4f);
}

TEST(CarBarsValues, ZeroStatsGiveEmptyBarsAndFullStatsFullBarsWhateverTheWeights) {
    // The two shares of a pair add up to 1, so equal stats give the same bar for any weight. The
    // shares may round in float, which is why the full bars are compared with a tolerance while
    // zeros compare exactly.
    for (const float w : {0.0f, 0.3f, 0.7f, 1.0f}) {
        GlobalParameters parameters;
        parameters.BarsMaxSpeedWeight = w;
        parameters.BarsAccelerationWeight = 1.0f - w;
        parameters.BarsDriftingWeight = w;
        parameters.BarsNitroWeight = 0.9f;
        const CarBarsValues empty(CarGameValues{}, parameters);
        EXPECT_EQ(empty.MaxSpeed, 0.0f);
        EXPECT_EQ(empty.Acceleration, 0.0f);
        EXPECT_EQ(empty.Drifting, 0.0f);
        EXPECT_EQ(empty.Handling, 0.0f);
        EXPECT_EQ(empty.Nitro, 0.0f);
        const CarBarsValues full(AllStats(100.0f), parameters);
        EXPECT_FLOAT_EQ(full.MaxSpeed, 1.0f);
        EXPECT_FLOAT_EQ(full.Acceleration, 1.0f);
        EXPECT_FLOAT_EQ(full.Drifting, 1.0f);
        EXPECT_FLOAT_EQ(full.Handling, 1.0f);
        EXPECT_FLOAT_EQ(full.Nitro, 1.0f);
    }
}

}  // namespace
}  // namespace Game::Documents
