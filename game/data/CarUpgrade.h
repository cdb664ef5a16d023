#pragma once

#include <concepts>
#include <string>
#include <utility>
#include <vector>

#include "game/data/CarGameValues.h"

namespace Game::Documents {

// One level of an upgrade: its price in coins and the stats it adds. Level 0 is the car's base part.
struct CarUpgradeLevel {
    int Price = 0;
    CarGameValues GameValues;

    CarUpgradeLevel() = default;
    CarUpgradeLevel(int price, const CarGameValues& values) : Price(price), GameValues(values) {}

    // Debug text: the price, ",\t" and the values text.
    std::string ToString() const;

    bool operator==(const CarUpgradeLevel&) const = default;
};

// An upgrade of a car class: its name and its levels, the list index being the level number.
struct CarUpgrade {
    std::string ClassId;
    std::vector<CarUpgradeLevel> Levels;

    CarUpgrade() = default;
    CarUpgrade(std::string name, std::vector<CarUpgradeLevel> levels);
    // A single level of price 0 holding the values. (A template only so that CarUpgrade(name, {}) means an
    // empty level list rather than being ambiguous.)
    template <std::same_as<CarGameValues> Values>
    CarUpgrade(std::string name, const Values& values)
        : ClassId(std::move(name)), Levels{CarUpgradeLevel(0, values)} {}

    // A new set: the sum of levels 0 up to `level`, in level order; a level past the last counts as the last;
    // a negative level gives all zero.
    CarGameValues GetTotalCarValuesAtLevel(int level) const;
    // The stored values of exactly that level (shared: never changed by readers); an all-zero set when the
    // level is negative or past the last.
    const CarGameValues& GetValuesAtLevel(int level) const;
    // The price of that level, -1 when the level is negative or past the last.
    int GetPriceAtLevel(int level) const;
    // The number of levels minus one.
    int GetMaxLevel() const;

    // Debug text: per level "\t[ ", the level text and " ]\n".
    std::string ToString() const;

    bool operator==(const CarUpgrade&) const = default;
};

}  // namespace Game::Documents
