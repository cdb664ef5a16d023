#pragma once

#include <optional>
#include <string>

#include "content/circuits/CircuitData.h"
#include "content/scenery/SceneryStyle.h"

namespace Game::Content {

// The built-in data table's name of a theme's style file data/scenery/<Theme>.json: "Scenery/<Theme>".
std::string SceneryStyleDataName(SceneryTheme theme);

// A theme's style, read from its registered file and checked; nothing with the reason in `error`.
std::optional<SceneryStyle> LoadSceneryStyle(SceneryTheme theme, std::string& error);

// Registers every theme's style file (idempotent).
void RegisterSceneryStyles();

}  // namespace Game::Content
