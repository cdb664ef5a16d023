/*
 * Builds playable races and fits a tournament opponent to the player's car. Regular races come
 * from the list offered at a progress value, and both GetRandom overloads use the same filter, so
 * an index means the same in each. A tournament race carries limits and offsets instead: a set-up
 * picks the difficulty from the limits, then derives the opponent's values from the matching
 * offset. That set-up writes into the shared Race and CarClass objects, so other holders of those
 * pointers see the change.
 */
#include "game/data/TournamentRace.h"

#include <utility>

#include "engine/math/Random.h"
#include "game/data/CarInstance.h"
#include "game/data/GlobalParameters.h"

namespace Game::Documents {

TournamentRace::TournamentRace(std::shared_ptr<Documents::Race> race, int reward, int fuelCost,
                               std::shared_ptr<CarClass> opponentCar, bool isTournament, int randomIndex)
    : Race(std::move(race)),
      Reward(reward),
      FuelCost(fuelCost),
      OpponentCar(std::move(opponentCar)),
      isTournament_(isTournament),
      randomIndex_(randomIndex) {}

// Calling an empty std::function would throw, so a missing lookup is handled like an unknown id
// and leaves Race null.
TournamentRace::TournamentRace(const std::string& raceId, const RaceLookup& findRace, int reward,
                               int fuelCost, std::shared_ptr<CarClass> opponentCar, bool isTournament,
                               int randomIndex)
    : TournamentRace(findRace ? findRace(raceId) : nullptr, reward, fuelCost, std::move(opponentCar),
                     isTournament, randomIndex) {}

std::vector<std::shared_ptr<Race>> TournamentRace::GetAvailableRandomRaces(
    std::span<const std::shared_ptr<Documents::Race>> races, int progress) {
    std::vector<std::shared_ptr<Documents::Race>> available;
    for (const auto& race : races) {
        if (race && race->IsOfferedAt(progress)) available.push_back(race);
    }
    return available;
}

std::shared_ptr<TournamentRace> TournamentRace::GetRandom(
    std::span<const std::shared_ptr<Documents::Race>> races, int progress, int reward, int fuelCost,
    std::shared_ptr<CarClass> opponentCar) {
    const auto available = GetAvailableRandomRaces(races, progress);
    if (available.empty()) return nullptr;
    // The index counts within the offered races, not within `races`. It is kept in the new race,
    // and the overload below turns it back into the same race while `races` and the progress stay
    // the same.
    const int index = Engine::Random::Range(0, static_cast<int>(available.size()));
    return std::make_shared<TournamentRace>(available[static_cast<std::size_t>(index)], reward, fuelCost,
                                            std::move(opponentCar), false, index);
}

std::shared_ptr<TournamentRace> TournamentRace::GetRandom(
    std::span<const std::shared_ptr<Documents::Race>> races, int progress, int index, int reward,
    int fuelCost, std::shared_ptr<CarClass> opponentCar) {
    const auto available = GetAvailableRandomRaces(races, progress);
    // The offered list changes with progress, so an index drawn at one progress can lie past the
    // end, or name a different race, at another.
    if (index < 0 || static_cast<std::size_t>(index) >= available.size()) return nullptr;
    return std::make_shared<TournamentRace>(available[static_cast<std::size_t>(index)], reward, fuelCost,
                                            std::move(opponentCar), false, index);
}

int TournamentRace::GetDifficulty(const CarInstance& userCar) const {
    const int t = userCar.GetTotalUpgradesLevel();
    // The limits are tested in rising order and each is exclusive. With limits 5, 10 and 15, a
    // total of 7 gives 2, while exactly 15 gives 0.
    if (t < UpgradesLimitHard) return 3;
    if (t < UpgradesLimitMedium) return 2;
    if (t < UpgradesLimitEasy) return 1;
    return 0;
}

void TournamentRace::GenerateTournamentOpponent(const CarInstance& userCar,
                                                const GlobalParameters& parameters) {
    const CarGameValues base = userCar.GetCarGameValuesWithCurrentUpgrades();
    const int difficulty = GetDifficulty(userCar);
    // Difficulty 0 has no case of its own and keeps this easy offset.
    int offset = EnemyOffsetEasy;
    switch (difficulty) {
        case 3:
            offset = EnemyOffsetImpossible;
            break;
        case 2:
            offset = EnemyOffsetHard;
            break;
        case 1:
            offset = EnemyOffsetMedium;
            break;
        default:
            break;
    }
    const CarGameValues values = base.GetNewCarGameValuesWithOffset(static_cast<float>(offset), parameters);

    if (!OpponentCar) OpponentCar = std::make_shared<CarClass>();
    const std::string name(CarClass::kOpponentUpgradeName);
    // Clearing first leaves exactly one upgrade, whatever the class held before or however often
    // the race is set up.
    OpponentCar->Upgrades.clear();
    OpponentCar->Upgrades.Set(name, CarUpgrade(name, values));
    if (Race) Race->Difficulty = difficulty;
}

std::string TournamentRace::ToString() const {
    return "Race: [" + (Race ? Race->ToString() : std::string()) + "]\n" +
           "Reward: " + std::to_string(Reward) + "\n" + "FuelCost: " + std::to_string(FuelCost) + "\n" +
           "OpponentCar: " + (OpponentCar ? OpponentCar->ToString() : std::string()) + "\n";
}

std::shared_ptr<TournamentRace> Tournament::GetTournamentRace(int raceNumber) const {
    if (raceNumber < 0 || static_cast<std::size_t>(raceNumber) >= RacesList.size()) return nullptr;
    return RacesList[static_cast<std::size_t>(raceNumber)];
}

std::string Tournament::ToString() const {
    std::string text = "TournamentName: " + Name + "\n";
    for (const auto& race : RacesList) {
        // An empty slot is skipped here but still counts as a position, so GetTournamentRace can
        // return null for a number inside the list.
        if (race) text += race->ToString();
    }
    return text;
}

}  // namespace Game::Documents
