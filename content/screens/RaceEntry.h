#pragma once

#include <memory>

namespace Game::Documents {
struct CarInstance;
struct TournamentRace;
}  // namespace Game::Documents

namespace Game::Content::RaceEntry {

// The race entry: the race and the user's car are set on the race manager, the circuit screen and the race
// HUD are requested (no loading screen) and shown, the circuit on channel 5 and the HUD on channel 10, each
// replacing its channel, waiting for the pending loads, without transitions. The circuit's activation begins
// the race. False when there is no race manager or screen manager, or a screen cannot be requested.
bool ShowRace(std::shared_ptr<Documents::TournamentRace> race,
              std::shared_ptr<Documents::CarInstance> userCar);

}  // namespace Game::Content::RaceEntry
