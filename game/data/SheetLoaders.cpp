/*
 * Turns sheets already parsed to JSON into tuning values, races, tournaments and cars. The loaders
 * check that the sheet is an array, then convert it row by row through shared helpers, and the
 * first bad row ends the load with a SheetError. Outputs are filled in place, so after an error
 * they hold the rows that came before it. LoadRaces and LoadTournaments must run before
 * LoadTournamentRaces, which looks up their results by race id and by position.
 */
#include "game/data/SheetLoaders.h"

#include <cstddef>
#include <utility>

#include "engine/platform/Paths.h"
#include "game/data/SheetRows.h"

namespace Game::Documents {

namespace {

// The row number is the zero-based index in the array, so the first data row is reported as row 0.
// Being noreturn lets Cell and MapRow end in a catch block without returning a value.
[[noreturn]] void Fail(std::size_t row, const std::string& what) {
    throw SheetError("row " + std::to_string(row) + ": " + what);
}

const Engine::JsonValue& RowObject(const Engine::JsonValue& rows, std::size_t index) {
    const Engine::JsonValue& row = rows[index];
    if (!row.is_object()) Fail(index, "not an object");
    return row;
}

const Engine::JsonValue& Column(const Engine::JsonValue& row, std::size_t index, std::string_view column) {
    auto it = row.find(column);
    if (it == row.end()) Fail(index, "no column \"" + std::string(column) + "\"");
    return *it;
}

// Named columns convert as the record mapper converts fields: a whole number from a JSON number without a
// fraction or from text holding one ("03" is 3); text from text, or from a number or truth value as its text.
template <typename T>
T Cell(const Engine::JsonValue& row, std::size_t index, std::string_view column) {
    // Conversion errors are rethrown with the row and column added, since the mapper's own message
    // knows neither.
    try {
        return Engine::Json::FromJson<T>(Column(row, index, column));
    } catch (const Engine::JsonError& e) {
        Fail(index, "\"" + std::string(column) + "\": " + e.what());
    }
}

int IntColumn(const Engine::JsonValue& row, std::size_t index, std::string_view column) {
    return Cell<int>(row, index, column);
}

std::string TextColumn(const Engine::JsonValue& row, std::size_t index, std::string_view column) {
    return Cell<std::string>(row, index, column);
}

// Ids and names that later name a sheet, a cache file, a template or a scene.
std::string NameColumn(const Engine::JsonValue& row, std::size_t index, std::string_view column) {
    std::string name = TextColumn(row, index, column);
    if (!Engine::IsSafeName(name))
        Fail(index, "\"" + std::string(column) + "\" is not a name of letters, digits, '_' and '-'");
    return name;
}

// The row mapped onto a record by column name (the mapper refuses NaN, infinities and structure mismatches).
template <typename T>
T MapRow(const Engine::JsonValue& row, std::size_t index) {
    // Value-initialised, so a field that the mapper leaves alone holds its default and not
    // garbage.
    T record{};
    try {
        Engine::Json::FromJson(row, record);
    } catch (const Engine::JsonError& e) {
        Fail(index, e.what());
    }
    return record;
}

void RequireArray(const Engine::JsonValue& rows) {
    if (!rows.is_array()) throw SheetError("the copy is not an array of rows");
}

}  // namespace

// Upper-cases ASCII letters and drops every byte that is not a letter, digit or underscore:
// "Engine 2-a" gives "ENGINE2A". Different texts can therefore meet in one name, as "Tires 1" and
// "tires1" do. Bytes of non-ASCII characters are dropped too.
std::string ParseStringToValidName(std::string_view text) {
    std::string name;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') name.push_back(c);
    }
    return name;
}

// Applies name and value pairs on top of what the parameters already hold: nothing is reset first,
// so a field that no row names keeps its earlier value.
void LoadGlobalParameters(const Engine::JsonValue& rows, GlobalParameters& parameters) {
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Engine::JsonValue& row = RowObject(rows, i);
        const std::string name = TextColumn(row, i, "Name");
        const std::string value = TextColumn(row, i, "Value");
        // Only WrongType stops the load; with any other result the row is passed over and reading
        // goes on.
        if (parameters.SetFieldFromSheet(name, value) == GlobalParameters::SetResult::WrongType)
            Fail(i,
                 std::string("the value \"").append(value).append("\" does not fit the field ").append(name));
    }
    // The ids that the tuning names are looked up as classes, races and templates.
    const std::pair<const char*, const std::string*> ids[] = {
        {"StartCarModel", &parameters.StartCarModel},
        {"TutorialCarClassId", &parameters.TutorialCarClassId},
        {"Tutorial1Race01", &parameters.Tutorial1Race01},
        {"Tutorial1Race02", &parameters.Tutorial1Race02},
        {"Tutorial1Race03", &parameters.Tutorial1Race03},
        {"Tutorial2Race", &parameters.Tutorial2Race},
    };
    // Runs after all rows, so it judges the final values, including those that no row has set. An
    // empty id is accepted.
    for (const auto& [field, value] : ids) {
        if (!value->empty() && !Engine::IsSafeName(*value))
            throw SheetError(std::string(field) + " is not a name of letters, digits, '_' and '-'");
    }
}

// The table and the list share the same Race objects, so a change made through one is seen through
// the other. Both are cleared before the array check, so a sheet of the wrong shape leaves them
// empty, not stale.
void LoadRaces(const Engine::JsonValue& rows, RaceTable& races, std::vector<std::shared_ptr<Race>>& list) {
    races.clear();
    list.clear();
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Engine::JsonValue& row = RowObject(rows, i);
        auto race = std::make_shared<Race>(MapRow<Race>(row, i));
        for (const auto& [column, value] :
             {std::pair{"RaceId", &race->RaceId}, {"Scene", &race->Scene}, {"Circuit", &race->Circuit}}) {
            if (!Engine::IsSafeName(*value))
                Fail(i, "\"" + std::string(column) + "\" is not a name of letters, digits, '_' and '-'");
        }
        // emplace keeps the first race of an id and reports the second, which is refused before it
        // can reach the list. The pointer is moved into the list last because the error text still
        // needs it.
        if (!races.emplace(race->RaceId, race).second)
            Fail(i, "the race id \"" + race->RaceId + "\" is taken");
        list.push_back(std::move(race));
    }
}

// A tournament's position in the list is what the TournamentId column refers to: the first row is
// 0. Reordering the rows or the list would attach races to other tournaments.
void LoadTournaments(const Engine::JsonValue& rows, std::vector<std::shared_ptr<Tournament>>& tournaments) {
    tournaments.clear();
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto tournament = std::make_shared<Tournament>();
        tournament->Name = TextColumn(RowObject(rows, i), i, "TournamentName");
        tournaments.push_back(std::move(tournament));
    }
}

void LoadTournamentRaces(const Engine::JsonValue& rows, const RaceTable& races,
                         const std::vector<std::shared_ptr<Tournament>>& tournaments) {
    // The tournaments themselves stay and only their races are emptied, so loading again replaces
    // the entries and does not double them.
    for (const auto& tournament : tournaments)
        tournament->RacesList.clear();
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Engine::JsonValue& row = RowObject(rows, i);
        const int tournamentId = IntColumn(row, i, "TournamentId");
        const std::string raceId = NameColumn(row, i, "RaceId");
        auto entry = std::make_shared<TournamentRace>();
        // A race that is not in the race table could never be set up or shown.
        const auto race = races.find(raceId);
        // The entry points to the race table's own object, so a Difficulty written to that race
        // shows in every entry that uses it.
        if (race != races.end()) entry->Race = race->second;
        if (!entry->Race) Fail(i, "no race has the id \"" + raceId + "\"");
        entry->Reward = IntColumn(row, i, "Reward");
        entry->FuelCost = IntColumn(row, i, "FuelCost");
        entry->UpgradesLimitHard = IntColumn(row, i, "UpgradesLimitHard");
        entry->UpgradesLimitMedium = IntColumn(row, i, "UpgradesLimitMedium");
        entry->UpgradesLimitEasy = IntColumn(row, i, "UpgradesLimitEasy");
        entry->EnemyOffsetImpossible = IntColumn(row, i, "EnemyOffsetImpossible");
        entry->EnemyOffsetHard = IntColumn(row, i, "EnemyOffsetHard");
        entry->EnemyOffsetMedium = IntColumn(row, i, "EnemyOffsetMedium");
        entry->EnemyOffsetEasy = IntColumn(row, i, "EnemyOffsetEasy");
        // A new CarClass for this entry, separate from any that LoadCarsList makes for the same
        // ClassId: filling the Upgrades of one leaves the other as it was.
        entry->OpponentCar =
            std::make_shared<CarClass>(NameColumn(row, i, "ClassId"), TextColumn(row, i, "DisplayName"));
        entry->OpponentCarAIParameters = MapRow<CarAIParameters>(row, i);
        // With two tournaments, 0 and 1 pass and 2 fails. The sign is tested before the cast to an
        // unsigned type. This comes after the other columns, so a row with several errors reports
        // one of those first.
        if (tournamentId < 0 || static_cast<std::size_t>(tournamentId) >= tournaments.size())
            Fail(i, "no tournament at position " + std::to_string(tournamentId));
        tournaments[static_cast<std::size_t>(tournamentId)]->RacesList.push_back(std::move(entry));
    }
}

// Fills only the id and display name of each class; the upgrades come from LoadCar, one sheet per
// class. Table and list share the objects, and a repeated ClassId is an error.
void LoadCarsList(const Engine::JsonValue& rows, CarClassTable& classes,
                  std::vector<std::shared_ptr<CarClass>>& list) {
    classes.clear();
    list.clear();
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Engine::JsonValue& row = RowObject(rows, i);
        auto carClass =
            std::make_shared<CarClass>(NameColumn(row, i, "ClassId"), TextColumn(row, i, "DisplayName"));
        if (!classes.emplace(carClass->ClassId, carClass).second)
            Fail(i, "the class id \"" + carClass->ClassId + "\" is taken");
        list.push_back(std::move(carClass));
    }
}

// Replaces all upgrades of the class. Each row is one level of one upgrade, and levels follow row
// order.
void LoadCar(const Engine::JsonValue& rows, CarClass& carClass) {
    carClass.Upgrades = {};
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Engine::JsonValue& row = RowObject(rows, i);
        const auto values = MapRow<CarGameValues>(row, i);
        const int price = IntColumn(row, i, "Price");
        const std::string name = ParseStringToValidName(TextColumn(row, i, "Upgrade"));
        CarUpgrade* upgrade = carClass.Upgrades.Find(name);
        // The first row of a name creates the upgrade without levels; later rows find it and
        // append, even when other upgrades stand between them. Rows "Engine" at 100, "Tires" at 50
        // and "engine" at 200 give ENGINE the prices 100 and 200, and TIRES 50.
        if (upgrade == nullptr)
            upgrade = &carClass.Upgrades.Set(name, CarUpgrade(name, std::vector<CarUpgradeLevel>{}));
        upgrade->Levels.emplace_back(price, values);
    }
}

}  // namespace Game::Documents
