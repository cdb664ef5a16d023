#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/math/Color.h"

namespace Engine {
class Component;
class Transform;
}  // namespace Engine

namespace Game::Race {

// What the pattern cursor needs of the race manager: the race events it shows for its player, the user's
// drift angle and the floating words it pops beside the car. The race manager derives from it (its events
// are these members) and registers itself at creation with Register; the scene behaviours find it with
// Current(). Every event is raised on the main thread from inside the race's judgement step.
class RaceContext {
  public:
    RaceContext() = default;
    RaceContext(const RaceContext&) = delete;
    RaceContext& operator=(const RaceContext&) = delete;
    virtual ~RaceContext() = default;

    // (playerIndex, isUser, isEnabled): a player's uber-nitro mode started or ended.
    Engine::Event<int, bool, bool> OnUberNitroStateChange;
    // (playerIndex, isUser, oldValue, newValue, newNitroValue): a token was caught or a press failed.
    Engine::Event<int, bool, int, int, float> OnComboChange;
    // (playerIndex, isUser, isStart, isContinue, isFinish, trackPos, driftAngle, driftCompletionPercentage,
    // newNitroValue, newUberNitroValue): a drift over a lane started, went on or ended.
    Engine::Event<int, bool, bool, bool, bool, float, float, float, float, float> OnDrift;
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

    // The current world's race context while the component it was registered with lives; null before,
    // after, and in a world without one.
    static RaceContext* Current();
    // Makes `context` the current world's race context for as long as `owner` (the race manager's own
    // component) lives; a later registration replaces it.
    static void Register(RaceContext* context, Engine::Component* owner);
    // Forgets `context` when it is the current one.
    static void Unregister(const RaceContext* context);
};

}  // namespace Game::Race
