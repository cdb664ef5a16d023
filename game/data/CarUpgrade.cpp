/*
 * Answers price and stat questions about one upgrade by using the level number as an index into
 * its list, checking the range before each read. A level stores only what it adds itself, so the
 * full effect is a running sum from level 0.
 */
#include "game/data/CarUpgrade.h"

#include <algorithm>
#include <utility>

namespace Game::Documents {

namespace {

// Has static lifetime so that GetValuesAtLevel can return a reference even when no such level
// exists.
const CarGameValues kNoValues{};

}  // namespace

std::string CarUpgradeLevel::ToString() const {
    return std::to_string(Price) + ",\t" + GameValues.ToString();
}

CarUpgrade::CarUpgrade(std::string name, std::vector<CarUpgradeLevel> levels)
    : ClassId(std::move(name)), Levels(std::move(levels)) {}

CarGameValues CarUpgrade::GetTotalCarValuesAtLevel(int level) const {
    CarGameValues total;
    if (level < 0) return total;
    // One past the last index to add: with three levels, level 1 gives 2 (indices 0 and 1) and
    // level 9 gives 3. Widening before adding 1 keeps the largest int from overflowing.
    const std::size_t last = std::min(static_cast<std::size_t>(level) + 1, Levels.size());
    for (std::size_t i = 0; i < last; ++i)
        total.Add(Levels[i].GameValues);
    return total;
}

const CarGameValues& CarUpgrade::GetValuesAtLevel(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= Levels.size()) return kNoValues;
    return Levels[static_cast<std::size_t>(level)].GameValues;
}

int CarUpgrade::GetPriceAtLevel(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= Levels.size()) return -1;
    return Levels[static_cast<std::size_t>(level)].Price;
}

int CarUpgrade::GetMaxLevel() const {
    // An empty list gives -1, since the size is made signed before the subtraction.
    return static_cast<int>(Levels.size()) - 1;
}

std::string CarUpgrade::ToString() const {
    std::string text;
    for (const CarUpgradeLevel& level : Levels)
        text += "\t[ " + level.ToString() + " ]\n";
    return text;
}

}  // namespace Game::Documents
