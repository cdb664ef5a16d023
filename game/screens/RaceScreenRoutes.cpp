/*
 * Runs a stored callback when a race is left and, where none is set, closes screens through the
 * screen manager instead; both exits share that one fallback.
 */
#include "game/screens/RaceScreenRoutes.h"

#include "engine/core/World.h"
#include "framework/ui/ScreenManager.h"

namespace Game::Screens {

RaceScreenRoutes* RaceScreenRoutes::Get() {
    Engine::World* world = Engine::World::Current();
    return world ? &world->Service<RaceScreenRoutes>() : nullptr;
}

void RaceScreenRoutes::ShowAfterRace() {
    if (afterRace_) {
        // A copy: the route may set another while it runs.
        Route route = afterRace_;
        route();
    } else {
        CloseRaceScreens();
    }
}

void RaceScreenRoutes::ShowExitToMenu() {
    if (exitToMenu_) {
        // Copied as in ShowAfterRace: replacing exitToMenu_ during the call would otherwise
        // destroy the function being run.
        Route route = exitToMenu_;
        route();
    } else {
        CloseRaceScreens();
    }
}

void RaceScreenRoutes::CloseRaceScreens() {
    auto* screens = TessaroPlatform::UI::ScreenManager::Instance();
    if (screens == nullptr) return;
    screens->CloseAllScreens(10, false);
    screens->CloseAllScreens(5, false);
}

}  // namespace Game::Screens
