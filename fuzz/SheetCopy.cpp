// The document manager's load of one downloaded sheet: the gateway's answer accepted as a JSON array, kept
// in the cache as the sheet client writes it, read back from those bytes and loaded by the sheet's loader
// with its id and name checks. The first byte chooses the sheet (and, for a class sheet, the class); the
// rest is the answer's text.
//
// The manager starts from the built-in sheets of the source tree, loaded by its own start-up, and every
// sheet another one depends on is put back after each input, so each input meets the same tables.

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "fuzz/support/Environment.h"
#include "fuzz/support/Input.h"
#include "fuzz/support/Require.h"
#include "fuzz/support/Target.h"
#include "game/data/DocumentManager.h"
#include "game/data/GoogleSpreadsheet.h"
#include "game/data/NrbfString.h"

namespace {

using Engine::JsonValue;
using Game::Managers::DocumentManager;
using Kind = DocumentManager::SheetKind;

struct Sheet {
    Kind SheetKind;
    std::string Name;
};

std::string ReadSource(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Fuzz::Require(in.good() || in.eof(), "the built-in sheet sources are readable");
    return text.str();
}

class Baseline {
  public:
    Baseline() {
        Fuzz::Environment::Prepare();
        const std::filesystem::path sources =
            std::filesystem::path(DRIFT_SOURCE_DIR) / "content/data/sheets/src";
        for (const char* name :
             {"Version", "GlobalParameters", "Races", "Tournaments", "TournamentRaces", "Cars"})
            Install(sources, name);
        for (const JsonValue& row : rows_.at("Cars")) {
            const std::string id = row.at("ClassId").get<std::string>();
            Install(sources, id);
            classes_.push_back(id);
        }
        world_ = std::make_unique<Engine::World>();
        manager_ = DocumentManager::Create();
        for (const DocumentManager::SheetLoad& load : manager_->sheetLoads())
            Fuzz::Require(load.Source == DocumentManager::SheetSource::BuiltIn, "the built-in sheets load");
    }

    DocumentManager& Manager() { return *manager_; }

    Sheet Choose(std::uint8_t selector) const {
        static constexpr Kind kKinds[] = {Kind::GlobalParameters, Kind::Races, Kind::Tournaments,
                                          Kind::TournamentRaces,  Kind::Cars,  Kind::CarClass};
        static constexpr const char* kNames[] = {"GlobalParameters", "Races", "Tournaments",
                                                 "TournamentRaces", "Cars"};
        const Kind kind = kKinds[selector % std::size(kKinds)];
        if (kind == Kind::CarClass) return {kind, classes_[(selector / std::size(kKinds)) % classes_.size()]};
        return {kind, kNames[selector % std::size(kKinds)]};
    }

    // The tables as the start-up load left them, for the sheets the next input may depend on.
    void Restore(const Sheet& sheet) {
        switch (sheet.SheetKind) {
            case Kind::Races:
            case Kind::Tournaments:
            case Kind::Cars:
                Fuzz::Require(
                    manager_->LoadSheetCopy(sheet.SheetKind, sheet.Name, rows_.at(sheet.Name), "built-in"),
                    "the built-in sheet loads again");
                break;
            default:
                break;
        }
    }

  private:
    // The built-in asset of a sheet, encoded as the build encodes it.
    void Install(const std::filesystem::path& sources, const std::string& name) {
        JsonValue rows = Engine::Json::Parse(ReadSource(sources / (name + ".json")));
        const std::filesystem::path asset = Fuzz::Environment::BuiltinDir() / "sheets" /
                                            (std::string(DocumentManager::kObjectName) + "_" + name);
        std::filesystem::create_directories(asset.parent_path());
        Fuzz::Require(Engine::WriteFileAtomic(asset, Tessaro::EncodeNrbfString(Engine::Json::Dump(rows))),
                      "the built-in sheet assets are written");
        rows_.emplace(name, std::move(rows));
    }

    std::map<std::string, JsonValue, std::less<>> rows_;
    std::vector<std::string> classes_;
    std::unique_ptr<Engine::World> world_;
    DocumentManager* manager_ = nullptr;
};

void CheckTuning() {
    const auto& parameters = DocumentManager::GlobalParameters();
    for (const auto& field : Game::Documents::GlobalParameters::Fields()) {
        if (field.Kind == Game::Documents::GlobalParameters::FieldKind::Float) {
            Fuzz::Require(
                std::isfinite(parameters.*std::get<float Game::Documents::GlobalParameters::*>(field.Member)),
                "no tuning value is NaN or infinite");
        }
    }
    for (const std::string* id :
         {&parameters.StartCarModel, &parameters.TutorialCarClassId, &parameters.Tutorial1Race01,
          &parameters.Tutorial1Race02, &parameters.Tutorial1Race03, &parameters.Tutorial2Race})
        Fuzz::Require(id->empty() || Engine::IsSafeName(*id), "the ids the tuning names are safe names");
}

void CheckRaces(const DocumentManager& manager, std::size_t rows) {
    Fuzz::Require(manager.RacesList().size() == rows, "one race per row");
    for (const auto& race : manager.RacesList()) {
        Fuzz::Require(manager.GetRace(race->RaceId) == race, "race ids are distinct");
        Fuzz::Require(Engine::IsSafeName(race->RaceId) && Engine::IsSafeName(race->Scene) &&
                          Engine::IsSafeName(race->Circuit),
                      "race ids, scenes and circuits are safe names");
        Fuzz::Require(std::isfinite(race->InitSpeed), "a race's start speed is finite");
    }
}

void CheckTournamentRaces(const DocumentManager& manager, std::size_t rows) {
    std::size_t count = 0;
    for (const auto& tournament : manager.TournamentsList()) {
        for (const auto& entry : tournament->RacesList) {
            ++count;
            Fuzz::Require(entry->Race && manager.GetRace(entry->Race->RaceId) == entry->Race,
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

void CheckCars(const DocumentManager& manager, std::size_t rows) {
    Fuzz::Require(manager.CarClassesList().size() == rows, "one class per row");
    for (const auto& carClass : manager.CarClassesList()) {
        Fuzz::Require(manager.GetCarClass(carClass->ClassId) == carClass, "class ids are distinct");
        Fuzz::Require(Engine::IsSafeName(carClass->ClassId),
                      "a class id, which names a sheet, is a safe name");
    }
}

void CheckCarClass(const DocumentManager& manager, const std::string& id, std::size_t rows) {
    const auto carClass = manager.GetCarClass(id);
    Fuzz::Require(carClass != nullptr, "the class is still there");
    std::size_t levels = 0;
    for (const auto& [name, upgrade] : carClass->Upgrades) {
        for (const char c : name)
            Fuzz::Require((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_',
                          "an upgrade name is upper-case letters, digits and '_'");
        for (const auto& level : upgrade.Levels) {
            ++levels;
            for (int stat = 0; stat < Game::Documents::CarGameValues::StatCount; ++stat)
                Fuzz::Require(std::isfinite(level.GameValues.Stat(stat)), "an upgrade's stats are finite");
        }
    }
    Fuzz::Require(levels == rows, "one upgrade level per row");
}

}  // namespace

DRIFT_FUZZ_TARGET(SheetCopy) {
    static Baseline baseline;
    const Fuzz::Input input = Fuzz::Input::Split(data, size);
    const Sheet sheet = baseline.Choose(input.Selector);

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

    DocumentManager& manager = baseline.Manager();
    // The start-up load fills a tuning record that starts from its defaults.
    if (sheet.SheetKind == Kind::GlobalParameters) DocumentManager::GlobalParameters() = {};
    if (manager.LoadSheetCopy(sheet.SheetKind, sheet.Name, *rows, "cached")) {
        switch (sheet.SheetKind) {
            case Kind::GlobalParameters:
                CheckTuning();
                break;
            case Kind::Races:
                CheckRaces(manager, rows->size());
                break;
            case Kind::Tournaments:
                Fuzz::Require(manager.TournamentsList().size() == rows->size(), "one tournament per row");
                break;
            case Kind::TournamentRaces:
                CheckTournamentRaces(manager, rows->size());
                break;
            case Kind::Cars:
                CheckCars(manager, rows->size());
                break;
            case Kind::CarClass:
                CheckCarClass(manager, sheet.Name, rows->size());
                break;
        }
    }
    baseline.Restore(sheet);
    return 0;
}
