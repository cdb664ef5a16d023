#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/data/CarGameValues.h"
#include "game/data/Race.h"
#include "game/race/DriftEventsResult.h"
#include "game/race/PlayerReplaySample.h"
#include "game/race/RaceContext.h"

namespace Game::AI {
class CarAI;
}

namespace Game::Race {

class CarBehaviour;
class CarFXBehaviour;
class PatternBehaviour;
class PatternCursorBehaviour;
class TurnBehaviour;

// One player of a race, as the race manager keeps it: its phase, its place on the circuit, its pedals and
// touch, its nitro and combo, its result, the objects of its car and the samples recorded of it. Player 0
// is the user. The objects belong to the circuit screen's scene: once that is unloaded the handles read as
// null, while the rest (the result above all) stays readable until the next race begins.
struct PlayerState {
    bool IsUser = false;
    Race::RaceState RaceState = Race::RaceState::None;
    std::shared_ptr<AI::CarAI> AI;  // the opponent's; none for the user
    float TrackPos = 0.0f;          // metres along the spline (past the length on a loop)
    Engine::Ref<CarBehaviour> Car;
    Documents::CarGameValues GameValues;
    float OffsetX = 0.0f;  // the line's side offset from the spline, metres
    // The turn side the drift model follows (-1, 0, 1), and the seconds before a new side is adopted.
    float DriftDirection = 0.0f;
    float DriftSideTimer = 0.0f;
    float DriftForceTilt = 0.0f;  // chassis pitch force, 0..0.8
    float DriftForceRoll = 0.0f;
    bool InputGasPedal = false;
    bool InputBrakePedal = false;
    bool InputGodMode = false;    // this step every press counts as a hit
    bool InputTouch = false;      // the touch is held
    bool InputTouchDown = false;  // a press began since the last judgement; cleared by every judgement
    bool InputForceFail = false;  // the press that began is to fail
    bool AllowBrakeLightChange = false;
    Race::DriftEventsResult DriftEventsResult;
    int NextTurnIndex = 0;
    Engine::Ref<TurnBehaviour> CurrentTurn;  // none on straights
    Engine::Ref<PatternBehaviour> Pattern;
    Engine::Ref<PatternCursorBehaviour> PatternCursor;
    Engine::Ref<CarFXBehaviour> CarFX;
    float NitroAmount = 0.0f;      // collected nitro, 0..1
    float UberNitroAmount = 0.0f;  // 0..1
    int CurrentCombo = 0;
    bool UberMode = false;
    Documents::RaceResult Result = NewResult(-1.0f);
    std::vector<PlayerReplaySample> ReplaySamples;

    // A release clears the held touch and the press edge; a press sets both (again, when already held). The
    // force-fail flag follows each touch.
    void Touch(bool down, bool forceFail) {
        InputTouch = down;
        InputTouchDown = down;
        InputForceFail = forceFail;
    }

    // A result before the finish: nothing won or earned, no opponent distance, the given race time.
    static Documents::RaceResult NewResult(float totalSeconds) {
        Documents::RaceResult result;
        result.TotalSeconds = totalSeconds;
        result.OpponentDistance = -1.0f;
        return result;
    }
};

}  // namespace Game::Race
