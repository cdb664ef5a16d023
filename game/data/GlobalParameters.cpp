/*
 * Fills and reads the tuning record by field name and blends its Min/Max pairs by a car stat. Two
 * constant tables drive it: kFields, generated from the field list, links each name to a kind and
 * a member pointer, and kPairs links each TuningPair to its two members, its scale and its stat.
 * FillFromSheet sends each row through SetFieldFromSheet, which first decides the type of the text
 * and then checks it against the field's kind. Blend reads whatever values the last fill left, so
 * the record has to be filled before blends mean anything.
 */
#include "game/data/GlobalParameters.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/core/Format.h"
#include "engine/math/Mathf.h"

namespace Game::Documents {

namespace {

using FieldInfo = GlobalParameters::FieldInfo;
using FieldKind = GlobalParameters::FieldKind;

// The text name and the member pointer come from the same macro argument, so renaming a field also
// changes the sheet name it answers to.
#define GAME_GP_FIELD_INFO(kind, name, value) FieldInfo{#name, FieldKind::kind, &GlobalParameters::name},
constexpr FieldInfo kFields[] = {GAME_GLOBAL_PARAMETERS_FIELDS(GAME_GP_FIELD_INFO)};
#undef GAME_GP_FIELD_INFO

// A fixed ASCII set, so the result does not depend on the process locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Only the view is narrowed; the result points into the caller's text and must not outlive it.
// Text made only of white space becomes empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole number in int's range, invariant culture.
std::optional<int> ParseWholeNumber(std::string_view text) {
    int value = 0;
    if (!Engine::TryParseInt(text, value)) return std::nullopt;
    return value;
}

// A decimal number in float's range, invariant culture. "NaN" and "Infinity" read as numbers too, so a text
// field refuses them like any other number; the float fields refuse them in turn (see SetFieldFromSheet).
std::optional<float> ParseDecimalNumber(std::string_view text) {
    float value = 0.0f;
    if (!Engine::TryParseFloat(text, value)) return std::nullopt;
    return value;
}

// Folds only A to Z, so bytes of multi-byte characters must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// White space around the word is accepted, so " TRUE " reads as true. Anything else, "yes" for
// example, gives no value and stays text for the caller.
std::optional<bool> ParseTruthValue(std::string_view text) {
    text = Trim(text);
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

// One row per tuning pair: the two ends, whether they are stored as percentages that Blend turns
// into fractions, and the index of the stat that moves between them.
struct PairInfo {
    float GlobalParameters::*Min;
    float GlobalParameters::*Max;
    bool Percent;
    int Stat;
};

// In the order of GlobalParameters::TuningPair.
constexpr std::array<PairInfo, GlobalParameters::kTuningPairCount> kPairs = {{
    {&GlobalParameters::PatternCursorThicknessMin, &GlobalParameters::PatternCursorThicknessMax, false, 0},
    {&GlobalParameters::AccelerationKmhPerSecMin, &GlobalParameters::AccelerationKmhPerSecMax, false, 1},
    {&GlobalParameters::SpeedKmhIncreaseNitroMin, &GlobalParameters::SpeedKmhIncreaseNitroMax, false, 2},
    {&GlobalParameters::MaxSpeedKmhMin, &GlobalParameters::MaxSpeedKmhMax, false, 3},
    {&GlobalParameters::BrakeKmhPerSecMin, &GlobalParameters::BrakeKmhPerSecMax, false, 4},
    {&GlobalParameters::MaxTurnSpeedPercentageMin, &GlobalParameters::MaxTurnSpeedPercentageMax, false, 5},
    {&GlobalParameters::SpeedKmhIncreaseDriftMin, &GlobalParameters::SpeedKmhIncreaseDriftMax, false, 6},
    {&GlobalParameters::N2OIncreaseMin, &GlobalParameters::N2OIncreaseMax, false, 7},
    {&GlobalParameters::N2OConversionPerSecMin, &GlobalParameters::N2OConversionPerSecMax, false, 8},
    {&GlobalParameters::NitroIncreasePercentOnPressOKMin, &GlobalParameters::NitroIncreasePercentOnPressOKMax,
     true, 7},
    {&GlobalParameters::NitroLosePercentOnPressFailMin, &GlobalParameters::NitroLosePercentOnPressFailMax,
     true, 7},
    {&GlobalParameters::NitroLosePercentPerSecondMin, &GlobalParameters::NitroLosePercentPerSecondMax, true,
     8},
}};

// The enum value is used directly as an index without a range check, so a new TuningPair needs its
// row at the same position in kPairs and a new kTuningPairCount.
const PairInfo& PairOf(GlobalParameters::TuningPair pair) {
    return kPairs[static_cast<std::size_t>(pair)];
}

}  // namespace

std::span<const GlobalParameters::FieldInfo> GlobalParameters::Fields() {
    return kFields;
}

// The returned pointer refers to the constant table, so it stays valid for the whole run.
const GlobalParameters::FieldInfo* GlobalParameters::FindField(std::string_view name) {
    for (const FieldInfo& field : kFields) {
        if (field.Name == name) return &field;
    }
    return nullptr;
}

std::optional<GlobalParameters::FieldValue> GlobalParameters::GetFieldValue(std::string_view name) const {
    const FieldInfo* field = FindField(name);
    if (field == nullptr) return std::nullopt;
    // The type of the stored member pointer selects the alternative of the result, so an int field
    // comes back as an int. The value is a copy.
    return std::visit([this](auto member) -> FieldValue { return this->*member; }, field->Member);
}

GlobalParameters::SetResult GlobalParameters::SetFieldFromSheet(std::string_view name,
                                                                std::string_view valueText) {
    const FieldInfo* field = FindField(name);
    if (field == nullptr) return SetResult::UnknownField;

    // The value's own type comes first, whatever the field: "12" is a whole number even for a text field.
    FieldValue value;
    // The order of the tests decides the type. "12" would also parse as a decimal, so whole
    // numbers go first: "12" becomes an int, "12.5" a float, "true" a bool and "abc" text.
    if (const auto whole = ParseWholeNumber(valueText)) {
        value = *whole;
    } else if (const auto decimal = ParseDecimalNumber(valueText)) {
        value = *decimal;
    } else if (const auto truth = ParseTruthValue(valueText)) {
        value = *truth;
    } else {
        value = std::string(valueText);
    }

    switch (field->Kind) {
        case FieldKind::Int:
            // A decimal is refused here instead of being rounded, and the field keeps its old
            // value.
            if (!std::holds_alternative<int>(value)) return SetResult::WrongType;
            this->*std::get<int GlobalParameters::*>(field->Member) = std::get<int>(value);
            return SetResult::Set;
        case FieldKind::Float:
            // Sheets often write a float field without a decimal point, so "5" is taken as 5.0.
            // Whole numbers above 16777216 may be rounded, as a float cannot hold all of them.
            if (const int* whole = std::get_if<int>(&value)) {
                this->*std::get<float GlobalParameters::*>(field->Member) = static_cast<float>(*whole);
                return SetResult::Set;
            }
            // No tuning value can use NaN or an infinity: the sheet copy fails on them instead of carrying
            // them into the race maths.
            if (!std::holds_alternative<float>(value) || !std::isfinite(std::get<float>(value)))
                return SetResult::WrongType;
            this->*std::get<float GlobalParameters::*>(field->Member) = std::get<float>(value);
            return SetResult::Set;
        case FieldKind::Bool:
            if (!std::holds_alternative<bool>(value)) return SetResult::WrongType;
            this->*std::get<bool GlobalParameters::*>(field->Member) = std::get<bool>(value);
            return SetResult::Set;
        case FieldKind::Text:
            if (!std::holds_alternative<std::string>(value)) return SetResult::WrongType;
            this->*std::get<std::string GlobalParameters::*>(field->Member) =
                std::move(std::get<std::string>(value));
            return SetResult::Set;
    }
    // Each of the four kinds returns inside the switch, so only a value outside the enum gets
    // here.
    return SetResult::WrongType;
}

bool GlobalParameters::FillFromSheet(std::span<const SheetRow> rows, std::string* error) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [name, valueText] = rows[i];
        // Only WrongType stops the fill. A row with an unknown name is passed over without a
        // message, and when a name occurs twice the later row wins.
        if (SetFieldFromSheet(name, valueText) == SetResult::WrongType) {
            // The row number in the message counts from 0. On success the caller's string is left
            // untouched.
            if (error != nullptr) {
                *error = "row " + std::to_string(i) + ": the value \"";
                error->append(valueText).append("\" does not fit the field ").append(name);
            }
            return false;
        }
    }
    return true;
}

// With min 100 and max 200, a stat of 25 gives 125, and a stat of 150 is clamped to give 200. A
// max below min also works: the result then falls as the stat rises.
float GlobalParameters::BlendPair(float min, float max, float stat) {
    return min + (max - min) * Engine::Mathf::Clamp01(stat / 100.0f);
}

float GlobalParameters::Blend(TuningPair pair, float stat) const {
    const PairInfo& info = PairOf(pair);
    float min = this->*info.Min;
    float max = this->*info.Max;
    // Both ends are scaled before blending: a stored 10 and 30 become 0.1 and 0.3, and a stat of
    // 50 then gives 0.2. The caller must not divide by 100 again.
    if (info.Percent) {
        min /= 100.0f;
        max /= 100.0f;
    }
    return BlendPair(min, max, stat);
}

bool GlobalParameters::IsPercentPair(TuningPair pair) {
    return PairOf(pair).Percent;
}

// Several pairs can share a stat: index 7 moves N2OIncrease and both on-press percent pairs.
int GlobalParameters::BlendingStat(TuningPair pair) {
    return PairOf(pair).Stat;
}

}  // namespace Game::Documents
