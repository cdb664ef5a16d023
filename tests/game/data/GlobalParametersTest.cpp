/*
 * Checks the tuning record GlobalParameters in four parts: its table of named fields, its default
 * values, filling it from the name and value rows of a sheet, and blending a Min and Max field by
 * a stat. The field table ties the parts together, since the later tests set and read fields by
 * the names it holds. Each test or case builds its own record, so nothing is shared between them
 * and they may run in any order.
 */
#include "game/data/GlobalParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace Game::Documents {
namespace {

using Kind = GlobalParameters::FieldKind;
using SetResult = GlobalParameters::SetResult;
using TuningPair = GlobalParameters::TuningPair;

// The name and type that one position of the field table must have.
struct ExpectedField {
    const char* name;
    Kind kind;
};

// The tuning sheet's fields in record order, as the sheet authors know them.
const ExpectedField kExpectedFields[] = {
    {"DataVersion", Kind::Int},
    {"StartUserName", Kind::Text},
    {"StartCoins", Kind::Int},
    {"StartFuel", Kind::Int},
    {"MaxFuel", Kind::Int},
    {"StartCarModel", Kind::Text},
    {"ScoreWeightBarWidth", Kind::Float},
    {"ScoreWeightAcceleration", Kind::Float},
    {"ScoreWeightNitroSpeed", Kind::Float},
    {"ScoreWeightMaxSpeed", Kind::Float},
    {"ScoreWeightBrake", Kind::Float},
    {"ScoreWeightSpeedInCurve", Kind::Float},
    {"ScoreWeightSpeedInDrift", Kind::Float},
    {"ScoreWeightNitroAccum", Kind::Float},
    {"ScoreWeightNitroConver", Kind::Float},
    {"ScoreDifferenceTutorial", Kind::Float},
    {"ScoreDifferenceEasy", Kind::Float},
    {"ScoreDifferenceMedium", Kind::Float},
    {"ScoreDifferenceHard", Kind::Float},
    {"BarsMaxSpeedWeight", Kind::Float},
    {"BarsAccelerationWeight", Kind::Float},
    {"BarsDriftingWeight", Kind::Float},
    {"BarsNitroWeight", Kind::Float},
    {"AITokenSuccesPercentEasy", Kind::Float},
    {"AITokenSuccesPercentMedium", Kind::Float},
    {"AITokenSuccesPercentHard", Kind::Float},
    {"AIDriftSuccessPercentEasy", Kind::Float},
    {"AIDriftSuccessPercentMedium", Kind::Float},
    {"AIDriftSuccessPercentHard", Kind::Float},
    {"PatternCursorThicknessMin", Kind::Float},
    {"PatternCursorThicknessMax", Kind::Float},
    {"AccelerationKmhPerSecMin", Kind::Float},
    {"AccelerationKmhPerSecMax", Kind::Float},
    {"SpeedKmhIncreaseNitroMin", Kind::Float},
    {"SpeedKmhIncreaseNitroMax", Kind::Float},
    {"MaxSpeedKmhMin", Kind::Float},
    {"MaxSpeedKmhMax", Kind::Float},
    {"BrakeKmhPerSecMin", Kind::Float},
    {"BrakeKmhPerSecMax", Kind::Float},
    {"MaxTurnSpeedPercentageMin", Kind::Float},
    {"MaxTurnSpeedPercentageMax", Kind::Float},
    {"SpeedKmhIncreaseDriftMin", Kind::Float},
    {"SpeedKmhIncreaseDriftMax", Kind::Float},
    {"N2OIncreaseMin", Kind::Float},
    {"N2OIncreaseMax", Kind::Float},
    {"N2OConversionPerSecMin", Kind::Float},
    {"N2OConversionPerSecMax", Kind::Float},
    {"NitroIncreasePercentOnPressOKMin", Kind::Float},
    {"NitroIncreasePercentOnPressOKMax", Kind::Float},
    {"NitroLosePercentOnPressFailMin", Kind::Float},
    {"NitroLosePercentOnPressFailMax", Kind::Float},
    {"NitroLosePercentPerSecondMin", Kind::Float},
    {"NitroLosePercentPerSecondMax", Kind::Float},
    {"DriftResultPercentBad", Kind::Float},
    {"DriftResultPercentOK", Kind::Float},
    {"DriftResultPercentGreat", Kind::Float},
    {"DriftResultPercentAwesome", Kind::Float},
    {"DriftResultPercentPerfect", Kind::Float},
    {"TutorialCarClassId", Kind::Text},
    {"TutorialCarBarWidth", Kind::Float},
    {"TutorialCarAcceleration", Kind::Float},
    {"TutorialCarNitroSpeed", Kind::Float},
    {"TutorialCarMaxSpeed", Kind::Float},
    {"TutorialCarBrake", Kind::Float},
    {"TutorialCarSpeedInCurve", Kind::Float},
    {"TutorialCarSpeedInDrift", Kind::Float},
    {"TutorialCarNitroAccum", Kind::Float},
    {"TutorialCarNitroConver", Kind::Float},
    {"Tutorial1Race01", Kind::Text},
    {"Tutorial1Race02", Kind::Text},
    {"Tutorial1Race03", Kind::Text},
    {"Tutorial2Race", Kind::Text},
    {"TutorialInGame01WaitFirstDriftContinue", Kind::Float},
    {"TutorialInGame01WaitFirstDriftOK", Kind::Float},
    {"TutorialInGame01DriftMeters", Kind::Float},
    {"TutorialInGame01NitrosToTake", Kind::Float},
    {"PressFailEffectDurationSeconds", Kind::Float},
    {"PatternVertexSpacing", Kind::Float},
    {"PatternHeightOverRoad", Kind::Float},
    {"PatternLaneWidth", Kind::Float},
    {"PatternNitroTokenSize", Kind::Float},
    {"PatternBlockLength", Kind::Float},
    {"PatternConsumeRefillWait", Kind::Float},
    {"PatternConsumeRefillDistance", Kind::Float},
    {"LastPatternCheckStepThresholdDistance", Kind::Float},
    {"N2OIncreaseMultiplierPerCombo", Kind::Float},
    {"N2OLosePercentOnPressFail", Kind::Float},
    {"N2OLosePercentPerSecNitroMode", Kind::Float},
    {"KmhLoseOnPressFail", Kind::Float},
    {"SafeYFromGround", Kind::Float},
    {"BrakeKmhPerSecSlowTurnZones", Kind::Float},
    {"MinutesBetweenFuelRefill", Kind::Float},
    {"NumFuelPerVideo", Kind::Int},
    {"NumFuelPerRefill", Kind::Int},
    {"CameraIntroDuration", Kind::Float},
    {"CameraFinishLineDistanceStart", Kind::Float},
    {"CameraFinishSlomoMetersIn", Kind::Float},
    {"CameraFinishSlomoMetersOut", Kind::Float},
    {"CameraFinishOutroDuration", Kind::Float},
    {"RewardDifficultyEasy", Kind::Float},
    {"RewardDifficultyNormal", Kind::Float},
    {"RewardDifficultyHard", Kind::Float},
    {"RewardLostRace", Kind::Float},
    {"SkidAngleThreshold", Kind::Float},
    {"NitroLockOnMaxSpeed", Kind::Float},
    {"NitroLockOnMinSpeed", Kind::Float},
    {"NitroLockOnMaxDistance", Kind::Float},
    {"NitroLockOnMinDistance", Kind::Float},
};

// Compares position by position, so moving a field fails the test as surely as renaming it or
// changing its type.
TEST(GlobalParametersFields, TableHoldsEveryFieldOnceInRecordOrderWithItsType) {
    const auto fields = GlobalParameters::Fields();
    // Fatal, because the loop uses one index for both tables and would run past the end of the
    // shorter one.
    ASSERT_EQ(fields.size(), std::size(kExpectedFields));
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(kExpectedFields[i].name);
        EXPECT_EQ(fields[i].Name, kExpectedFields[i].name);
        EXPECT_EQ(fields[i].Kind, kExpectedFields[i].kind);
        // Compares addresses, not contents: FindField must point into the very table that Fields
        // gives access to, and not at a copy of the entry.
        EXPECT_EQ(GlobalParameters::FindField(kExpectedFields[i].name), &fields[i]);
        // The insertion reports false when the name is already in the set.
        EXPECT_TRUE(names.insert(fields[i].Name).second) << "duplicate name";
    }
}

TEST(GlobalParametersFields, EachTableEntryReachesItsOwnMember) {
    // Writing a distinct value through every entry and reading every entry back catches two entries sharing
    // one member (a copy-paste slip in the table).
    GlobalParameters parameters;
    // Starts at 1, so that no number written equals the zero a field starts with.
    int n = 1;
    for (const auto& field : GlobalParameters::Fields()) {
        // Member is a variant of pointers to members, one kind for each field type. The generic
        // lambda is compiled for each of them and gets the one this entry holds.
        std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(parameters.*member)>;
                // Decided at compile time, because a number can't be cast to a string and the
                // other branch would not compile for text fields.
                if constexpr (std::is_same_v<T, std::string>) {
                    parameters.*member = "v" + std::to_string(n);
                } else {
                    // For a bool this gives true for each n from 1 up, so such a field could be
                    // checked for being set but not for being distinct.
                    parameters.*member = static_cast<T>(n);
                }
            },
            field.Member);
        ++n;
    }
    // The reading starts over only after all the writing is done. If StartCoins, the third entry,
    // and StartFuel, the fourth, led to the same member, the write of 4 would have replaced the 3,
    // and this pass would find 4 where it expects 3.
    n = 1;
    for (const auto& field : GlobalParameters::Fields()) {
        SCOPED_TRACE(std::string(field.Name));
        const auto value = parameters.GetFieldValue(field.Name);
        ASSERT_TRUE(value.has_value());
        // Asking a variant for a type it does not hold throws, so the declared kind is checked
        // against the stored type as well as the value.
        switch (field.Kind) {
            case Kind::Int:
                EXPECT_EQ(std::get<int>(*value), n);
                break;
            case Kind::Float:
                // Small whole numbers are exact in a float, so plain equality is enough.
                EXPECT_EQ(std::get<float>(*value), static_cast<float>(n));
                break;
            case Kind::Bool:
                EXPECT_EQ(std::get<bool>(*value), n != 0);
                break;
            case Kind::Text:
                EXPECT_EQ(std::get<std::string>(*value), "v" + std::to_string(n));
                break;
        }
        ++n;
    }
}

// These defaults matter when no sheet could be read and when a sheet leaves a field out.
TEST(GlobalParametersDefaults, WithNoSheetOnlyTheFuelRefillValuesAreSet) {
    const GlobalParameters parameters;
    EXPECT_EQ(parameters.MinutesBetweenFuelRefill, 5.0f);
    EXPECT_EQ(parameters.NumFuelPerVideo, 1);
    EXPECT_EQ(parameters.NumFuelPerRefill, 1);
    for (const auto& field : GlobalParameters::Fields()) {
        // The three fields with defaults other than zero were checked above; the rest of the table
        // must be zero or empty. A field added later with another default has to be listed here.
        if (field.Name == "MinutesBetweenFuelRefill" || field.Name == "NumFuelPerVideo" ||
            field.Name == "NumFuelPerRefill") {
            continue;
        }
        SCOPED_TRACE(std::string(field.Name));
        const auto value = parameters.GetFieldValue(field.Name);
        ASSERT_TRUE(value.has_value());
        std::visit(
            [](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    EXPECT_TRUE(v.empty());
                } else {
                    // The value-initialised T stands for zero or false, whichever type the field
                    // has.
                    EXPECT_EQ(v, T{});
                }
            },
            *value);
    }
}

// One call of SetFieldFromSheet with its expected result and the value that must be in the record
// afterwards.
struct FillCase {
    const char* name;
    const char* value;
    SetResult result;
    // The field read back afterwards (the named one, or the one a wrong-case name resembles).
    const char* readBack;
    // Carries its type along with its value, so V{3} and V{3.0f} are different expectations.
    GlobalParameters::FieldValue expected;
};

class GlobalParametersFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(GlobalParametersFill, StoresOnlyWhatTheFieldTypeTakes) {
    const FillCase& c = GetParam();
    // A fresh record for each case, so a refused value must leave the default behind, such as 5
    // for MinutesBetweenFuelRefill.
    GlobalParameters parameters;
    EXPECT_EQ(parameters.SetFieldFromSheet(c.name, c.value), c.result);
    const auto value = parameters.GetFieldValue(c.readBack);
    ASSERT_TRUE(value.has_value());
    // Variants are equal only if they hold the same type, so a whole number stored for a
    // fractional field would fail here.
    EXPECT_EQ(*value, c.expected);
}

using V = GlobalParameters::FieldValue;

// Numbers may have spaces around them and a plus sign, but field names must match exactly, spaces
// and case included. 3000000000 suits a float but is too large for an int. 1e-60 is too small for
// a float and becomes 0, while 1e39 is too large and is refused. Commas are not accepted, either
// for thousands or for decimals. Text fields refuse what reads as a number or a truth value. The
// lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalParametersFill,
    ::testing::Values(
        // Good values.
        FillCase{"MaxFuel", "10", SetResult::Set, "MaxFuel", V{10}},
        FillCase{"MaxFuel", " -7 ", SetResult::Set, "MaxFuel", V{-7}},
        FillCase{"MaxFuel", "+3", SetResult::Set, "MaxFuel", V{3}},
        FillCase{"MaxFuel", "-2147483648", SetResult::Set, "MaxFuel", V{-2147483647 - 1}},
        FillCase{"MinutesBetweenFuelRefill", "3", SetResult::Set, "MinutesBetweenFuelRefill", V{3.0f}},
        FillCase{"MinutesBetweenFuelRefill", "2.5", SetResult::Set, "MinutesBetweenFuelRefill", V{2.5f}},
        FillCase{"ScoreWeightBrake", "-1.25e1", SetResult::Set, "ScoreWeightBrake", V{-12.5f}},
        FillCase{"ScoreWeightBrake", ".5", SetResult::Set, "ScoreWeightBrake", V{0.5f}},
        FillCase{"ScoreWeightBrake", "3000000000", SetResult::Set, "ScoreWeightBrake", V{3e9f}},
        FillCase{"ScoreWeightBrake", "1e-60", SetResult::Set, "ScoreWeightBrake", V{0.0f}},
        FillCase{"StartUserName", "Driver 1", SetResult::Set, "StartUserName", V{std::string("Driver 1")}},
        FillCase{"StartUserName", "", SetResult::Set, "StartUserName", V{std::string()}},
        // Wrong types: the field keeps its value.
        FillCase{"MaxFuel", "2.5", SetResult::WrongType, "MaxFuel", V{0}},
        FillCase{"MaxFuel", "3000000000", SetResult::WrongType, "MaxFuel", V{0}},
        FillCase{"MaxFuel", "true", SetResult::WrongType, "MaxFuel", V{0}},
        FillCase{"MaxFuel", "ten", SetResult::WrongType, "MaxFuel", V{0}},
        FillCase{"MaxFuel", "", SetResult::WrongType, "MaxFuel", V{0}},
        FillCase{"NumFuelPerRefill", "1,000", SetResult::WrongType, "NumFuelPerRefill", V{1}},
        FillCase{"StartUserName", "123", SetResult::WrongType, "StartUserName", V{std::string()}},
        FillCase{"StartUserName", "true", SetResult::WrongType, "StartUserName", V{std::string()}},
        FillCase{"StartUserName", "FALSE", SetResult::WrongType, "StartUserName", V{std::string()}},
        FillCase{"StartUserName", "1e3", SetResult::WrongType, "StartUserName", V{std::string()}},
        FillCase{"StartUserName", "2.5", SetResult::WrongType, "StartUserName", V{std::string()}},
        // "NaN" and "Infinity" read as decimal numbers before they could stay text.
        FillCase{"StartUserName", "NaN", SetResult::WrongType, "StartUserName", V{std::string()}},
        FillCase{"StartUserName", "-Infinity", SetResult::WrongType, "StartUserName", V{std::string()}},
        FillCase{"MinutesBetweenFuelRefill", "True", SetResult::WrongType, "MinutesBetweenFuelRefill",
                 V{5.0f}},
        FillCase{"MinutesBetweenFuelRefill", "NaN", SetResult::WrongType, "MinutesBetweenFuelRefill",
                 V{5.0f}},
        FillCase{"MinutesBetweenFuelRefill", "-Infinity", SetResult::WrongType, "MinutesBetweenFuelRefill",
                 V{5.0f}},
        FillCase{"MinutesBetweenFuelRefill", "inf", SetResult::WrongType, "MinutesBetweenFuelRefill",
                 V{5.0f}},
        FillCase{"MinutesBetweenFuelRefill", "1e39", SetResult::WrongType, "MinutesBetweenFuelRefill",
                 V{5.0f}},
        FillCase{"MinutesBetweenFuelRefill", "1,5", SetResult::WrongType, "MinutesBetweenFuelRefill",
                 V{5.0f}},
        FillCase{"MinutesBetweenFuelRefill", "0x10", SetResult::WrongType, "MinutesBetweenFuelRefill",
                 V{5.0f}},
        FillCase{"MinutesBetweenFuelRefill", "1e", SetResult::WrongType, "MinutesBetweenFuelRefill", V{5.0f}},
        FillCase{"MinutesBetweenFuelRefill", ".", SetResult::WrongType, "MinutesBetweenFuelRefill", V{5.0f}},
        // Unknown and wrong-case names are skipped.
        FillCase{"maxfuel", "10", SetResult::UnknownField, "MaxFuel", V{0}},
        FillCase{"MAXFUEL", "2.5", SetResult::UnknownField, "MaxFuel", V{0}},
        FillCase{"NoSuchField", "1", SetResult::UnknownField, "MaxFuel", V{0}},
        FillCase{"", "1", SetResult::UnknownField, "MaxFuel", V{0}},
        FillCase{" MaxFuel", "1", SetResult::UnknownField, "MaxFuel", V{0}}));

TEST(GlobalParametersFillSheet, StopsAtTheFirstValueItsFieldRejectsKeepingEarlierRows) {
    GlobalParameters parameters;
    // The first row is stored, the unknown name is passed over, the third row is stored, and 12.5
    // is refused by a whole-number field. That ends the fill, so the good StartFuel row is not
    // reached.
    const std::vector<GlobalParameters::SheetRow> rows = {
        {"MaxFuel", "10"},          {"Unknown", "whatever"},
        {"StartCarModel", "CAR_A"}, {"StartCoins", "12.5"},  // fails here
        {"StartFuel", "4"},
    };
    std::string error;
    EXPECT_FALSE(parameters.FillFromSheet(rows, &error));
    // The failed fill is not rolled back. A caller that wants all or nothing has to fill a
    // separate record and take it over only on success.
    EXPECT_EQ(parameters.MaxFuel, 10);
    EXPECT_EQ(parameters.StartCarModel, "CAR_A");
    EXPECT_EQ(parameters.StartCoins, 0);
    EXPECT_EQ(parameters.StartFuel, 0) << "rows after the failing one are not applied";
    // Only the field name is looked for, so the rest of the message can be reworded freely.
    EXPECT_NE(error.find("StartCoins"), std::string::npos) << error;
}

TEST(GlobalParametersFillSheet, SkipsUnknownRowsAndLaterRowsWin) {
    GlobalParameters parameters;
    // The misspelt maxFuel is skipped, so 99 is not stored; the field then goes to 3 and finally
    // to 8.
    const std::vector<GlobalParameters::SheetRow> rows = {
        {"maxFuel", "99"}, {"MaxFuel", "3"}, {"Nothing", "1.5"}, {"MaxFuel", "8"}};
    // The error argument may be left out.
    EXPECT_TRUE(parameters.FillFromSheet(rows));
    EXPECT_EQ(parameters.MaxFuel, 8);
    // An empty sheet counts as a success and changes nothing. Filling adds to the record and does
    // not reset it first, which is why the 8 survives.
    EXPECT_TRUE(parameters.FillFromSheet({}));
    EXPECT_EQ(parameters.MaxFuel, 8);
}

struct BlendCase {
    // The stat runs from 0 to 100: min is the result at 0 and max the result at 100.
    float min, max, stat, expected;
};

class GlobalParametersBlendPair : public ::testing::TestWithParam<BlendCase> {};

TEST_P(GlobalParametersBlendPair, InterpolatesWithTheStatClampedToItsScale) {
    // The result is min plus the share stat / 100 of the distance to max. For 10 and 30 at stat 25
    // that is 10 + 20 * 0.25 = 15.
    const BlendCase& c = GetParam();
    EXPECT_FLOAT_EQ(GlobalParameters::BlendPair(c.min, c.max, c.stat), c.expected);
}

// The stat is limited before the blend, so -40 counts as 0 and 250 as 100. Limiting the stat and
// not the result keeps falling pairs right: from 30 to 10, stat 75 gives 30 - 20 * 0.75 = 15, and
// stat 130 stops at 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalParametersBlendPair,
    ::testing::Values(BlendCase{10.0f, 30.0f, 0.0f, 10.0f}, BlendCase{10.0f, 30.0f, 100.0f, 30.0f},
                      BlendCase{10.0f, 30.0f, 25.0f, 15.0f}, BlendCase{10.0f, 30.0f, -40.0f, 10.0f},
                      BlendCase{10.0f, 30.0f, 250.0f, 30.0f},
                      // A falling pair: Max is still the end at stat 100.
                      BlendCase{30.0f, 10.0f, 75.0f, 15.0f}, BlendCase{30.0f, 10.0f, 130.0f, 10.0f}));

TEST(GlobalParametersBlend, OnlyTheThreeNitroPercentPairsAreDividedBy100) {
    GlobalParameters parameters;
    // The first three pairs set here are the percent pairs; turn speed and top speed serve as the
    // contrast that must not be divided.
    parameters.NitroLosePercentPerSecondMin = 20.0f;
    parameters.NitroLosePercentPerSecondMax = 60.0f;
    parameters.NitroIncreasePercentOnPressOKMin = 5.0f;
    parameters.NitroIncreasePercentOnPressOKMax = 15.0f;
    parameters.NitroLosePercentOnPressFailMin = 50.0f;
    parameters.NitroLosePercentOnPressFailMax = 10.0f;
    parameters.MaxTurnSpeedPercentageMin = 60.0f;
    parameters.MaxTurnSpeedPercentageMax = 90.0f;
    parameters.MaxSpeedKmhMin = 150.0f;
    parameters.MaxSpeedKmhMax = 250.0f;

    // At stat 0 the blend is the Min value of 20, and dividing by 100 gives 0.2.
    EXPECT_FLOAT_EQ(parameters.Blend(TuningPair::NitroLosePercentPerSecond, 0.0f), 0.2f);
    EXPECT_FLOAT_EQ(parameters.Blend(TuningPair::NitroLosePercentPerSecond, 100.0f), 0.6f);
    // Limiting the stat works through Blend too: -10 gives the same as 0, and 150 the same as 100.
    EXPECT_FLOAT_EQ(parameters.Blend(TuningPair::NitroLosePercentPerSecond, -10.0f), 0.2f);
    EXPECT_FLOAT_EQ(parameters.Blend(TuningPair::NitroLosePercentPerSecond, 150.0f), 0.6f);
    // Halfway between 5 and 15 is 10, which becomes 0.1.
    EXPECT_FLOAT_EQ(parameters.Blend(TuningPair::NitroIncreasePercentOnPressOK, 50.0f), 0.1f);
    // A falling pair, from 50 down to 10: stat 100 gives the Max value of 10, hence 0.1.
    EXPECT_FLOAT_EQ(parameters.Blend(TuningPair::NitroLosePercentOnPressFail, 100.0f), 0.1f);
    // The turn-speed percentage stays on its stored scale; the turn code divides it once where it uses it.
    EXPECT_FLOAT_EQ(parameters.Blend(TuningPair::MaxTurnSpeedPercentage, 100.0f), 90.0f);
    // Halfway between 60 and 90. A result of 0.75 would mean the pair had been divided here, and
    // the turn code would then divide it a second time.
    EXPECT_FLOAT_EQ(parameters.Blend(TuningPair::MaxTurnSpeedPercentage, 50.0f), 75.0f);
    EXPECT_FLOAT_EQ(parameters.Blend(TuningPair::MaxSpeedKmh, 50.0f), 200.0f);
    EXPECT_FLOAT_EQ(parameters.Blend(TuningPair::MaxSpeedKmh, 500.0f), 250.0f);

    int percentPairs = 0;
    // Turns each number into a pair, so the pairs must be numbered from 0 without gaps up to
    // kTuningPairCount.
    for (int i = 0; i < GlobalParameters::kTuningPairCount; ++i) {
        percentPairs += GlobalParameters::IsPercentPair(static_cast<TuningPair>(i)) ? 1 : 0;
    }
    // Also catches a fourth percent pair that none of the blends above would touch.
    EXPECT_EQ(percentPairs, 3);
}

TEST(GlobalParametersBlend, EachPairBlendsItsOwnFieldsByItsStat) {
    // Pair, its Min and Max fields, and the stat index that blends it.
    struct PairCase {
        TuningPair pair;
        const char* min;
        const char* max;
        int stat;
    };
    // The first nine pairs have a stat each, from 0 to 8. The three nitro percent pairs share
    // stats with two of them: gaining and losing nitro on a press follow stat 7, like N2OIncrease,
    // and the loss per second follows stat 8, like N2OConversionPerSec.
    const PairCase cases[] = {
        {TuningPair::PatternCursorThickness, "PatternCursorThicknessMin", "PatternCursorThicknessMax", 0},
        {TuningPair::AccelerationKmhPerSec, "AccelerationKmhPerSecMin", "AccelerationKmhPerSecMax", 1},
        {TuningPair::SpeedKmhIncreaseNitro, "SpeedKmhIncreaseNitroMin", "SpeedKmhIncreaseNitroMax", 2},
        {TuningPair::MaxSpeedKmh, "MaxSpeedKmhMin", "MaxSpeedKmhMax", 3},
        {TuningPair::BrakeKmhPerSec, "BrakeKmhPerSecMin", "BrakeKmhPerSecMax", 4},
        {TuningPair::MaxTurnSpeedPercentage, "MaxTurnSpeedPercentageMin", "MaxTurnSpeedPercentageMax", 5},
        {TuningPair::SpeedKmhIncreaseDrift, "SpeedKmhIncreaseDriftMin", "SpeedKmhIncreaseDriftMax", 6},
        {TuningPair::N2OIncrease, "N2OIncreaseMin", "N2OIncreaseMax", 7},
        {TuningPair::N2OConversionPerSec, "N2OConversionPerSecMin", "N2OConversionPerSecMax", 8},
        {TuningPair::NitroIncreasePercentOnPressOK, "NitroIncreasePercentOnPressOKMin",
         "NitroIncreasePercentOnPressOKMax", 7},
        {TuningPair::NitroLosePercentOnPressFail, "NitroLosePercentOnPressFailMin",
         "NitroLosePercentOnPressFailMax", 7},
        {TuningPair::NitroLosePercentPerSecond, "NitroLosePercentPerSecondMin",
         "NitroLosePercentPerSecondMax", 8},
    };
    // A pair added to the enum and its count fails here until it gets a row in the table.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(GlobalParameters::kTuningPairCount));
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.min);
        // A new record for each pair, with the Min and Max fields of the other pairs still at
        // zero. A blend that read a wrong field would give 0 instead of 200 or 400.
        GlobalParameters parameters;
        // Fatal, because a mistyped name in the table would be skipped as unknown, and the blend
        // would then be judged on unset fields.
        ASSERT_EQ(parameters.SetFieldFromSheet(c.min, "200"), SetResult::Set);
        ASSERT_EQ(parameters.SetFieldFromSheet(c.max, "400"), SetResult::Set);
        // Percent pairs are expected at 2 and 4, the others at 200 and 400. Min and Max differ, so
        // reading them the wrong way round fails both checks.
        const float scale = GlobalParameters::IsPercentPair(c.pair) ? 0.01f : 1.0f;
        EXPECT_FLOAT_EQ(parameters.Blend(c.pair, 0.0f), 200.0f * scale);
        EXPECT_FLOAT_EQ(parameters.Blend(c.pair, 100.0f), 400.0f * scale);
        EXPECT_EQ(GlobalParameters::BlendingStat(c.pair), c.stat);
    }
}

}  // namespace
}  // namespace Game::Documents
