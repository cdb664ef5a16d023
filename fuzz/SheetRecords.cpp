// The JSON reader and the record mapper, through the game's own records: the first byte chooses a sheet row
// (a race, an opponent's chances, a class sheet's stats), an owned car, the player record, the tuning sheet
// filled field by field, or the "Version" sheet; the rest is the JSON text.
//
// Every record is read both straight from the text and through the tree, which must agree exactly (value or
// error), and what is read must survive being written and read again.

#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Json.h"
#include "engine/core/NumberText.h"
#include "fuzz/support/Environment.h"
#include "fuzz/support/Input.h"
#include "fuzz/support/Require.h"
#include "fuzz/support/Target.h"
#include "game/data/DocumentManager.h"
#include "game/data/GlobalParameters.h"
#include "game/data/SheetRows.h"
#include "game/data/User.h"

namespace {

using Engine::JsonValue;
using Game::Documents::GlobalParameters;

std::optional<JsonValue> TryParse(std::string_view text) {
    try {
        return Engine::Json::Parse(text);
    } catch (const Engine::JsonError&) {
        return std::nullopt;
    }
}

// The tree's own promises: its compact and indented texts read back as the same tree, and writing is stable.
void CheckTree(const JsonValue& tree) {
    const std::string compact = Engine::Json::Dump(tree);
    const JsonValue again = Engine::Json::Parse(compact);
    Fuzz::Require(again == tree, "the compact text reads back as the same tree");
    Fuzz::Require(Engine::Json::Dump(again) == compact, "the compact text is stable");
    Fuzz::Require(Engine::Json::Parse(Engine::Json::Dump(tree, true)) == tree,
                  "the indented text reads back as the same tree");
}

template <typename T>
struct Reading {
    std::optional<T> Value;
    std::string Error;
};

template <typename T, typename Read>
Reading<T> Attempt(Read read) {
    Reading<T> reading;
    try {
        reading.Value = read();
    } catch (const Engine::JsonError& e) {
        reading.Error = e.what();
    }
    return reading;
}

template <typename T>
void MapRecord(std::string_view text, const std::optional<JsonValue>& tree) {
    const auto direct = Attempt<T>([&] { return Engine::Json::Deserialize<T>(text); });
    const auto viaTree = Attempt<T>([&] {
        // A text the parser refuses gives the parser's error on both paths.
        return Engine::Json::FromJson<T>(tree ? *tree : Engine::Json::Parse(text));
    });
    Fuzz::Require(direct.Value.has_value() == viaTree.Value.has_value(),
                  "both reading paths agree on success");
    if (!direct.Value) {
        Fuzz::Require(direct.Error == viaTree.Error, "both reading paths give the same error");
        return;
    }
    const std::string written = Engine::Json::Serialize(*direct.Value);
    Fuzz::Require(Engine::Json::Serialize(*viaTree.Value) == written,
                  "both reading paths give the same record");
    // The saved form of what was read reads back as the same record.
    const T reread = Engine::Json::Deserialize<T>(written);
    Fuzz::Require(Engine::Json::Serialize(reread) == written, "a record survives writing and reading");
}

// A tuning value as a sheet would carry it.
std::string SheetText(const GlobalParameters::FieldValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<V, float>) {
                return Engine::ToString(v);
            } else {
                return std::to_string(v);
            }
        },
        value);
}

// The tuning sheet's rows ("Name", "Value") set field by field.
void FillTuning(const std::optional<JsonValue>& sheet) {
    if (!sheet || !sheet->is_array()) return;
    GlobalParameters parameters;
    for (const JsonValue& row : *sheet) {
        if (!row.is_object()) continue;
        const auto name = row.find("Name");
        const auto value = row.find("Value");
        if (name == row.end() || value == row.end()) continue;
        std::string nameText;
        std::string valueText;
        try {
            nameText = Engine::Json::FromJson<std::string>(*name);
            valueText = Engine::Json::FromJson<std::string>(*value);
        } catch (const Engine::JsonError&) {
            continue;
        }
        const GlobalParameters::SetResult result = parameters.SetFieldFromSheet(nameText, valueText);
        const bool known = GlobalParameters::FindField(nameText) != nullptr;
        Fuzz::Require(known == (result != GlobalParameters::SetResult::UnknownField),
                      "only a name without a field is unknown");
        if (result != GlobalParameters::SetResult::Set) continue;
        // The value stored, written back as a sheet's text, sets the same value again.
        const std::optional<GlobalParameters::FieldValue> stored = parameters.GetFieldValue(nameText);
        Fuzz::Require(stored.has_value(), "a field that was set has a value");
        GlobalParameters copy = parameters;
        Fuzz::Require(
            copy.SetFieldFromSheet(nameText, SheetText(*stored)) == GlobalParameters::SetResult::Set &&
                copy.GetFieldValue(nameText) == stored,
            "a tuning value round-trips through its text");
    }
    for (const GlobalParameters::FieldInfo& field : GlobalParameters::Fields()) {
        if (field.Kind != GlobalParameters::FieldKind::Float) continue;
        const float value = parameters.*std::get<float GlobalParameters::*>(field.Member);
        Fuzz::Require(std::isfinite(value), "no tuning value is NaN or infinite");
    }
}

void ReadVersion(const std::optional<JsonValue>& sheet) {
    const std::optional<std::int64_t> version = Game::Managers::DocumentManager::VersionNumber(sheet);
    Fuzz::Require(!version || (sheet->is_array() && !sheet->empty() && sheet->front().contains("Value")),
                  "a version number comes from the first row's value");
}

}  // namespace

DRIFT_FUZZ_TARGET(SheetRecords) {
    Fuzz::Environment::Prepare();
    const Fuzz::Input input = Fuzz::Input::Split(data, size);
    const std::string_view text = input.Payload;

    const std::optional<JsonValue> tree = TryParse(text);
    if (tree) CheckTree(*tree);
    // The mapper's free-form field reads the same tree as the parser.
    MapRecord<JsonValue>(text, tree);

    switch (input.Selector % 7) {
        case 0:
            MapRecord<Game::Documents::Race>(text, tree);
            break;
        case 1:
            MapRecord<Game::Documents::CarAIParameters>(text, tree);
            break;
        case 2:
            MapRecord<Game::Documents::CarGameValues>(text, tree);
            break;
        case 3:
            MapRecord<Game::Documents::CarInstance>(text, tree);
            break;
        case 4:
            MapRecord<std::optional<Game::Documents::User>>(text, tree);
            break;
        case 5:
            FillTuning(tree);
            break;
        default:
            ReadVersion(tree);
            break;
    }
    return 0;
}
