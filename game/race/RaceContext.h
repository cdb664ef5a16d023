#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/math/Color.h"

namespace Engine {
class Component;
class Transform;
}  // namespace Engine

namespace Game::Race {

// The phase of one player in a race; a player races in Straight, BrakingZone and Turn.
enum class RaceState { None = 0, Intro = 1, Straight = 2, BrakingZone = 3, Turn = 4, Finished = 5 };

// What the behaviours of the race's world (lane, cursor, car effects) need of the race manager, which is
// built on top of them: the events they follow, with the arguments the race raises them with, the user's
// drift angle, the floating words the cursor pops, and a way to find the race manager while it exists. The
// race manager derives from this class, registers in its creation step and unregisters in its destruction
// step; isUser is true exactly for player 0. Every event is raised on the main thread from inside the race's
// fixed step.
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
    // (playerIndex, isUser, tokenIndex, tokenTotal, isStart, isContinue, isFinish, firstHalfPassed): the
    // cursor is over a nitro token, or left it.
    Engine::Event<int, bool, int, int, bool, bool, bool, bool> OnHoverNitroToken;
    // (playerIndex, isUser, t, driftZoneIndex, driftZoneTotal, isStart, isContinue, isFinish): the cursor is
    // over a drift lane, or left it.
    Engine::Event<int, bool, float, int, int, bool, bool, bool> OnHoverDriftZone;

    // The user's car's drift angle, degrees (negative one way, positive the other).
    virtual float UserDriftAngle() const = 0;
    // Pops a floating word: the in-race cursor text effect, made under the circuit screen and placed at
    // `position`, with the text aligned to the right when `alignRight`, shown after `startDelay` seconds of
    // game time, in `color`.
    virtual void CreateCursorTextEffect(Engine::Transform* position, const std::string& text, bool alignRight,
                                        float startDelay, const Engine::Color& color) = 0;

    // The current world's race context while the component that registered it exists; null before, after,
    // and in a world without one.
    static RaceContext* Current();

  protected:
    RaceContext() = default;
    virtual ~RaceContext();

    // Makes this the current world's context for as long as `owner` (the race manager's component) is not
    // destroyed; it replaces any other.
    void RegisterRaceContext(const Engine::Component& owner);
    // Nothing when another context is current.
    void UnregisterRaceContext();
};

}  // namespace Game::Race
