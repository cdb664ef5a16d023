#pragma once

#include <string>

#include "framework/ui/ScreenController.h"
#include "game/race/RaceContext.h"

namespace Game::Content {

// The circuit screen of a headless race: the race's circuit scene, shown on channel 5, that begins the race
// when it is activated and drives it as the game's circuit screen does: every fixed step UpdateRaceFixed and
// then UpdateRace with the fixed step, UpdateRace(0) on frames whose time stands still, and EndRace the
// finish outro's seconds of game time after the user's car has finished. It shows nothing else (no menus,
// no results): what follows the race is the caller's.
class RaceRunScreen : public TessaroPlatform::UI::ScreenController {
  public:
    static constexpr const char* kEndRace = "EndRace";

    // The scene named by the race manager's current race.
    std::string SceneName() const override;
    TessaroPlatform::UI::PersistenceHint Persistence() const override {
        return TessaroPlatform::UI::PersistenceHint::UnloadAlways;
    }

    void OnScreenActivate() override;
    void OnScreenDeactivate() override;

    // The race was begun (at the screen's activation); it ended (EndRace ran).
    bool Begun() const { return begun_; }
    bool Ended() const { return ended_; }
    // Fixed steps driven so far.
    int Steps() const { return steps_; }
    // Ends the race now, as the screen does when the outro is over.
    void EndRace();

  protected:
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void OnStateChange(int playerIndex, bool isUser, Race::RaceState newState);

    bool begun_ = false;
    bool ended_ = false;
    int steps_ = 0;
};

}  // namespace Game::Content
