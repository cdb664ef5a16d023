#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/data/CarGameValues.h"
#include "game/data/CarUpgrade.h"
#include "game/data/OrderedTable.h"

namespace Game::Documents {

struct GlobalParameters;

// A car model: its id (also the name of its sheet and of its car model template), its display name and its
// upgrades by name. The upgrade table stays empty until the class's own sheet has loaded.
struct CarClass {
    std::string ClassId;
    std::string DisplayName;
    OrderedTable<CarUpgrade> Upgrades;

    CarClass() = default;
    CarClass(std::string classId, std::string displayName);

    // A new set: for each (name, level) of the table whose name the class has, in the table's order, the
    // total values of that upgrade up to that level. Names the class lacks add nothing; an upgrade missing
    // from the table adds nothing, not even its level 0.
    CarGameValues GetCarGameValuesAtUpgradesLevels(const OrderedTable<int>& upgradesLevels) const;
    // A new set: the sum of every upgrade's level-0 values.
    CarGameValues GetCarGameValuesWithNoUpgrades() const;
    // The sum of every upgrade's level-0 price (an upgrade without levels adds nothing).
    int GetCarPrice() const;
    // Readers of one upgrade; a name the class lacks gives all zero, maximum level 0 and price -1.
    const CarGameValues& GetUpgradeCarGameValuesAtLevel(std::string_view upgradeName, int level) const;
    int GetUpgradeMaxLevel(std::string_view upgradeName) const;
    int GetUpgradePriceAtLevel(std::string_view upgradeName, int level) const;

    // Name of the single upgrade that opponent classes carry.
    static constexpr std::string_view kOpponentUpgradeName = "base";
    static constexpr std::string_view kOpponentDisplayName = "Oponente";

    // An opponent class: the base values moved by the difficulty's score offset (ScoreDifferenceTutorial for
    // -1, else Easy, Medium, Hard for 0, 1, 2) and held in one upgrade "base" of one level of price 0. Its id
    // is `carClassId`, or, when none is given, the id of a class drawn at random (engine generator) from
    // `carClasses`; with no class to draw from the id stays empty and an error is logged. A difficulty
    // outside -1..2 is clamped into that range.
    static std::shared_ptr<CarClass> GetOpponent(const CarGameValues& baseCarGameValues, int difficulty,
                                                 const std::optional<std::string>& carClassId,
                                                 const GlobalParameters& parameters,
                                                 std::span<const std::shared_ptr<CarClass>> carClasses);

    // Debug text: "ClassID: ", the id, "\nDisplayName: ", the name, "\n\n", then per upgrade its name, "\n"
    // and the upgrade text.
    std::string ToString() const;
};

}  // namespace Game::Documents
