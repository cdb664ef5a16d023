#pragma once

#include <string>

#include "engine/core/Object.h"
#include "framework/ui/ScreenController.h"
#include "game/race/RaceContext.h"

namespace Game::Screens {

class GameCircuitScreenView;

// The screen whose scene is the race's circuit, on channel 5. Showing it begins a race; while it is shown it
// drives the race manager on every fixed step (UpdateRaceFixed, then UpdateRace, with the fixed step), and
// with UpdateRace(0) on frames whose time stands still, so touches are judged while the pause menu or the
// tutorial has stopped time. Once the user's car has finished it waits for the finish outro (game time, so a
// slow motion at the finish stretches it), ends the race and takes the route after the race. The race
// manager makes the race's objects under this screen's object, so they go when its scene is unloaded.
class GameCircuitScreenController : public TessaroPlatform::UI::ScreenController {
  public:
    static constexpr const char* kEndRace = "EndRace";
    static constexpr const char* kMusic = "Audio/Music/Game";
    static constexpr const char* kAnalyticsScreen = "Gameplay";

    // The loaded circuit screen, or null.
    static GameCircuitScreenController* ScreenController();

    // The scene the race to run names: the race manager's current race must be set before the screen is
    // requested.
    std::string SceneName() const override;
    std::string AudioName() const override { return kMusic; }
    float AudioVolume() const override { return 0.5f; }
    TessaroPlatform::UI::PersistenceHint Persistence() const override {
        return TessaroPlatform::UI::PersistenceHint::UnloadAlways;
    }

    void OnScreenLoaded() override;
    void OnScreenActivate() override;
    void OnScreenDeactivate() override;

    void OnStateChange(int playerIndex, bool isUser, Race::RaceState newState);
    void EndRace();

    GameCircuitScreenView* CircuitView() const { return gameCircuitScreenView_.get(); }

  protected:
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Detach();

    Engine::Ref<GameCircuitScreenView> gameCircuitScreenView_;
};

}  // namespace Game::Screens
