/*
 * Runs one race from the screen's activation to the route that follows it. Activation subscribes
 * to the race manager and begins the race, FixedUpdate moves it on, and the user's Finished state
 * schedules EndRace, which closes the race and picks the next screen. The race manager holds the
 * race's state; this class keeps only its view, without which neither update method does anything.
 */
#include "game/screens/GameCircuitScreenController.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "framework/ui/ScreenManager.h"
#include "game/data/DocumentManager.h"
#include "game/data/Race.h"
#include "game/data/TournamentRace.h"
#include "game/race/InGameCursorTextEffect.h"
#include "game/race/RaceManager.h"
#include "game/screens/GameCircuitScreenView.h"
#include "game/screens/RaceScreenRoutes.h"
#include "game/services/AnalyticsManager.h"

namespace Game::Screens {

GameCircuitScreenController* GameCircuitScreenController::ScreenController() {
    auto* screens = TessaroPlatform::UI::ScreenManager::Instance();
    return screens ? screens->GetScreen<GameCircuitScreenController>() : nullptr;
}

std::string GameCircuitScreenController::SceneName() const {
    const RaceManager* race = RaceManager::Instance();
    // Without a race manager the reference binds to a null temporary, which lives as long as the
    // reference; the name is then empty, as it is when no race is set.
    const auto& current = race ? race->CurrentRace() : nullptr;
    return current && current->Race ? current->Race->Scene : std::string();
}

void GameCircuitScreenController::OnScreenLoaded() {
    TessaroPlatform::UI::ScreenController::OnScreenLoaded();
    gameCircuitScreenView_ = dynamic_cast<GameCircuitScreenView*>(View());
}

void GameCircuitScreenController::OnScreenActivate() {
    TessaroPlatform::UI::ScreenController::OnScreenActivate();
    if (auto* screens = TessaroPlatform::UI::ScreenManager::Instance()) screens->CloseScreen(0, nullptr, 0);
    RaceManager* race = RaceManager::Instance();
    if (race != nullptr) {
        race->OnStateChange.AddOnce(this, &GameCircuitScreenController::OnStateChange);
        race->SetGodRace(false);
        race->SetCircuitScreen(this);
        // The pattern cursor's floating words, pooled with this screen.
        race->SetCursorTextEffectMaker([](Engine::GameObject* sceneRoot, Engine::Transform* position,
                                          const std::string& text, bool alignRight, float startDelay,
                                          const Engine::Color& color) {
            Race::InGameCursorTextEffect::CreateAndStartEffect(sceneRoot, position, text, alignRight,
                                                               startDelay, color);
        });
        // Comes last: the state handler, the circuit screen and the text maker must be in place
        // before the race starts, so that whatever starting it raises or makes can find them.
        race->BeginRace(RaceManager::RaceMode::Race);
    }
    if (auto* analytics = Managers::AnalyticsManager::Instance()) analytics->SendScreen(kAnalyticsScreen);
}

void GameCircuitScreenController::OnScreenDeactivate() {
    TessaroPlatform::UI::ScreenController::OnScreenDeactivate();
    Detach();
}

void GameCircuitScreenController::OnDestroy() {
    Detach();
}

// Called on deactivation and again on destruction, so the second call normally finds nothing left
// to remove.
void GameCircuitScreenController::Detach() {
    if (RaceManager* race = RaceManager::Instance())
        race->OnStateChange.Remove(this, &GameCircuitScreenController::OnStateChange);
}

void GameCircuitScreenController::FixedUpdate() {
    RaceManager* race = RaceManager::Instance();
    // Steps are skipped until a race has been begun and the user has a race state.
    if (!gameCircuitScreenView_ || race == nullptr || race->Mode() == RaceManager::RaceMode::None ||
        race->UserRaceState() == Race::RaceState::None)
        return;
    // Inside a fixed step the frame time is the fixed step.
    const float step = Engine::Time::deltaTime();
    race->UpdateRaceFixed(step);
    race->UpdateRace(step);
}

void GameCircuitScreenController::Update() {
    RaceManager* race = RaceManager::Instance();
    if (!gameCircuitScreenView_ || race == nullptr) return;
    // A frame with a delta of 0.016 does nothing here: the fixed steps already pass that time to
    // the race, and a second call would count it twice.
    if (Engine::Mathf::Approximately(Engine::Time::deltaTime(), 0.0f)) race->UpdateRace(0.0f);
}

void GameCircuitScreenController::OnStateChange(int /*playerIndex*/, bool isUser, Race::RaceState newState) {
    // An opponent's finish does not end the race; only the user's does.
    if (!isUser || newState != Race::RaceState::Finished) return;
    Invoke(kEndRace, Managers::DocumentManager::GlobalParameters().CameraFinishOutroDuration,
           [this] { EndRace(); });
}

// The race is ended before the route is taken, and the route is taken even if the race manager has
// gone.
void GameCircuitScreenController::EndRace() {
    if (RaceManager* race = RaceManager::Instance()) {
        race->EndRace();
        race->SetGodRace(false);
    }
    if (RaceScreenRoutes* routes = RaceScreenRoutes::Get()) routes->ShowAfterRace();
}

}  // namespace Game::Screens
