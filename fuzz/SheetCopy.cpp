// The document manager's load of one downloaded sheet: the gateway's answer accepted as a JSON array, kept
// in the cache as the sheet client writes it, read back from those bytes and loaded by the sheet's loader
// (SheetLoaders.h) with its id and name checks. The first byte chooses the sheet (and, for a class sheet, the
// class); the rest is the answer's text. A loader refuses a copy with SheetError and nothing else.
//
// Each input is loaded into fresh tables; the sheets it depends on (the races and tournaments of tournament
// races, the class of a class sheet) are the built-in ones of the source tree.

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/platform/Paths.h"
#include "fuzz/support/Environment.h"
#include "fuzz/support/Input.h"
#include "fuzz/support/Require.h"
#include "fuzz/support/Target.h"
#include "game/data/GoogleSpreadsheet.h"
#include "game/data/NrbfString.h"
#include "game/data/SheetLoaders.h"

namespace {

using Engine::JsonValue;
namespace Documents = Game::Documents;

enum class Kind { Tuning, Races, Tournaments, TournamentRaces, Cars, CarClass };
constexpr Kind kKinds[] = {Kind::Tuning,          Kind::Races, Kind::Tournaments,
                           Kind::TournamentRaces, Kind::Cars,  Kind::CarClass};

JsonValue ReadSheetSource(const std::string& sheet) {
    const std::filesystem::path file =
        std::filesystem::path(DRIFT_SOURCE_DIR) / "content/data/sheets/src" / (sheet + ".json");
    std::ifstream in(file, std::ios::binary);
    Fuzz::Require(in.good(), "the built-in sheet sources are readable");
    return Engine::Json::Parse(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// The built-in sheets that other sheets refer to, loaded by the same loaders.
struct Baseline {
    Documents::RaceTable Races;
    std::vector<std::shared_ptr<Documents::Race>> RaceList;
    JsonValue TournamentRows = ReadSheetSource("Tournaments");
    std::vector<std::shared_ptr<Documents::CarClass>> Classes;

    Baseline() {
        Fuzz::Environment::Prepare();
        Documents::LoadRaces(ReadSheetSource("Races"), Races, RaceList);
        Documents::CarClassTable table;
        Documents::LoadCarsList(ReadSheetSource("Cars"), table, Classes);
        Fuzz::Require(!Classes.empty(), "the built-in content has car classes");
    }
};

void CheckTuning(const Documents::GlobalParameters& parameters) {
    for (const auto& field : Documents::GlobalParameters::Fields()) {
        if (field.Kind != Documents::GlobalParameters::FieldKind::Float) continue;
        Fuzz::Require(std::isfinite(parameters.*std::get<float Documents::GlobalParameters::*>(field.Member)),
                      "no tuning value is NaN or infinite");
    }
    for (const std::string* id :
         {&parameters.StartCarModel, &parameters.TutorialCarClassId, &parameters.Tutorial1Race01,
          &parameters.Tutorial1Race02, &parameters.Tutorial1Race03, &parameters.Tutorial2Race})
        Fuzz::Require(id->empty() || Engine::IsSafeName(*id), "the ids the tuning names are safe names");
}

void CheckRaces(const Documents::RaceTable& table, const std::vector<std::shared_ptr<Documents::Race>>& list,
                std::size_t rows) {
    Fuzz::Require(list.size() == rows && table.size() == rows, "one race per row, each id once");
    for (const auto& race : list) {
        const auto found = table.find(race->RaceId);
        Fuzz::Require(found != table.end() && found->second == race, "every race is found by its id");
        Fuzz::Require(Engine::IsSafeName(race->RaceId) && Engine::IsSafeName(race->Scene) &&
                          Engine::IsSafeName(race->Circuit),
                      "race ids, scenes and circuits are safe names");
        Fuzz::Require(std::isfinite(race->InitSpeed), "a race's start speed is finite");
    }
}

void CheckTournamentRaces(const Baseline& baseline,
                          const std::vector<std::shared_ptr<Documents::Tournament>>& tournaments,
                          std::size_t rows) {
    std::size_t count = 0;
    for (const auto& tournament : tournaments) {
        for (const auto& entry : tournament->RacesList) {
            ++count;
            const auto found = entry->Race ? baseline.Races.find(entry->Race->RaceId) : baseline.Races.end();
            Fuzz::Require(found != baseline.Races.end() && found->second == entry->Race,
                          "a tournament race is a race of the table");
            Fuzz::Require(entry->OpponentCar && Engine::IsSafeName(entry->OpponentCar->ClassId),
                          "an opponent's class id is a safe name");
            Fuzz::Require(entry->OpponentCarAIParameters &&
                              std::isfinite(entry->OpponentCarAIParameters->TokenSuccesPercent) &&
                              std::isfinite(entry->OpponentCarAIParameters->DriftSuccessPercent),
                          "an opponent's chances are finite");
        }
    }
    Fuzz::Require(count == rows, "one tournament race per row");
}

void CheckCars(const Documents::CarClassTable& table,
               const std::vector<std::shared_ptr<Documents::CarClass>>& list, std::size_t rows) {
    Fuzz::Require(list.size() == rows && table.size() == rows, "one class per row, each id once");
    for (const auto& carClass : list)
        Fuzz::Require(Engine::IsSafeName(carClass->ClassId),
                      "a class id, which names a sheet, is a safe name");
}

void CheckCarClass(const Documents::CarClass& carClass, std::size_t rows) {
    std::size_t levels = 0;
    for (const auto& [name, upgrade] : carClass.Upgrades) {
        for (const char c : name)
            Fuzz::Require((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_',
                          "an upgrade name is upper-case letters, digits and '_'");
        for (const auto& level : upgrade.Levels) {
            ++levels;
            for (int stat = 0; stat < Documents::CarGameValues::kStatCount; ++stat)
                Fuzz::Require(std::isfinite(level.GameValues.Stat(stat)), "an upgrade's stats are finite");
        }
    }
    Fuzz::Require(levels == rows, "one upgrade level per row");
}

// The copy through the loader of its kind, into fresh tables. SheetError, the loaders' refusal, ends the
// load.
void Load(const Baseline& baseline, Kind kind, std::size_t classIndex, const JsonValue& rows) {
    switch (kind) {
        case Kind::Tuning: {
            Documents::GlobalParameters parameters;
            Documents::LoadGlobalParameters(rows, parameters);
            CheckTuning(parameters);
            return;
        }
        case Kind::Races: {
            Documents::RaceTable table;
            std::vector<std::shared_ptr<Documents::Race>> list;
            Documents::LoadRaces(rows, table, list);
            CheckRaces(table, list, rows.size());
            return;
        }
        case Kind::Tournaments: {
            std::vector<std::shared_ptr<Documents::Tournament>> tournaments;
            Documents::LoadTournaments(rows, tournaments);
            Fuzz::Require(tournaments.size() == rows.size(), "one tournament per row");
            return;
        }
        case Kind::TournamentRaces: {
            std::vector<std::shared_ptr<Documents::Tournament>> tournaments;
            Documents::LoadTournaments(baseline.TournamentRows, tournaments);
            Documents::LoadTournamentRaces(rows, baseline.Races, tournaments);
            CheckTournamentRaces(baseline, tournaments, rows.size());
            return;
        }
        case Kind::Cars: {
            Documents::CarClassTable table;
            std::vector<std::shared_ptr<Documents::CarClass>> list;
            Documents::LoadCarsList(rows, table, list);
            CheckCars(table, list, rows.size());
            return;
        }
        case Kind::CarClass: {
            const Documents::CarClass& builtIn = *baseline.Classes[classIndex % baseline.Classes.size()];
            Documents::CarClass carClass(builtIn.ClassId, builtIn.DisplayName);
            Documents::LoadCar(rows, carClass);
            CheckCarClass(carClass, rows.size());
            return;
        }
    }
}

}  // namespace

DRIFT_FUZZ_TARGET(SheetCopy) {
    static const Baseline baseline;
    const Fuzz::Input input = Fuzz::Input::Split(data, size);
    const Kind kind = kKinds[input.Selector % std::size(kKinds)];
    const std::size_t classIndex = input.Selector / std::size(kKinds);

    // The download takes only a JSON array; anything else leaves the cache as it was.
    JsonValue answer;
    try {
        answer = Engine::Json::Parse(input.Payload);
    } catch (const Engine::JsonError&) {
        return 0;
    }
    if (!answer.is_array()) return 0;

    // What the cache file holds, and what the next start reads from it.
    const std::string file = Tessaro::EncodeNrbfString(Engine::Json::Dump(answer));
    const std::optional<JsonValue> rows = Tessaro::GoogleSpreadsheet::ReadCopyBytes(file);
    Fuzz::Require(rows.has_value() && *rows == answer, "the cache gives back the sheet that was downloaded");

    try {
        Load(baseline, kind, classIndex, *rows);
    } catch (const Documents::SheetError&) {
        // Refused: the document manager falls back to the built-in copy.
    }
    return 0;
}
