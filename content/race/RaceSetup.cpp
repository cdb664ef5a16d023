/*
 * Turns a race id and a car choice into a race ready to start. The user's car is settled before
 * the race, because opponents are generated from it. The id then picks one of three paths: a first
 * tutorial race is made without an opponent, a race found in a tournament has its opponent
 * generated in place, and the rest get a new race with their own opponent and reward. The document
 * manager must exist first; when it, the race or the car class is missing, the caller gets an
 * error text and no setup.
 */
#include "content/race/RaceSetup.h"

#include <algorithm>

#include "game/data/CarClass.h"
#include "game/data/CarInstance.h"
#include "game/data/DocumentManager.h"
#include "game/data/TournamentRace.h"
#include "game/services/UserManager.h"

namespace Game::Content {

namespace {

using Documents::CarClass;
using Documents::CarGameValues;
using Documents::CarInstance;
using Documents::GlobalParameters;
using Documents::TournamentRace;

// The first tutorial's car, made from the tuning values as the tutorial makes it.
std::shared_ptr<CarInstance> TutorialCar(const GlobalParameters& gp) {
    // The whole tuning goes into a single upgrade called "base", so this car has no other upgrades
    // to level.
    CarGameValues values;
    values.BarWidth = gp.TutorialCarBarWidth;
    values.Acceleration = gp.TutorialCarAcceleration;
    values.NitroSpeed = gp.TutorialCarNitroSpeed;
    values.MaxSpeed = gp.TutorialCarMaxSpeed;
    values.Brake = gp.TutorialCarBrake;
    values.SpeedInCurve = gp.TutorialCarSpeedInCurve;
    values.SpeedInDrift = gp.TutorialCarSpeedInDrift;
    values.NitroAccum = gp.TutorialCarNitroAccum;
    values.NitroConver = gp.TutorialCarNitroConver;
    auto carClass = std::make_shared<CarClass>(gp.TutorialCarClassId, "TutorialCar");
    carClass->Upgrades.Set("base", Documents::CarUpgrade("base", values));
    return std::make_shared<CarInstance>(carClass, Engine::Guid());
}

bool IsFirstTutorialRace(const std::string& raceId, const GlobalParameters& gp) {
    return raceId == gp.Tutorial1Race01 || raceId == gp.Tutorial1Race02 || raceId == gp.Tutorial1Race03;
}

// Returns the first match in list order, or null when no tournament holds the race, which For
// takes as the sign of a regular race. The pointer is to the tournament's own race object, not a
// copy.
std::shared_ptr<TournamentRace> FindTournamentRace(const Managers::DocumentManager& docs,
                                                   const std::string& raceId) {
    for (const auto& tournament : docs.TournamentsList()) {
        for (const auto& race : tournament->RacesList) {
            if (race && race->Race && race->Race->RaceId == raceId) return race;
        }
    }
    return nullptr;
}

// The reward a regular race (or the second tutorial's) is measured against: the user's current tournament
// race's, else the last race of the last tournament.
int BaseReward(const Managers::DocumentManager& docs) {
    // Without a user manager, or without a current tournament race, the data's last tournament
    // decides instead.
    if (auto* users = Managers::UserManager::Instance()) {
        if (auto race = users->GetCurrentTournamentRace()) return race->Reward;
    }
    // With no tournament to measure against the base is 0, and so is the reward, whatever the
    // difficulty's factor.
    const auto tournaments = docs.TournamentsList();
    if (tournaments.empty() || tournaments.back()->RacesList.empty()) return 0;
    return tournaments.back()->RacesList.back()->Reward;
}

}  // namespace

std::optional<RaceSetup> RaceSetup::For(const std::string& raceId, const std::string& carClassId,
                                        int upgrades, int difficulty, std::string& error) {
    const Managers::DocumentManager* docs = Managers::DocumentManager::Instance();
    if (docs == nullptr) {
        error = "the game data is not loaded";
        return std::nullopt;
    }
    const GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    const std::shared_ptr<Documents::Race> record = docs->GetRace(raceId);
    if (!record) {
        error = "no race " + raceId;
        return std::nullopt;
    }

    RaceSetup setup;
    // Naming a car class overrides the tutorial car even in the first tutorial's races.
    if (carClassId.empty() && IsFirstTutorialRace(raceId, gp)) {
        setup.UserCar = TutorialCar(gp);
    } else {
        const std::string classId = carClassId.empty() ? gp.StartCarModel : carClassId;
        std::shared_ptr<CarClass> carClass = docs->GetCarClass(classId);
        if (!carClass) {
            error = "no car class " + classId;
            return std::nullopt;
        }
        setup.UserCar = std::make_shared<CarInstance>(carClass, Engine::Guid());
        // Each upgrade is clamped to its own range: a request of 5 gives 3 where the last level is
        // 3, and a negative request gives 0.
        for (const auto& [name, upgrade] : carClass->Upgrades)
            setup.UserCar->UpgradesLevels.Set(name, std::clamp(upgrades, 0, upgrade.GetMaxLevel()));
    }
    const CarGameValues values = setup.UserCar->GetCarGameValuesWithCurrentUpgrades();

    if (IsFirstTutorialRace(raceId, gp)) {
        // The first tutorial is raced alone, for nothing.
        setup.Race = std::make_shared<TournamentRace>(record, 0, 0, nullptr, false, -1);
    } else if (std::shared_ptr<TournamentRace> tournamentRace = FindTournamentRace(*docs, raceId)) {
        // This works on the object in the tournament's list, so what it changes is seen there too.
        // The difficulty argument plays no part for such a race.
        tournamentRace->GenerateTournamentOpponent(*setup.UserCar, gp);
        setup.Race = tournamentRace;
    } else {
        // A regular race, or the second tutorial's (its opponent made for the tutorial, its reward the easy
        // share, free of fuel).
        const bool tutorial = raceId == gp.Tutorial2Race;
        // The tutorial's level of -1 goes to GetOpponent as it is, while a caller's difficulty is
        // held to 0 to 2, so 7 counts as hard.
        const int level = tutorial ? -1 : std::clamp(difficulty, 0, 2);
        auto opponent = CarClass::GetOpponent(values, level, std::nullopt, gp, docs->CarClassesList());
        const float factor = level <= 0   ? gp.RewardDifficultyEasy
                             : level == 1 ? gp.RewardDifficultyNormal
                                          : gp.RewardDifficultyHard;
        // The cast drops the fraction: a factor of 0.5 on a base of 125 gives 62.
        const int reward = static_cast<int>(factor * static_cast<float>(BaseReward(*docs)));
        setup.Race = std::make_shared<TournamentRace>(record, reward, tutorial ? 0 : 1, opponent, false, -1);
        // The tutorial's -1 is stored as 0, so the record never gets a negative difficulty here.
        record->Difficulty = std::max(level, 0);
    }
    return setup;
}

}  // namespace Game::Content
