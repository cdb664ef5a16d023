#pragma once

#include <array>
#include <string_view>

namespace Game::Content {

// Localization terms that the menu scenes set in their editor data rather than code asks for. The scenes
// are not built yet, so these are the agreed terms they will use; the translation check refuses a table
// that lacks one, and the scene work renames them here and in the tables together.

// The upgrade screen's kinds, in display order. Each key name is both the upgrade's name in the car sheets
// and the term of its display name.
inline constexpr std::array<std::string_view, 6> kUpgradeKindTerms = {
    "BRAKES", "ENGINE", "TURBO", "TRANSMISSION", "WHEELS", "NITRO",
};

// Difficulty names by race difficulty: 0 easy, 1 medium, 2 hard, 3 too hard for the car. The 3D background
// labels all four; the select-mode screen offers the first three for a regular race.
inline constexpr std::array<std::string_view, 4> kRaceDifficultyTerms = {
    "Menus/MenuDifficulty_Easy",
    "Menus/MenuDifficulty_Medium",
    "Menus/MenuDifficulty_Hard",
    "Menus/MenuDifficulty_TooHard",
};

}  // namespace Game::Content
