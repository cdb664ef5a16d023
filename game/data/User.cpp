/*
 * Creates a new player's record from the tuning values and the clock, and compares two records by
 * value.
 */
#include "game/data/User.h"

#include "engine/platform/Clock.h"
#include "game/data/DocumentManager.h"

namespace Game::Documents {

User User::GetNewDefaultUser() {
    const GlobalParameters& parameters = Managers::DocumentManager::GlobalParameters();
    User user;
    user.UserGuid = Engine::Guid::NewGuid();
    user.Name = parameters.StartUserName;
    user.Fuel = parameters.StartFuel;
    user.Coins = parameters.StartCoins;
    user.CarModel = parameters.StartCarModel;
    user.CurrentTutorial = TutorialStep::INGAME1;
    user.LastRefillDate = Engine::WallClock::Current().NowLocal();
    return user;
}

bool operator==(const User& a, const User& b) {
    // The sizes must match before the loop, which advances b's iterator without testing for its
    // end.
    if (a.BoughtCars.size() != b.BoughtCars.size()) return false;
    auto ib = b.BoughtCars.begin();
    for (const auto& [key, car] : a.BoughtCars) {
        const auto& [otherKey, otherCar] = *ib++;
        // Both tables are walked in step, so entries must agree position by position. Comparing
        // the negated pointers lets two nulls match and rejects a null against a car, so the
        // dereference is reached only when both cars exist.
        if (key != otherKey || !car != !otherCar || (car && !(*car == *otherCar))) return false;
    }
    return a.UserGuid == b.UserGuid && a.Name == b.Name && a.Fuel == b.Fuel && a.Coins == b.Coins &&
           a.Settings == b.Settings && a.CurrentTutorial == b.CurrentTutorial && a.CarModel == b.CarModel &&
           a.TournamentsCompletedSteps == b.TournamentsCompletedSteps &&
           a.LastRefillDate.IdenticalTo(b.LastRefillDate) &&
           a.PendingMessageTournamentCompleted == b.PendingMessageTournamentCompleted &&
           a.PendingMessageGameCompleted == b.PendingMessageGameCompleted && a.RaceCounter == b.RaceCounter;
}

}  // namespace Game::Documents
