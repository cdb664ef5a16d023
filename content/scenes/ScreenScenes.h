#pragma once

#include <array>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/scene/SceneManager.h"

namespace Game::Content {

// The scene of every screen the game shows (the circuit scenes the races name are in CircuitNames.h). Each
// has an active root object "ScreenObjects" holding exactly one view, of the screen's own view class.
inline constexpr std::array<std::string_view, 13> kScreenSceneNames = {
    "SCR_MenuBackground3D", "SCR_MenuMain",           "SCR_MenuHUD",        "SCR_MenuCarGarage",
    "SCR_MenuCarUpgrade",   "SCR_MenuSelectGameMode", "SCR_MenuRaceVersus", "SCR_MenuOptions",
    "SCR_MenuBuyFuel",      "SCR_GenericMessage",     "SCR_Tutorial",       "SCR_GameHUD",
    "SCR_GameEndResult",
};

// The screen scenes (menus and circuits) whose screen is not built yet. The content check skips them, and
// fails for one that is registered with its view class meanwhile: an entry leaves this list in the change
// that builds its screen.
inline constexpr std::array<std::string_view, 12> kScreenScenesNotBuiltYet = {
    "SCR_MenuBackground3D", "SCR_MenuMain",           "SCR_MenuHUD",        "SCR_MenuCarGarage",
    "SCR_MenuCarUpgrade",   "SCR_MenuSelectGameMode", "SCR_MenuRaceVersus", "SCR_MenuOptions",
    "SCR_MenuBuyFuel",      "SCR_GenericMessage",     "SCR_Tutorial",       "SCR_GameEndResult",
};

// Registers a screen's scene in the scene table together with the view class its root must hold.
void RegisterScreenScene(std::string name, const std::type_info& viewType, Engine::SceneBuilder builder);
template <typename TView>
void RegisterScreenScene(std::string name, Engine::SceneBuilder builder) {
    RegisterScreenScene(std::move(name), typeid(TView), std::move(builder));
}
// The view class registered with a screen scene; null for a name registered without one.
const std::type_info* ScreenSceneViewType(std::string_view name);

// Registers the scene of every screen built so far (idempotent). Each screen adds its scene here as it lands.
void RegisterScreenScenes();

}  // namespace Game::Content
