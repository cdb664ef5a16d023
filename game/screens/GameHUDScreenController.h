#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/ui/IControlInput.h"
#include "framework/ui/ScreenController.h"
#include "game/race/RaceContext.h"

namespace Engine {
class PointerEventData;
}

namespace Game::Screens {

class GameHUDScreenView;

// The race HUD, on channel 10 above the circuit screen. Its full-screen touch panel is the player's only
// input in a race: a press raises OnTouchPanelEvent(true), the release OnTouchPanelEvent(false), which the
// race manager follows while a race runs. It shows the race's values every frame, reacts to the race's events
// with its effects and sounds, and offers the pause menu: resume, retry (paying the race's fuel again) and
// exit.
class GameHUDScreenController : public TessaroPlatform::UI::ScreenController {
  public:
    static constexpr const char* kSceneName = "SCR_GameHUD";
    static constexpr const char* kRetryFuelReason = "PauseRetryRace";

    // Raised with true when the touch panel is pressed and false when it is released.
    Engine::Event<bool> OnTouchPanelEvent;

    // The loaded HUD, or null.
    static GameHUDScreenController* ScreenController();

    std::string SceneName() const override { return kSceneName; }
    TessaroPlatform::UI::PersistenceHint Persistence() const override {
        return TessaroPlatform::UI::PersistenceHint::KeepAlways;
    }

    void OnScreenLoaded() override;
    void OnScreenActivate() override;
    void OnScreenDeactivate() override;
    void OnControlsActivate(bool isEnable) override;

    // The race's events (of the user; the finish events carry no player).
    void OnComboChange(int playerIndex, bool isUser, int oldValue, int newValue, float newNitroValue);
    void OnDrift(int playerIndex, bool isUser, bool isStart, bool isContinue, bool isFinish, float trackPos,
                 float driftAngle, float driftCompletionPercentage, float newNitroValue,
                 float newUberNitroValue);
    void OnSkid(int playerIndex, bool isUser, bool isStart, bool isContinue, bool isFinish);
    void OnUberNitroStateChange(int playerIndex, bool isUser, bool isEnabled);
    void OnRaceStateChange(int playerIndex, bool isUser, Race::RaceState newState);
    void OnEnterFinishSlomo();
    void OnBeginFinishCameraTakes();

    // The controls.
    void OnTouchPanelDown(TessaroPlatform::UI::IControlInput* control, Engine::PointerEventData& eventData);
    void OnTouchPanelUp(TessaroPlatform::UI::IControlInput* control, Engine::PointerEventData& eventData);
    void OnPauseClick(TessaroPlatform::UI::IControlInput* control, Engine::PointerEventData& eventData);
    void OnPauseResumeClick(TessaroPlatform::UI::IControlInput* control, Engine::PointerEventData& eventData);
    void OnPauseRetryClick(TessaroPlatform::UI::IControlInput* control, Engine::PointerEventData& eventData);
    void OnPauseExitClick(TessaroPlatform::UI::IControlInput* control, Engine::PointerEventData& eventData);

    // The same as a click on each (what the click handlers run).
    void Pause();
    void Resume();
    void Retry();
    void Exit();

    void ResetHUDData();

    GameHUDScreenView* HUDView() const { return gameHUDScreenView_.get(); }
    float TimeScaleBeforePause() const { return timeScaleBeforePause_; }
    bool UserIsInUberNitro() const { return userIsInUberNitro_; }
    bool UpdateAIDistance() const { return updateAIDistance_; }

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    void AttachRace();
    void DetachRace();
    void DetachControls();
    static bool InFirstTutorial();

    Engine::Ref<GameHUDScreenView> gameHUDScreenView_;
    float timeScaleBeforePause_ = 1.0f;
    bool userIsInUberNitro_ = false;
    bool updateAIDistance_ = false;
};

}  // namespace Game::Screens
