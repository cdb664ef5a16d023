#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Game::Documents {

// The tuning record's fields, in record order: X(kind, name, default). This one list declares the members
// with their defaults and builds the by-name table that the sheet fill and the tests walk, so a field cannot
// exist in one place and be missing in the other.
// clang-format off
#define GAME_GLOBAL_PARAMETERS_FIELDS(X) \
    X(Int, DataVersion, 0) \
    X(Text, StartUserName, {}) \
    X(Int, StartCoins, 0) \
    X(Int, StartFuel, 0) \
    X(Int, MaxFuel, 0) \
    X(Text, StartCarModel, {}) \
    X(Float, ScoreWeightBarWidth, 0.0f) \
    X(Float, ScoreWeightAcceleration, 0.0f) \
    X(Float, ScoreWeightNitroSpeed, 0.0f) \
    X(Float, ScoreWeightMaxSpeed, 0.0f) \
    X(Float, ScoreWeightBrake, 0.0f) \
    X(Float, ScoreWeightSpeedInCurve, 0.0f) \
    X(Float, ScoreWeightSpeedInDrift, 0.0f) \
    X(Float, ScoreWeightNitroAccum, 0.0f) \
    X(Float, ScoreWeightNitroConver, 0.0f) \
    X(Float, ScoreDifferenceTutorial, 0.0f) \
    X(Float, ScoreDifferenceEasy, 0.0f) \
    X(Float, ScoreDifferenceMedium, 0.0f) \
    X(Float, ScoreDifferenceHard, 0.0f) \
    X(Float, BarsMaxSpeedWeight, 0.0f) \
    X(Float, BarsAccelerationWeight, 0.0f) \
    X(Float, BarsDriftingWeight, 0.0f) \
    X(Float, BarsNitroWeight, 0.0f) \
    X(Float, AITokenSuccesPercentEasy, 0.0f) \
    X(Float, AITokenSuccesPercentMedium, 0.0f) \
    X(Float, AITokenSuccesPercentHard, 0.0f) \
    X(Float, AIDriftSuccessPercentEasy, 0.0f) \
    X(Float, AIDriftSuccessPercentMedium, 0.0f) \
    X(Float, AIDriftSuccessPercentHard, 0.0f) \
    X(Float, PatternCursorThicknessMin, 0.0f) \
    X(Float, PatternCursorThicknessMax, 0.0f) \
    X(Float, AccelerationKmhPerSecMin, 0.0f) \
    X(Float, AccelerationKmhPerSecMax, 0.0f) \
    X(Float, SpeedKmhIncreaseNitroMin, 0.0f) \
    X(Float, SpeedKmhIncreaseNitroMax, 0.0f) \
    X(Float, MaxSpeedKmhMin, 0.0f) \
    X(Float, MaxSpeedKmhMax, 0.0f) \
    X(Float, BrakeKmhPerSecMin, 0.0f) \
    X(Float, BrakeKmhPerSecMax, 0.0f) \
    /* 0..100 as stored; divided by 100 once, by the turn-speed code (see Blend) */ \
    X(Float, MaxTurnSpeedPercentageMin, 0.0f) \
    X(Float, MaxTurnSpeedPercentageMax, 0.0f) \
    X(Float, SpeedKmhIncreaseDriftMin, 0.0f) \
    X(Float, SpeedKmhIncreaseDriftMax, 0.0f) \
    X(Float, N2OIncreaseMin, 0.0f) \
    X(Float, N2OIncreaseMax, 0.0f) \
    X(Float, N2OConversionPerSecMin, 0.0f) \
    X(Float, N2OConversionPerSecMax, 0.0f) \
    X(Float, NitroIncreasePercentOnPressOKMin, 0.0f) \
    X(Float, NitroIncreasePercentOnPressOKMax, 0.0f) \
    X(Float, NitroLosePercentOnPressFailMin, 0.0f) \
    X(Float, NitroLosePercentOnPressFailMax, 0.0f) \
    X(Float, NitroLosePercentPerSecondMin, 0.0f) \
    X(Float, NitroLosePercentPerSecondMax, 0.0f) \
    X(Float, DriftResultPercentBad, 0.0f) \
    X(Float, DriftResultPercentOK, 0.0f) \
    X(Float, DriftResultPercentGreat, 0.0f) \
    X(Float, DriftResultPercentAwesome, 0.0f) \
    X(Float, DriftResultPercentPerfect, 0.0f) \
    X(Text, TutorialCarClassId, {}) \
    X(Float, TutorialCarBarWidth, 0.0f) \
    X(Float, TutorialCarAcceleration, 0.0f) \
    X(Float, TutorialCarNitroSpeed, 0.0f) \
    X(Float, TutorialCarMaxSpeed, 0.0f) \
    X(Float, TutorialCarBrake, 0.0f) \
    X(Float, TutorialCarSpeedInCurve, 0.0f) \
    X(Float, TutorialCarSpeedInDrift, 0.0f) \
    X(Float, TutorialCarNitroAccum, 0.0f) \
    X(Float, TutorialCarNitroConver, 0.0f) \
    X(Text, Tutorial1Race01, {}) \
    X(Text, Tutorial1Race02, {}) \
    X(Text, Tutorial1Race03, {}) \
    X(Text, Tutorial2Race, {}) \
    X(Float, TutorialInGame01WaitFirstDriftContinue, 0.0f) \
    X(Float, TutorialInGame01WaitFirstDriftOK, 0.0f) \
    X(Float, TutorialInGame01DriftMeters, 0.0f) \
    X(Float, TutorialInGame01NitrosToTake, 0.0f) \
    X(Float, PressFailEffectDurationSeconds, 0.0f) \
    X(Float, PatternVertexSpacing, 0.0f) \
    X(Float, PatternHeightOverRoad, 0.0f) \
    X(Float, PatternLaneWidth, 0.0f) \
    X(Float, PatternNitroTokenSize, 0.0f) \
    X(Float, PatternBlockLength, 0.0f) \
    X(Float, PatternConsumeRefillWait, 0.0f) \
    X(Float, PatternConsumeRefillDistance, 0.0f) \
    X(Float, LastPatternCheckStepThresholdDistance, 0.0f) \
    X(Float, N2OIncreaseMultiplierPerCombo, 0.0f) \
    X(Float, N2OLosePercentOnPressFail, 0.0f) \
    X(Float, N2OLosePercentPerSecNitroMode, 0.0f) \
    X(Float, KmhLoseOnPressFail, 0.0f) \
    X(Float, SafeYFromGround, 0.0f) \
    X(Float, BrakeKmhPerSecSlowTurnZones, 0.0f) \
    /* the three defaults that are not zero */ \
    X(Float, MinutesBetweenFuelRefill, 5.0f) \
    X(Int, NumFuelPerVideo, 1) \
    X(Int, NumFuelPerRefill, 1) \
    X(Float, CameraIntroDuration, 0.0f) \
    X(Float, CameraFinishLineDistanceStart, 0.0f) \
    X(Float, CameraFinishSlomoMetersIn, 0.0f) \
    X(Float, CameraFinishSlomoMetersOut, 0.0f) \
    X(Float, CameraFinishOutroDuration, 0.0f) \
    X(Float, RewardDifficultyEasy, 0.0f) \
    X(Float, RewardDifficultyNormal, 0.0f) \
    X(Float, RewardDifficultyHard, 0.0f) \
    X(Float, RewardLostRace, 0.0f) \
    X(Float, SkidAngleThreshold, 0.0f) \
    X(Float, NitroLockOnMaxSpeed, 0.0f) \
    X(Float, NitroLockOnMinSpeed, 0.0f) \
    X(Float, NitroLockOnMaxDistance, 0.0f) \
    X(Float, NitroLockOnMinDistance, 0.0f)
// clang-format on

// The game's one tuning record, filled by field name from the "GlobalParameters" sheet. Readers read the
// fields directly at the moment of use, so a value is whatever the last fill left.
struct GlobalParameters {
    enum class FieldKind { Int, Float, Bool, Text };
    using FieldValue = std::variant<int, float, bool, std::string>;

#define GAME_GP_CPP_TYPE_Int int
#define GAME_GP_CPP_TYPE_Float float
#define GAME_GP_CPP_TYPE_Bool bool
#define GAME_GP_CPP_TYPE_Text std::string
#define GAME_GP_DECLARE_FIELD(kind, name, value) GAME_GP_CPP_TYPE_##kind name = value;
    GAME_GLOBAL_PARAMETERS_FIELDS(GAME_GP_DECLARE_FIELD)
#undef GAME_GP_DECLARE_FIELD
#undef GAME_GP_CPP_TYPE_Int
#undef GAME_GP_CPP_TYPE_Float
#undef GAME_GP_CPP_TYPE_Bool
#undef GAME_GP_CPP_TYPE_Text

    struct FieldInfo {
        std::string_view Name;
        FieldKind Kind;
        std::variant<int GlobalParameters::*, float GlobalParameters::*, bool GlobalParameters::*,
                     std::string GlobalParameters::*>
            Member;
    };
    // Every field, in record order.
    static std::span<const FieldInfo> Fields();
    // The field of exactly this name (case-sensitive), or null.
    static const FieldInfo* FindField(std::string_view name);

    // The current value of a field, or none when no field has that name.
    std::optional<FieldValue> GetFieldValue(std::string_view name) const;

    enum class SetResult {
        Set,           // the value was stored
        UnknownField,  // no field has that exact name: the row is skipped
        WrongType,     // the field's type does not take the value: the sheet copy fails
    };
    // One sheet row. The value text is read as a whole number, else as a decimal number, else as a truth
    // value ("true"/"false" in any letter case), else it stays text; an int field takes only a whole number,
    // a float field a whole or decimal number, a bool field a truth value, a text field only text. Numbers
    // are read in the invariant culture ("." decimal point, optional sign and exponent, white space around
    // them, no group separators). A number beyond the type's range is not that type; one too small for a
    // float reads as 0; "NaN" and "Infinity" are decimal numbers, so a text field refuses them, and a float
    // field refuses them as well (no tuning value can use them).
    SetResult SetFieldFromSheet(std::string_view name, std::string_view valueText);

    using SheetRow = std::pair<std::string, std::string>;  // (Name, Value)
    // Applies the rows in order. Stops at the first row that a field's type does not take, leaving the fields
    // that earlier rows set, and returns false with a description of that row in `error`.
    bool FillFromSheet(std::span<const SheetRow> rows, std::string* error = nullptr);

    // The Min/Max pairs, each blended by one car stat (the stat index of the car values, in brackets).
    enum class TuningPair {
        PatternCursorThickness,         // [0] BarWidth
        AccelerationKmhPerSec,          // [1] Acceleration
        SpeedKmhIncreaseNitro,          // [2] NitroSpeed
        MaxSpeedKmh,                    // [3] MaxSpeed
        BrakeKmhPerSec,                 // [4] Brake
        MaxTurnSpeedPercentage,         // [5] SpeedInCurve; see Blend
        SpeedKmhIncreaseDrift,          // [6] SpeedInDrift
        N2OIncrease,                    // [7] NitroAccum
        N2OConversionPerSec,            // [8] NitroConver
        NitroIncreasePercentOnPressOK,  // [7] NitroAccum, percent
        NitroLosePercentOnPressFail,    // [7] NitroAccum, percent
        NitroLosePercentPerSecond,      // [8] NitroConver, percent
    };
    static constexpr int kTuningPairCount = 12;

    // min + (max - min) * clamp(stat / 100, 0, 1).
    static float BlendPair(float min, float max, float stat);
    // The pair blended by `stat`. The three nitro percent pairs give fractions: both ends are divided by 100
    // first. MaxTurnSpeedPercentage stays on the 0..100 scale as stored: the turn-speed code divides it by
    // 100 where it scales a turn's reference speed (race pedals and car motion), so it is divided exactly
    // once, there.
    float Blend(TuningPair pair, float stat) const;
    static bool IsPercentPair(TuningPair pair);
    // Index of the car stat that blends the pair.
    static int BlendingStat(TuningPair pair);
};

}  // namespace Game::Documents
