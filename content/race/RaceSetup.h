#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Game::Documents {
struct CarInstance;
struct TournamentRace;
}  // namespace Game::Documents

namespace Game::Content {

// A race by its id made ready to run as the game would run it: the tournament race (with its opponent) and
// the user's car. The headless runner and `drift --race` both start races from it.
struct RaceSetup {
    std::shared_ptr<Documents::TournamentRace> Race;
    std::shared_ptr<Documents::CarInstance> UserCar;

    // The race `raceId` of the loaded game data. The user's car is of class `carClassId` with every upgrade
    // at level `upgrades` (at most its last); an empty class gives the starter car (StartCarModel), or the
    // tutorial car in the first tutorial's races. The first tutorial is raced alone and for nothing; a race
    // of a tournament gets the tournament's opponent for that car; any other race (or the second tutorial's)
    // an opponent of `difficulty` (0 easy, 1 medium, 2 hard; the tutorial's own), its reward the difficulty's
    // share. Opponents are drawn from the engine's generator. Nothing, with the reason, for an unknown race
    // or car class, or before the game data is there.
    static std::optional<RaceSetup> For(const std::string& raceId, const std::string& carClassId,
                                        int upgrades, int difficulty, std::string& error);
};

}  // namespace Game::Content
