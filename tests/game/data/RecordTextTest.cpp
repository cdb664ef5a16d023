/*
 * Builds car, upgrade, race and tournament records by hand and compares the text from their
 * ToString methods with exact expected strings. The records nest, and so does their text: nine
 * stat values sit inside an upgrade level, levels inside an upgrade, upgrades inside a car class,
 * and a car class and a race inside a tournament race. Each expected string is therefore built
 * from the smaller one before it, so a change in an inner format shows up in the outer checks too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/data/CarClass.h"
#include "game/data/CarUpgrade.h"
#include "game/data/Race.h"
#include "game/data/TournamentRace.h"

namespace Game::Documents {
namespace {

CarGameValues Values() {
    CarGameValues v;
    v.BarWidth = 1.0f;
    v.Acceleration = 2.5f;
    v.MaxSpeed = -3.0f;
    v.NitroConver = 0.1f;
    return v;
}

// MaxSpeed is the fourth value and NitroConver the ninth. Unset stats print as 0, whole floats
// print without a decimal point, and 0.1f prints as 0.1 rather than with its float rounding error.
const char* const kValuesText = "1,\t2.5,\t0,\t-3,\t0,\t0,\t0,\t0,\t0.1";

TEST(RecordText, CarRecords) {
    EXPECT_EQ(Values().ToString(), kValuesText);
    EXPECT_EQ(CarUpgradeLevel(15, Values()).ToString(), std::string("15,\t") + kValuesText);

    const CarUpgrade upgrade("ENGINE", {CarUpgradeLevel(15, Values()), CarUpgradeLevel(-1, CarGameValues{})});
    const std::string upgradeText =
        std::string("\t[ 15,\t") + kValuesText + " ]\n" + "\t[ -1,\t0,\t0,\t0,\t0,\t0,\t0,\t0,\t0,\t0 ]\n";
    EXPECT_EQ(upgrade.ToString(), upgradeText);
    EXPECT_EQ(CarUpgrade().ToString(), "");

    CarClass carClass("CAR_A", "Car A");
    carClass.Upgrades.Set("ENGINE", upgrade);
    // An upgrade built from values alone has a single level at price 0, hence the one bracketed
    // line under BRAKES.
    carClass.Upgrades.Set("BRAKES", CarUpgrade("BRAKES", CarGameValues{}));
    EXPECT_EQ(carClass.ToString(), "ClassID: CAR_A\nDisplayName: Car A\n\nENGINE\n" + upgradeText +
                                       "BRAKES\n\t[ 0,\t0,\t0,\t0,\t0,\t0,\t0,\t0,\t0,\t0 ]\n");
}

TEST(RecordText, RaceRecords) {
    auto race = std::make_shared<Race>();
    race->RaceId = "R1";
    race->Scene = "Circuit01";
    race->Circuit = "Track";
    race->Pattern = "LLRR";
    race->Difficulty = 2;
    race->InitSpeed = 120.5f;
    race->MinProgress = 0;
    race->MaxProgress = 3;
    const std::string raceText = "R1,\tCircuit01,\tTrack,\tLLRR,\t2,\t120.5,\t0,\t3";
    EXPECT_EQ(race->ToString(), raceText);

    auto opponent = std::make_shared<CarClass>("CAR_B", "Rival");
    auto tournamentRace = std::make_shared<TournamentRace>(race, 100, 2, opponent, true, -1);
    const std::string tournamentRaceText =
        "Race: [" + raceText +
        "]\nReward: 100\nFuelCost: 2\nOpponentCar: ClassID: CAR_B\nDisplayName: Rival\n\n\n";
    EXPECT_EQ(tournamentRace->ToString(), tournamentRaceText);

    Tournament tournament;
    tournament.Name = "Cup";
    // Listing the same race twice prints it twice, with no separator.
    tournament.RacesList = {tournamentRace, tournamentRace};
    EXPECT_EQ(tournament.ToString(), "TournamentName: Cup\n" + tournamentRaceText + tournamentRaceText);
}

}  // namespace
}  // namespace Game::Documents
