#pragma once

#include <array>
#include <string>

namespace Game::Documents {

struct GlobalParameters;

// The nine car stats. As a car's stats they lie on the 0..100 scale; stored in an upgrade level they are the
// increments that the level adds. The field names are the sheet's column names.
struct CarGameValues {
    float BarWidth = 0.0f;
    float Acceleration = 0.0f;
    float NitroSpeed = 0.0f;
    float MaxSpeed = 0.0f;
    float Brake = 0.0f;
    float SpeedInCurve = 0.0f;
    float SpeedInDrift = 0.0f;
    float NitroAccum = 0.0f;
    float NitroConver = 0.0f;

    static constexpr int kStatCount = 9;
    // The stats in index order, the order every walk over the whole set follows.
    static constexpr std::array<float CarGameValues::*, kStatCount> kStats = {
        &CarGameValues::BarWidth,     &CarGameValues::Acceleration, &CarGameValues::NitroSpeed,
        &CarGameValues::MaxSpeed,     &CarGameValues::Brake,        &CarGameValues::SpeedInCurve,
        &CarGameValues::SpeedInDrift, &CarGameValues::NitroAccum,   &CarGameValues::NitroConver,
    };
    float& Stat(int index) { return this->*kStats[static_cast<std::size_t>(index)]; }
    float Stat(int index) const { return this->*kStats[static_cast<std::size_t>(index)]; }

    // Adds each stat of `other` into this set and returns this set.
    CarGameValues& Add(const CarGameValues& other);
    // Clamps each stat to 0..100 in place (NaN becomes 0) and returns this set.
    CarGameValues& Normalize();

    // Sum over the stats of stat x its score weight.
    float GetScore(const GlobalParameters& parameters) const;
    // 0..3 from d = opponent score - own score against the ScoreDifference thresholds (Easy, Medium, Hard).
    int GetRegularDifficultyComparedTo(const CarGameValues& opponent,
                                       const GlobalParameters& parameters) const;
    static int GetRegularDifficulty(const CarGameValues& car1, const CarGameValues& car2,
                                    const GlobalParameters& parameters);
    static bool IsFairPlay(const CarGameValues& car1, const CarGameValues& car2);

    // A new set moved by a score offset: ten rounds each add a tenth of the offset, in score, to one stat
    // drawn at random (engine generator), then the result is clamped to 0..100. Stats whose score weight is 0
    // cannot carry score and are never drawn; when every weight is 0 the result is a clamped copy. This set
    // does not change.
    CarGameValues GetNewCarGameValuesWithOffset(float scoreOffset, const GlobalParameters& parameters) const;

    // The score weight of a stat, by stat index.
    static float ScoreWeight(int index, const GlobalParameters& parameters);

    // Debug text: the nine stats in index order joined by ",\t".
    std::string ToString() const;

    bool operator==(const CarGameValues&) const = default;
};

// A copy of c1 with c2 added; neither operand changes.
CarGameValues operator+(const CarGameValues& c1, const CarGameValues& c2);

// The five display bars, each about 0..1.
struct CarBarsValues {
    float MaxSpeed = 0.0f;
    float Acceleration = 0.0f;
    float Drifting = 0.0f;
    float Handling = 0.0f;
    float Nitro = 0.0f;

    CarBarsValues() = default;
    // Each bar blends two stats by its Bars*Weight; Handling is BarWidth alone.
    explicit CarBarsValues(const CarGameValues& values, const GlobalParameters& parameters);
};

}  // namespace Game::Documents
