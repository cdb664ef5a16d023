#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "game/data/CarClass.h"
#include "game/data/GlobalParameters.h"
#include "game/data/Race.h"
#include "game/data/TournamentRace.h"

namespace Game::Documents {

// The document manager's sheet formats: each loader reads one sheet copy (a JSON array of row objects) into
// the tables it is given. A copy that a loader cannot use throws SheetError naming the row; what the loader
// had filled by then stays, and the caller decides what to fall back on.

struct SheetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using CarClassTable = std::map<std::string, std::shared_ptr<CarClass>, std::less<>>;
using RaceTable = std::map<std::string, std::shared_ptr<Race>, std::less<>>;

// "GlobalParameters": rows of "Name" and "Value" into the tuning record's fields. The ids the tuning names
// (start car, tutorial class and races) must be safe names.
void LoadGlobalParameters(const Engine::JsonValue& rows, GlobalParameters& parameters);

// "Races": one race per row, by id (ids, scenes and circuits are safe names; an id is used once).
void LoadRaces(const Engine::JsonValue& rows, RaceTable& races, std::vector<std::shared_ptr<Race>>& list);

// "Tournaments": one tournament per row, named by "TournamentName".
void LoadTournaments(const Engine::JsonValue& rows, std::vector<std::shared_ptr<Tournament>>& tournaments);

// "TournamentRaces": the races of the tournaments (by position in `tournaments`), each naming a race of
// `races`, with its opponent car and its opponent's parameters.
void LoadTournamentRaces(const Engine::JsonValue& rows, const RaceTable& races,
                         const std::vector<std::shared_ptr<Tournament>>& tournaments);

// "Cars": the car classes, by id (ids are safe names used once; each names the sheet of its upgrades).
void LoadCarsList(const Engine::JsonValue& rows, CarClassTable& classes,
                  std::vector<std::shared_ptr<CarClass>>& list);

// A class sheet: one upgrade level per row, grouped by upgrade name in row order.
void LoadCar(const Engine::JsonValue& rows, CarClass& carClass);

// The upgrade's name as the class and every car instance know it: upper case, with every character other
// than A-Z, 0-9 and '_' removed.
std::string ParseStringToValidName(std::string_view text);

}  // namespace Game::Documents
