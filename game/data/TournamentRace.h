#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/data/CarClass.h"
#include "game/data/Race.h"

namespace Game::Documents {

struct CarInstance;
struct GlobalParameters;

// A race to play: a race with its reward, fuel cost, opponent and the upgrade limits and score offsets that
// set its difficulty. Tournament rows make them; regular and tutorial races are made for one race.
struct TournamentRace {
    std::shared_ptr<Documents::Race> Race;  // shared with the race table: set-ups write its Difficulty
    int Reward = 0;
    int FuelCost = 0;
    // The opponent's class; for a tournament race its upgrades are rebuilt in place at every set-up.
    std::shared_ptr<CarClass> OpponentCar;
    // Minimum total upgrade level of the player's car for a hard, medium and easy race.
    int UpgradesLimitHard = 0;
    int UpgradesLimitMedium = 0;
    int UpgradesLimitEasy = 0;
    // Score offsets of the opponent by difficulty.
    int EnemyOffsetImpossible = 0;
    int EnemyOffsetHard = 0;
    int EnemyOffsetMedium = 0;
    int EnemyOffsetEasy = 0;
    // None for regular and tutorial races: the AI then takes its chances from the race difficulty.
    std::optional<CarAIParameters> OpponentCarAIParameters;

    using RaceLookup = std::function<std::shared_ptr<Documents::Race>(const std::string& raceId)>;

    // A tournament race with random index -1, filled field by field by the sheet loader.
    TournamentRace() = default;
    TournamentRace(std::shared_ptr<Documents::Race> race, int reward, int fuelCost,
                   std::shared_ptr<CarClass> opponentCar, bool isTournament, int randomIndex);
    // The race looked up by id (none when unknown).
    TournamentRace(const std::string& raceId, const RaceLookup& findRace, int reward, int fuelCost,
                   std::shared_ptr<CarClass> opponentCar, bool isTournament, int randomIndex);

    bool IsTournament() const { return isTournament_; }
    // For a regular race the index drawn among the available races; -1 otherwise.
    int RandomIndex() const { return randomIndex_; }

    // The races of `races`, in order, offered at the player's progress (MinProgress <= progress <
    // MaxProgress).
    static std::vector<std::shared_ptr<Documents::Race>> GetAvailableRandomRaces(
        std::span<const std::shared_ptr<Documents::Race>> races, int progress);
    // A regular race drawn uniformly (engine generator) among the races offered at `progress`; none when no
    // race is offered there.
    static std::shared_ptr<TournamentRace> GetRandom(std::span<const std::shared_ptr<Documents::Race>> races,
                                                     int progress, int reward, int fuelCost,
                                                     std::shared_ptr<CarClass> opponentCar);
    // The same with the index among the offered races given; none when the index is outside them.
    static std::shared_ptr<TournamentRace> GetRandom(std::span<const std::shared_ptr<Documents::Race>> races,
                                                     int progress, int index, int reward, int fuelCost,
                                                     std::shared_ptr<CarClass> opponentCar);

    // 3 (too hard) when the car's total upgrade level is below UpgradesLimitHard, else 2 below
    // UpgradesLimitMedium, else 1 below UpgradesLimitEasy, else 0. Changes nothing.
    int GetDifficulty(const CarInstance& userCar) const;

    // Sets the race up for the player's car: the opponent's upgrades become one "base" upgrade holding the
    // car's current values moved by the difficulty's enemy offset, and the shared race's Difficulty becomes
    // that difficulty. A missing opponent class is made (with empty id and name).
    void GenerateTournamentOpponent(const CarInstance& userCar, const GlobalParameters& parameters);

    // Debug text: "Race: [", the race text, "]\n", "Reward: ", ..., "\n", "FuelCost: ", ..., "\n",
    // "OpponentCar: ", the opponent class text, "\n".
    std::string ToString() const;

  private:
    bool isTournament_ = true;
    int randomIndex_ = -1;
};

// A named, ordered list of races that the player wins in order.
struct Tournament {
    std::string Name;
    std::vector<std::shared_ptr<TournamentRace>> RacesList;

    // The race at that position; none when the number is negative or at or past the end.
    std::shared_ptr<TournamentRace> GetTournamentRace(int raceNumber) const;

    // Debug text: "TournamentName: ", the name, "\n", then the text of each race.
    std::string ToString() const;
};

}  // namespace Game::Documents
