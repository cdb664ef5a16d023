#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Guid.h"
#include "game/data/CarGameValues.h"
#include "game/data/OrderedTable.h"

namespace Game::Documents {

struct CarClass;

// A concrete car: its class, its owner (the player id, or the all-zero id for a preview) and its current
// upgrade levels by upgrade name. CarClassId, OwnerGUID and UpgradesLevels are the saved form, under these
// key names; the class itself is looked up again after loading.
struct CarInstance {
    std::string CarClassId;
    Engine::Guid OwnerGUID;
    OrderedTable<int> UpgradesLevels;

    // How an instance finds the class of its id. The document manager installs its class table here; until
    // then (or when the id is unknown) a read instance has no class.
    using CarClassLookup = std::function<std::shared_ptr<const CarClass>(const std::string& carClassId)>;
    static void SetCarClassLookup(CarClassLookup lookup);

    // Empty, for the record reader.
    CarInstance() = default;
    // Every upgrade of the class at level 0.
    CarInstance(std::shared_ptr<const CarClass> carClass, const Engine::Guid& owner);

    // The class of CarClassId: looked up on first use, then kept for the instance's life. None while no
    // loaded class has that id; an instance without a class reads as a car without upgrades (all zero, price
    // -1).
    const std::shared_ptr<const CarClass>& GetCarClass() const;

    CarGameValues GetCarGameValuesWithCurrentUpgrades() const;
    CarGameValues GetCarGameValuesWithNoUpgrades() const;
    // The level in the table, 0 when absent.
    int GetUpgradeCurrentLevel(std::string_view upgradeName) const;
    // The sum of every level in the table.
    int GetTotalUpgradesLevel() const;
    // A new table with every upgrade of the class at level 0.
    void ResetAllUpgrades();
    // The price of the level after the current one; -1 when there is none or the class lacks the upgrade.
    int GetUpgradeNextLevelPrice(std::string_view upgradeName) const;
    // The current values plus those of the upgrade's next level (the current values when there is none).
    CarGameValues GetCargameValuesWithUpgradeNextLevel(std::string_view upgradeName) const;
    // Raises the upgrade by one level. False when the class lacks the upgrade or it is already at its
    // maximum; an upgrade missing from the table is first entered at level 0. Paying and saving are the
    // caller's.
    bool TryToImproveUpgrade(std::string_view upgradeName);

    // Equal saved forms.
    bool operator==(const CarInstance& other) const {
        return CarClassId == other.CarClassId && OwnerGUID == other.OwnerGUID &&
               UpgradesLevels == other.UpgradesLevels;
    }

  private:
    mutable std::shared_ptr<const CarClass> carClass_;
};

}  // namespace Game::Documents
