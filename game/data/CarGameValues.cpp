/*
 * Does the arithmetic on a car's stats: adding, clamping, weighting them into one score, and
 * blending them into display bars. Stats and score weights are paired by index through two
 * member-pointer tables, so both must keep the same order. Difficulty comes from the gap between
 * two scores, and the offset method works the other way, turning a wanted score gap into stat
 * changes.
 */
#include "game/data/CarGameValues.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/data/GlobalParameters.h"

namespace Game::Documents {

namespace {

// Score weights in stat order.
constexpr std::array<float GlobalParameters::*, CarGameValues::kStatCount> kScoreWeights = {
    &GlobalParameters::ScoreWeightBarWidth,     &GlobalParameters::ScoreWeightAcceleration,
    &GlobalParameters::ScoreWeightNitroSpeed,   &GlobalParameters::ScoreWeightMaxSpeed,
    &GlobalParameters::ScoreWeightBrake,        &GlobalParameters::ScoreWeightSpeedInCurve,
    &GlobalParameters::ScoreWeightSpeedInDrift, &GlobalParameters::ScoreWeightNitroAccum,
    &GlobalParameters::ScoreWeightNitroConver,
};

// Must stay equal to the divisor 10 used in the round's step, or the rounds no longer add up to
// the whole offset.
constexpr int kOffsetRounds = 10;

}  // namespace

// Does not clamp, so increments can be summed freely; a caller that needs the 0..100 scale calls
// Normalize afterwards.
CarGameValues& CarGameValues::Add(const CarGameValues& other) {
    for (auto stat : kStats)
        this->*stat += other.*stat;
    return *this;
}

CarGameValues& CarGameValues::Normalize() {
    for (auto stat : kStats) {
        float& v = this->*stat;
        // NaN needs its own test because it compares false with both bounds and would pass through
        // unchanged.
        if (std::isnan(v) || v < 0.0f) {
            v = 0.0f;
        } else if (v > 100.0f) {
            v = 100.0f;
        }
    }
    return *this;
}

// The index is not checked; it must lie in 0..8.
float CarGameValues::ScoreWeight(int index, const GlobalParameters& parameters) {
    return parameters.*kScoreWeights[static_cast<std::size_t>(index)];
}

float CarGameValues::GetScore(const GlobalParameters& parameters) const {
    float score = 0.0f;
    for (int i = 0; i < kStatCount; ++i)
        score += Stat(i) * ScoreWeight(i, parameters);
    return score;
}

int CarGameValues::GetRegularDifficultyComparedTo(const CarGameValues& opponent,
                                                  const GlobalParameters& parameters) const {
    // Positive when the opponent scores higher, so a larger gap means a harder race.
    const float d = opponent.GetScore(parameters) - GetScore(parameters);
    // The thresholds are tested in rising order and each includes its bound. With thresholds 5, 10
    // and 20, a gap of 10 gives 1, 10.5 gives 2 and 21 gives 3.
    if (d <= parameters.ScoreDifferenceEasy) return 0;
    if (d <= parameters.ScoreDifferenceMedium) return 1;
    if (d <= parameters.ScoreDifferenceHard) return 2;
    return 3;
}

int CarGameValues::GetRegularDifficulty(const CarGameValues& car1, const CarGameValues& car2,
                                        const GlobalParameters& parameters) {
    return car1.GetRegularDifficultyComparedTo(car2, parameters);
}

bool CarGameValues::IsFairPlay(const CarGameValues&, const CarGameValues&) {
    return true;
}

CarGameValues CarGameValues::GetNewCarGameValuesWithOffset(float scoreOffset,
                                                           const GlobalParameters& parameters) const {
    CarGameValues result = *this;
    CarGameValues delta;

    // A stat with weight 0 would take an infinite step (or NaN for a zero offset), so only weighted stats can
    // carry the offset.
    std::array<int, kStatCount> drawable{};
    // Counts the filled front part of the array; the entries after it are padding and must not be
    // drawn.
    int drawableCount = 0;
    for (int i = 0; i < kStatCount; ++i) {
        const float weight = ScoreWeight(i, parameters);
        if (weight != 0.0f && std::isfinite(weight)) drawable[static_cast<std::size_t>(drawableCount++)] = i;
    }
    // Without this exit the draw below would have an empty range.
    if (drawableCount == 0) {
        if (scoreOffset != 0.0f)
            Engine::Log::Warning("No car stat has a score weight: the score offset is ignored");
        return result.Normalize();
    }

    for (int round = 0; round < kOffsetRounds; ++round) {
        // The same stat may be drawn in several rounds, and its steps then add up.
        const int index = drawable[static_cast<std::size_t>(Engine::Random::Range(0, drawableCount))];
        // Dividing by the weight turns score into stat points: an offset of 20 and a weight of 0.5
        // give 2 / 0.5 = 4 points, worth 2 in score.
        delta.Stat(index) += (scoreOffset / 10.0f) / ScoreWeight(index, parameters);
    }
    result.Add(delta);
    // Clamping can swallow part of the offset: a stat of 98 with a step of 4 ends at 100, so the
    // score moves by less than asked.
    result.Normalize();
    return result;
}

std::string CarGameValues::ToString() const {
    std::string text;
    for (int i = 0; i < kStatCount; ++i) {
        if (i > 0) text += ",\t";
        text += Engine::ToString(Stat(i));
    }
    return text;
}

CarGameValues operator+(const CarGameValues& c1, const CarGameValues& c2) {
    CarGameValues sum = c1;
    sum.Add(c2);
    return sum;
}

CarBarsValues::CarBarsValues(const CarGameValues& v, const GlobalParameters& parameters) {
    float w = parameters.BarsMaxSpeedWeight;
    // The factor 0.01 maps the stat scale to a bar. With weight 0.7, MaxSpeed 80 and Brake 50, the
    // bar is (56 + 15) * 0.01 = 0.71.
    MaxSpeed = (v.MaxSpeed * w + v.Brake * (1.0f - w)) * 0.01f;
    w = parameters.BarsAccelerationWeight;
    Acceleration = (v.Acceleration * w + v.NitroSpeed * (1.0f - w)) * 0.01f;
    w = parameters.BarsDriftingWeight;
    Drifting = (v.SpeedInCurve * w + v.SpeedInDrift * (1.0f - w)) * 0.01f;
    Handling = v.BarWidth * 0.01f;
    w = parameters.BarsNitroWeight;
    Nitro = (v.NitroAccum * w + v.NitroConver * (1.0f - w)) * 0.01f;
}

}  // namespace Game::Documents
