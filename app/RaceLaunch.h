#pragma once

#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "content/race/RaceRunner.h"
#include "engine/core/Component.h"
#include "game/data/User.h"

namespace Engine {
class AsyncOperation;
}

namespace App {

// Starts the race the command line asks for once the boot scene is up: the sound table is loaded, the race is
// set up as the game sets it up (Game::Content::RaceSetup) and shown through the race entry, circuit and HUD.
// Without --race it is the first tutorial race, and what follows it is the race screens' own route. A race
// named on the command line ends the run: after the outro (with the user's result) or when the player leaves
// it from the pause menu; such a race is raced as outside the tutorials (the pause button shows), the
// player's tutorial step being put back when the run ends (Release). A loop circuit, which no car finishes,
// is ended after one lap of the user's car. An unknown race or car class ends the run with the reason.
class RaceLaunch : public Engine::Behaviour {
  public:
    // Before the first frame; `boot` outlives this component.
    void Configure(const CommandLine& cmd, const Engine::AsyncOperation& boot);

    bool started() const { return started_; }
    // The race could not start (an unknown race or car class, no race manager): why.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // The player left the race from the pause menu.
    bool left() const { return left_; }
    // The user's result, once the race has ended after its outro.
    const std::optional<Game::Content::RaceRunResult>& result() const { return result_; }

    // Puts back what the race changed of the player record; before the world shuts down (OnDestroy does it
    // too).
    void Release();

  protected:
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    void Launch();
    void Fail(std::string why);
    void OnRaceEnded();
    void OnUberNitroStateChange(int playerIndex, bool isUser, bool isEnabled);

    std::string raceId_;
    std::string carClassId_;
    int upgrades_ = 0;
    int pauseAt_ = 0;
    bool endRunAfterRace_ = false;
    const Engine::AsyncOperation* boot_ = nullptr;

    bool started_ = false;
    bool paused_ = false;
    bool lapEnded_ = false;
    bool left_ = false;
    std::string error_;
    std::optional<Game::Documents::User::TutorialStep> tutorialBefore_;
    float beginTime_ = 0.0f;
    int fixedSteps_ = 0;
    int uberCount_ = 0;
    std::optional<Game::Content::RaceRunResult> result_;
};

}  // namespace App
