#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Game::Race {

// The phase of one player in a race; a player races in Straight, BrakingZone and Turn.
enum class RaceState { None = 0, Intro = 1, Straight = 2, BrakingZone = 3, Turn = 4, Finished = 5 };

// What the behaviours of the race's world (the car effects so far) need of the race manager, which is built
// on top of them: the events they follow, with the arguments the race raises them with, and a way to find the
// race manager while it exists. The race manager derives from this class, registers in its creation step and
// unregisters in its destruction step; isUser is true exactly for player 0.
class RaceContext {
  public:
    RaceContext(const RaceContext&) = delete;
    RaceContext& operator=(const RaceContext&) = delete;

    // At the end of BeginRace and of Retry.
    Engine::Event<> OnBeginRace;
    // (playerIndex, isUser, oldValue, newValue, newNitroValue): on a nitro token hit (old = new - 1) and on
    // every failed press.
    Engine::Event<int, bool, int, int, float> OnComboChange;
    // (playerIndex, isUser, isStart, isContinue, isFinish, trackPos, driftAngle, driftCompletionPercentage,
    // newNitroValue, newUberNitroValue): a drift over a lane starts, goes on, ends; one flag of the three is
    // set.
    Engine::Event<int, bool, bool, bool, bool, float, float, float, float, float> OnDrift;
    // (playerIndex, isUser, isEnabled): a player's uber-nitro mode starts or ends.
    Engine::Event<int, bool, bool> OnUberNitroStateChange;

    // The registered context while the component that registered it exists; null otherwise.
    static RaceContext* Current();

  protected:
    RaceContext() = default;
    ~RaceContext();

    // Makes this the current context for as long as `owner` (the race manager's component) is not destroyed;
    // it replaces any other.
    void RegisterRaceContext(const Engine::Component& owner);
    // Nothing when another context is current.
    void UnregisterRaceContext();
};

}  // namespace Game::Race
