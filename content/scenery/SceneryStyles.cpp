/*
 * Ties each scenery theme to its style file through one table, which supplies both the name a file
 * is registered under and its path. LoadSceneryStyle looks the file up by that name, so
 * RegisterSceneryStyles has to run first.
 */
#include "content/scenery/SceneryStyles.h"

#include <array>
#include <string_view>

#include "engine/scene/Resources.h"

namespace Game::Content {

namespace {

constexpr std::array<std::pair<SceneryTheme, std::string_view>, 5> kThemes{
    {{SceneryTheme::Harbour, "Harbour"},
     {SceneryTheme::Canyon, "Canyon"},
     {SceneryTheme::City, "City"},
     {SceneryTheme::Mountain, "Mountain"},
     {SceneryTheme::Airfield, "Airfield"}}};

std::string_view ThemeName(SceneryTheme theme) {
    for (const auto& [value, name] : kThemes) {
        if (value == theme) return name;
    }
    // A value outside the table falls back to Harbour, so the name is never empty.
    return "Harbour";
}

}  // namespace

std::string SceneryStyleDataName(SceneryTheme theme) {
    return "Scenery/" + std::string(ThemeName(theme));
}

std::optional<SceneryStyle> LoadSceneryStyle(SceneryTheme theme, std::string& error) {
    const std::optional<std::string> text = Engine::Resources::LoadDataFile(SceneryStyleDataName(theme));
    if (!text) {
        error = "the style file of the scenery " + std::string(ThemeName(theme)) + " cannot be read";
        return std::nullopt;
    }
    std::optional<SceneryStyle> style = SceneryStyle::Read(*text, error);
    // Puts the file in front of the reason: "scenery/City.json: Props[0].Spacing must be above 0".
    if (!style) error = "scenery/" + std::string(ThemeName(theme)) + ".json: " + error;
    return style;
}

void RegisterSceneryStyles() {
    for (const auto& [theme, name] : kThemes)
        Engine::Resources::RegisterDataFile(SceneryStyleDataName(theme),
                                            "scenery/" + std::string(name) + ".json");
}

}  // namespace Game::Content
