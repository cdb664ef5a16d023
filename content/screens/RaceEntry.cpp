/*
 * Hands a race and its car to the race manager, then requests the circuit and HUD screens and
 * shows them. A missing manager or null race stops it before anything changes.
 */
#include "content/screens/RaceEntry.h"

#include "framework/ui/ScreenManager.h"
#include "game/data/CarInstance.h"
#include "game/data/TournamentRace.h"
#include "game/race/RaceManager.h"
#include "game/screens/GameCircuitScreenController.h"
#include "game/screens/GameHUDScreenController.h"

namespace Game::Content::RaceEntry {

bool ShowRace(std::shared_ptr<Documents::TournamentRace> race,
              std::shared_ptr<Documents::CarInstance> userCar) {
    using TessaroPlatform::UI::ShowMode;
    using TessaroPlatform::UI::ShowParameters;
    RaceManager* manager = RaceManager::Instance();
    auto* screens = TessaroPlatform::UI::ScreenManager::Instance();
    // The car is not tested here, so a null one is passed on to the manager as it is.
    if (manager == nullptr || screens == nullptr || !race) return false;
    // The circuit screen's scene comes from the race: it is set before the screen is requested.
    manager->SetCurrentRace(std::move(race));
    manager->SetUserCarInstance(std::move(userCar));
    auto* circuit = screens->LoadAsyncOrGetScreen<Screens::GameCircuitScreenController>(false);
    auto* hud = screens->LoadAsyncOrGetScreen<Screens::GameHUDScreenController>(false);
    // Both screens are tested before either is shown; the race and car stay set on failure.
    if (circuit == nullptr || hud == nullptr) return false;
    screens->ShowScreen(circuit, ShowParameters(5, 0, 0, true, ShowMode::ReplaceAll, 0));
    screens->ShowScreen(hud, ShowParameters(10, 0, 0, true, ShowMode::ReplaceAll, 0));
    return true;
}

}  // namespace Game::Content::RaceEntry
