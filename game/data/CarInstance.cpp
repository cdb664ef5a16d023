/*
 * Turns a car's saved class id and level table into stats, prices and upgrade steps. The methods
 * that need the class go through GetCarClass, which asks one process-wide lookup and keeps what it
 * finds; the figures then come from that class, indexed by the levels stored here. The lookup has
 * to be installed before an instance read from a record can find its class, while one built from a
 * class already holds it.
 */
#include "game/data/CarInstance.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "game/data/CarClass.h"

namespace Game::Documents {

namespace {

// Held in a function-local static, so it is constructed on first use whatever order source files
// initialise in. All instances share it, and it is an empty function until SetCarClassLookup runs.
CarInstance::CarClassLookup& Lookup() {
    static CarInstance::CarClassLookup lookup;
    return lookup;
}

OrderedTable<int> AllUpgradesAtLevelZero(const CarClass* carClass) {
    OrderedTable<int> levels;
    if (carClass != nullptr) {
        for (const auto& [name, upgrade] : carClass->Upgrades)
            levels.Set(name, 0);
    }
    return levels;
}

// The level after `level`; a stored level at the int limit has no next one.
int NextLevel(int level) {
    return level < std::numeric_limits<int>::max() ? level + 1 : level;
}

}  // namespace

void CarInstance::SetCarClassLookup(CarClassLookup lookup) {
    Lookup() = std::move(lookup);
}

// Fields initialise in their declared order, and carClass_ is declared last. The id and the level
// table are therefore read from the parameter before it is moved away; declaring carClass_ earlier
// would leave them reading a null pointer.
CarInstance::CarInstance(std::shared_ptr<const CarClass> carClass, const Engine::Guid& owner)
    : CarClassId(carClass ? carClass->ClassId : std::string()),
      OwnerGUID(owner),
      UpgradesLevels(AllUpgradesAtLevelZero(carClass.get())),
      carClass_(std::move(carClass)) {}

const std::shared_ptr<const CarClass>& CarInstance::GetCarClass() const {
    // A null result leaves carClass_ empty, so the next call asks again; a found class is not
    // looked up twice, even if a new lookup is installed later.
    if (!carClass_ && Lookup()) carClass_ = Lookup()(CarClassId);
    return carClass_;
}

CarGameValues CarInstance::GetCarGameValuesWithCurrentUpgrades() const {
    const auto& carClass = GetCarClass();
    return carClass ? carClass->GetCarGameValuesAtUpgradesLevels(UpgradesLevels) : CarGameValues{};
}

CarGameValues CarInstance::GetCarGameValuesWithNoUpgrades() const {
    const auto& carClass = GetCarClass();
    return carClass ? carClass->GetCarGameValuesWithNoUpgrades() : CarGameValues{};
}

int CarInstance::GetUpgradeCurrentLevel(std::string_view upgradeName) const {
    const int* level = UpgradesLevels.Find(upgradeName);
    return level != nullptr ? *level : 0;
}

int CarInstance::GetTotalUpgradesLevel() const {
    // Summed in 64 bits and then clamped: two levels of 2147483647 add up to 4294967294 and are
    // returned as 2147483647 instead of overflowing.
    long long total = 0;
    for (const auto& [name, level] : UpgradesLevels)
        total += level;
    return static_cast<int>(
        std::clamp<long long>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CarInstance::ResetAllUpgrades() {
    // Replaces the whole table, so names the class does not have disappear; without a class the
    // table becomes empty.
    UpgradesLevels = AllUpgradesAtLevelZero(GetCarClass().get());
}

int CarInstance::GetUpgradeNextLevelPrice(std::string_view upgradeName) const {
    const auto& carClass = GetCarClass();
    if (!carClass) return -1;
    // An upgrade absent from the table counts as level 0, so the price asked for is that of level
    // 1.
    return carClass->GetUpgradePriceAtLevel(upgradeName, NextLevel(GetUpgradeCurrentLevel(upgradeName)));
}

CarGameValues CarInstance::GetCargameValuesWithUpgradeNextLevel(std::string_view upgradeName) const {
    CarGameValues values = GetCarGameValuesWithCurrentUpgrades();
    const auto& carClass = GetCarClass();
    if (carClass)
        values.Add(carClass->GetUpgradeCarGameValuesAtLevel(upgradeName,
                                                            NextLevel(GetUpgradeCurrentLevel(upgradeName))));
    return values;
}

bool CarInstance::TryToImproveUpgrade(std::string_view upgradeName) {
    const auto& carClass = GetCarClass();
    // Checked before the table is indexed, because indexing enters a missing name and an unknown
    // upgrade would end up in the saved levels.
    if (!carClass || !carClass->Upgrades.Contains(upgradeName)) return false;
    // A reference into the table, so the increment below changes the saved level directly. With a
    // maximum of 3, a stored 2 becomes 3 and the following call returns false.
    int& level = UpgradesLevels[upgradeName];
    if (level >= carClass->GetUpgradeMaxLevel(upgradeName)) return false;
    ++level;
    return true;
}

}  // namespace Game::Documents
