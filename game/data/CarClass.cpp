/*
 * Answers questions about one car model by walking or searching its upgrade table, and builds
 * opponent classes from a set of stats. The sums start from zero stats and add what each upgrade
 * reports, without clamping the total. Building an opponent goes from difficulty to score offset
 * to shifted stats, which end up in a single upgrade of a new class.
 */
#include "game/data/CarClass.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/data/GlobalParameters.h"

namespace Game::Documents {

namespace {

// Stands in for an unknown upgrade. It has static lifetime because the lookup returns a reference,
// which a local could not back.
const CarGameValues kNoValues{};

}  // namespace

CarClass::CarClass(std::string classId, std::string displayName)
    : ClassId(std::move(classId)), DisplayName(std::move(displayName)) {}

CarGameValues CarClass::GetCarGameValuesAtUpgradesLevels(const OrderedTable<int>& upgradesLevels) const {
    CarGameValues values;
    for (const auto& [name, level] : upgradesLevels) {
        // The levels table drives the walk, so a name that this class does not have is skipped
        // rather than treated as an error.
        if (const CarUpgrade* upgrade = Upgrades.Find(name))
            values.Add(upgrade->GetTotalCarValuesAtLevel(level));
    }
    return values;
}

CarGameValues CarClass::GetCarGameValuesWithNoUpgrades() const {
    CarGameValues values;
    for (const auto& [name, upgrade] : Upgrades)
        values.Add(upgrade.GetValuesAtLevel(0));
    return values;
}

int CarClass::GetCarPrice() const {
    int price = 0;
    for (const auto& [name, upgrade] : Upgrades) {
        // The check is needed because front() on an empty container is undefined.
        if (!upgrade.Levels.empty()) price += upgrade.Levels.front().Price;
    }
    return price;
}

const CarGameValues& CarClass::GetUpgradeCarGameValuesAtLevel(std::string_view upgradeName, int level) const {
    const CarUpgrade* upgrade = Upgrades.Find(upgradeName);
    return upgrade != nullptr ? upgrade->GetValuesAtLevel(level) : kNoValues;
}

int CarClass::GetUpgradeMaxLevel(std::string_view upgradeName) const {
    const CarUpgrade* upgrade = Upgrades.Find(upgradeName);
    return upgrade != nullptr ? upgrade->GetMaxLevel() : 0;
}

int CarClass::GetUpgradePriceAtLevel(std::string_view upgradeName, int level) const {
    const CarUpgrade* upgrade = Upgrades.Find(upgradeName);
    // -1 keeps an unknown upgrade apart from one whose price is 0.
    return upgrade != nullptr ? upgrade->GetPriceAtLevel(level) : -1;
}

std::shared_ptr<CarClass> CarClass::GetOpponent(const CarGameValues& baseCarGameValues, int difficulty,
                                                const std::optional<std::string>& carClassId,
                                                const GlobalParameters& parameters,
                                                std::span<const std::shared_ptr<CarClass>> carClasses) {
    // Starts at the tutorial offset, which difficulty -1 keeps by falling through to the default
    // case.
    float offset = parameters.ScoreDifferenceTutorial;
    // Clamping means a difficulty of 7 is handled as 2 (hard) and -5 as -1 (tutorial).
    switch (std::clamp(difficulty, -1, 2)) {
        case 0:
            offset = parameters.ScoreDifferenceEasy;
            break;
        case 1:
            offset = parameters.ScoreDifferenceMedium;
            break;
        case 2:
            offset = parameters.ScoreDifferenceHard;
            break;
        default:
            break;
    }
    const CarGameValues values = baseCarGameValues.GetNewCarGameValuesWithOffset(offset, parameters);

    auto opponent = std::make_shared<CarClass>();
    if (carClassId.has_value()) {
        opponent->ClassId = *carClassId;
    } else if (!carClasses.empty()) {
        // The upper bound passed is the element count, so the index is valid only because the draw
        // excludes that bound.
        const auto& drawn = carClasses[static_cast<std::size_t>(
            Engine::Random::Range(0, static_cast<int>(carClasses.size())))];
        // A null entry can be drawn; the id then stays empty, with no error logged.
        if (drawn) opponent->ClassId = drawn->ClassId;
    } else {
        Engine::Log::Error("No car class is loaded: the opponent has no car model");
    }
    opponent->DisplayName = std::string(kOpponentDisplayName);
    // The shifted stats sit at level 0, so GetCarGameValuesWithNoUpgrades on the opponent gives
    // them back.
    opponent->Upgrades.Set(std::string(kOpponentUpgradeName),
                           CarUpgrade(std::string(kOpponentUpgradeName), values));
    return opponent;
}

std::string CarClass::ToString() const {
    std::string text = "ClassID: " + ClassId + "\nDisplayName: " + DisplayName + "\n\n";
    for (const auto& [name, upgrade] : Upgrades)
        text += name + "\n" + upgrade.ToString();
    return text;
}

}  // namespace Game::Documents
