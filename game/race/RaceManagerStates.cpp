// The race manager's state machine and automatic pedals, and the finish (line, camera take, slow motion).
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/data/DocumentManager.h"
#include "game/data/TournamentRace.h"
#include "game/race/CarBehaviour.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/FinishLineBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/PatternCursorBehaviour.h"
#include "game/race/RaceCameraBehaviour.h"
#include "game/race/RaceManager.h"
#include "game/race/TurnBehaviour.h"

namespace Game {

using Race::RaceState;

namespace {

// Turn and finish tests use this point, so a car counts as arrived when its front does; a car
// without a front point falls back to its own origin.
Engine::Vector3 FrontPoint(const Race::CarBehaviour& car) {
    const Engine::Transform* front = car.PointFront();
    return front ? front->position() : car.transform()->position();
}

// The fish-tail after a turn: 1 s, from the drift angle now, at 0.8 Hz.
constexpr float kFishTailSeconds = 1.0f;
constexpr float kFishTailFrequency = 0.8f;
// Finished cars brake this far past the line, and at the latest at this fraction of the spline.
constexpr float kBrakeAfterFinishMetres = 30.0f;
// The cap matters when the line is close to the end of the spline: the sum of the two could
// otherwise pass 1, a place beyond the spline.
constexpr float kBrakeAfterFinishLatest = 0.98f;

}  // namespace

// Players are stepped in index order, and the order matters. Player 0 advances the shared timers
// before the others read them, and if two cars reach the line in the same step the lower index is
// judged first and wins.
void RaceManager::UpdateRace(float incSeconds) {
    if (paused_ || players_.empty() || !circuitBehaviour_ || raceMode_ == RaceMode::None) return;
    for (std::size_t i = 0; i < players_.size(); ++i) {
        StepState(static_cast<int>(i), incSeconds);
        // A handler may have ended the race meanwhile (the tutorial does): nothing is left to step.
        if (!circuitBehaviour_ || raceMode_ == RaceMode::None) return;
    }
}

// Runs one step of one player's state. In the driving states the pedals come first, then the
// common work (finish line, camera, pattern events), then the test for leaving the state, so the
// pedals of a newly entered state are first set in the next step. The shared pointer is a copy,
// which keeps the player alive even if a handler empties the list during the step.
void RaceManager::StepState(int i, float dt) {
    const std::shared_ptr<PlayerState> player = players_[static_cast<std::size_t>(i)];
    Race::CarBehaviour* car = player->Car.get();
    Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
    if (car == nullptr || circuit == nullptr) return;
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    // Read before anything moves on: ExitTurn sets the drift angle to zero, and SkidFinishCheck
    // still needs the angle the step began with.
    const float a0 = car->DriftAngle();
    switch (player->RaceState) {
        case RaceState::None:
            break;
        case RaceState::Intro:
            if (currentRace_ && currentRace_->OpponentCar) {
                // Only player 0 adds to the intro timer. The others compare the same value later
                // in the same step, so players waiting in the intro together leave it together.
                if (i == 0) timerIntro_ += dt;
                if (timerIntro_ > gp.CameraIntroDuration) {
                    // The camera is handed over once, by player 0, and only when there is a second
                    // car on the track.
                    if (i == 0 && players_.size() >= 2) {
                        if (Race::RaceCameraBehaviour* camera = camera_.get())
                            camera->LinkToCarBehind(car, false);
                    }
                    SetState(i, RaceState::Straight);
                }
            } else {
                // Without an opponent car there is no intro to wait for, so the race starts on the
                // first step.
                SetState(i, RaceState::Straight);
            }
            break;
        case RaceState::Straight: {
            // The race clock runs on player 0's steps alone, once per step in each driving state
            // and also in Finished, so that a car arriving after player 0 still gets its own,
            // later time.
            if (i == 0) timerRace_ += dt;
            UpdatePedalsInput(i);
            UpdateRaceCommon(i, dt);
            // A car that finished in this step stays finished: no turn may take it out of Finished.
            if (player->RaceState != RaceState::Straight || !circuitBehaviour_) break;
            const auto& turns = circuit->Turns();
            const int next = player->NextTurnIndex;
            // On a track that is not a loop the index stays one past the last turn after that turn
            // is left; the car then remains in Straight until it crosses the line.
            if (turns.empty() || next >= static_cast<int>(turns.size()) || next < 0) break;
            Race::TurnBehaviour* turn = turns[static_cast<std::size_t>(next)].get();
            if (turn == nullptr) break;
            // The zone has no fixed start: it begins this far ahead of the turn, worked out afresh
            // in each step from the player and the turn's reference speed.
            const float d = BrakingDistance(*player, turn->ReferenceSpeedKmh());
            if (circuit->IsCarAtTurnBeginDistance(player->TrackPos, d, next)) {
                // The turn and the state are set before the notification, so listeners already see
                // the new values.
                player->CurrentTurn = turn;
                player->RaceState = RaceState::BrakingZone;
                player->AllowBrakeLightChange = true;
                NotifyRaceStateChange(i);
            }
            break;
        }
        case RaceState::BrakingZone: {
            if (i == 0) timerRace_ += dt;
            UpdatePedalsInput(i);
            UpdateRaceCommon(i, dt);
            // The common work may have finished the car or ended the race, and then the turn must
            // not overwrite that state.
            if (player->RaceState != RaceState::BrakingZone || !circuitBehaviour_) break;
            const Race::TurnBehaviour* turn = player->CurrentTurn.get();
            if (turn == nullptr || !turn->IsPointInsideStart(FrontPoint(*car))) break;
            // The fish-tail of the previous turn lasts a second and may still be running when the
            // next turn comes soon after. While it runs it supplies the angle, so it has to stop
            // before this turn's drift.
            car->InterruptDriftFishTail();
            const auto& turns = circuit->Turns();
            const auto next = static_cast<std::size_t>(player->NextTurnIndex);
            // An index outside the list gives an empty reference. In Turn that leaves the gas and
            // brake inputs as they were and the exit test is never met.
            player->CurrentTurn = next < turns.size() ? turns[next] : Engine::Ref<Race::TurnBehaviour>();
            player->RaceState = RaceState::Turn;
            player->DriftSideTimer = -1.0f;
            player->AllowBrakeLightChange = true;
            NotifyRaceStateChange(i);
            break;
        }
        case RaceState::Turn: {
            if (i == 0) timerRace_ += dt;
            UpdatePedalsInput(i);
            UpdateRaceCommon(i, dt);
            if (player->RaceState != RaceState::Turn || !circuitBehaviour_) break;
            const Race::TurnBehaviour* turn = player->CurrentTurn.get();
            if (turn == nullptr || !turn->IsPointInsideExit(FrontPoint(*car))) break;
            // Has to come before the notification, so that listeners find the turn cleared and the
            // index already on the next one.
            ExitTurn(*player, *circuit);
            player->RaceState = RaceState::Straight;
            player->AllowBrakeLightChange = true;
            NotifyRaceStateChange(i);
            SkidFinishCheck(i, a0);
            break;
        }
        case RaceState::Finished: {
            if (i == 0) timerRace_ += dt;
            UpdatePedalsInput(i);
            UpdateRaceCommon(i, dt);
            if (!circuitBehaviour_) break;
            const Race::TurnBehaviour* turn = player->CurrentTurn.get();
            // A car can cross the line in the middle of a turn. The turn is still closed here,
            // with its fish-tail, but the state stays Finished; ExitTurn clears the current turn,
            // so this happens once.
            if (turn != nullptr && turn->IsPointInsideExit(FrontPoint(*car))) ExitTurn(*player, *circuit);
            SkidFinishCheck(i, a0);
            break;
        }
    }
}

// Closes the current turn. The fish-tail takes the present angle and speed, so it must start
// before the angle is zeroed. With 4 turns the index goes from 3 to 4, which a loop wraps to 0 and
// an open track keeps as the sign that no turn is left.
void RaceManager::ExitTurn(PlayerState& player, Race::CircuitBehaviour& circuit) {
    Race::CarBehaviour* car = player.Car.get();
    if (car == nullptr) return;
    const float a = car->DriftAngle();
    car->StartDriftFishTail(kFishTailSeconds, a, a, car->SpeedKmh(), kFishTailFrequency);
    ++player.NextTurnIndex;
    player.CurrentTurn.reset();
    if (circuit.IsLoop() && player.NextTurnIndex >= static_cast<int>(circuit.Turns().size()))
        player.NextTurnIndex = 0;
    // A running fish-tail goes on giving the angle until it ends.
    car->SetDriftAngle(0.0f);
}

void RaceManager::SkidFinishCheck(int i, float a0) {
    if (OnSkid.Empty()) return;
    // The magnitude is compared, so drifts to the left and to the right count alike, and an angle
    // exactly at the threshold raises the event.
    if (std::fabs(a0) >= Managers::DocumentManager::GlobalParameters().SkidAngleThreshold)
        OnSkid.Raise(i, i == 0, false, false, true);
}

// Derives gas and brake from the state and the speed. A branch that writes nothing, such as a turn
// state without a turn, keeps the pedals of the step before.
void RaceManager::UpdatePedalsInput(int i) {
    PlayerState* player = Player(i);
    Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
    if (player == nullptr || circuit == nullptr) return;
    Race::CarBehaviour* car = player->Car.get();
    if (car == nullptr) return;
    const float v = car->SpeedKmhNoBoost();
    const Race::TurnBehaviour* turn = player->CurrentTurn.get();
    switch (player->RaceState) {
        case RaceState::Straight:
            player->InputGasPedal = true;
            player->InputBrakePedal = false;
            break;
        case RaceState::BrakingZone:
            if (turn == nullptr) break;
            if (v > TurnSpeedLimit(*player, turn->ReferenceSpeedKmh())) {
                player->InputGasPedal = false;
                player->InputBrakePedal = true;
            } else {
                player->InputGasPedal = true;
                player->InputBrakePedal = false;
            }
            break;
        case RaceState::Turn: {
            if (turn == nullptr) break;
            player->InputBrakePedal = false;
            float limit = 0.0f;
            // Only the slow zone may brake; elsewhere in the turn a car that is too fast just
            // lifts off the gas. With a limit of 80, a car at 85 brakes inside the zone and coasts
            // outside it, at 75 it accelerates in both, and at exactly 80 it uses neither pedal.
            if (turn->IsPointInsideSlowZone(FrontPoint(*car))) {
                limit = TurnSpeedLimit(*player, turn->SlowReferenceSpeedKmh());
                if (v > limit) player->InputBrakePedal = true;
            } else {
                limit = TurnSpeedLimit(*player, turn->ReferenceSpeedKmh());
            }
            player->InputGasPedal = v < limit;
            break;
        }
        case RaceState::Finished: {
            // Percent and metres are both turned into a fraction of the spline. On a 2000 m track
            // with the line at 95 %, braking starts at 0.95 + 0.015 = 0.965; on 1000 m with the
            // line at 96 %, the sum 0.99 is cut to 0.98. Until then the pedals stay as they were
            // at the line.
            const float brakeAt = Engine::Mathf::Min(
                circuit->SplineFinishPercentage() / 100.0f + kBrakeAfterFinishMetres / circuit->Length(),
                kBrakeAfterFinishLatest);
            if (circuit->HasTrackPosSurpassed(player->TrackPos, brakeAt)) {
                player->InputGasPedal = false;
                player->InputBrakePedal = true;
            }
            break;
        }
        case RaceState::None:
        case RaceState::Intro:
            break;
    }
    // The lights come on at most once per state entry that allows it, and go off with the brake.
    if (!car->BrakeLightsEnabled() && player->InputBrakePedal && player->AllowBrakeLightChange) {
        car->SetBrakeLightsEnabled(true);
        player->AllowBrakeLightChange = false;
    } else if (car->BrakeLightsEnabled() && !player->InputBrakePedal) {
        car->SetBrakeLightsEnabled(false);
    }
}

void RaceManager::UpdateRaceCommon(int i, float incSeconds) {
    const PlayerState* player = Player(i);
    if (player == nullptr) return;
    if (player->RaceState != RaceState::Finished) CheckFinishLine(i);
    // Fetched only after the finish check, whose notification can end the race and take the
    // circuit away.
    Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
    if (circuit == nullptr) return;
    // The finish take and the slow motion follow player 0 alone. They are also run in Finished,
    // because the slow motion may end past the line.
    if (i == 0 && !circuit->IsLoop()) {
        FinishCameraTake(*circuit);
        FinishSlowMotion(*circuit);
    }
    UpdatePatternEvents(i, incSeconds);
}

// Records a car's result when its front enters the finish area. The state test lets this happen
// once per car, and loops and replays produce no result.
void RaceManager::CheckFinishLine(int i) {
    const std::shared_ptr<PlayerState> player =
        i >= 0 && i < PlayerCount() ? players_[static_cast<std::size_t>(i)] : nullptr;
    if (player == nullptr || raceMode_ == RaceMode::Replay) return;
    const Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
    const Race::FinishLineBehaviour* finish = finishLine_.get();
    const Race::CarBehaviour* car = player->Car.get();
    if (circuit == nullptr || finish == nullptr || car == nullptr) return;
    if (player->RaceState == RaceState::Finished || circuit->IsLoop() ||
        !finish->IsPointInsideFinish(FrontPoint(*car)))
        return;
    player->RaceState = RaceState::Finished;
    Documents::RaceResult& result = player->Result;
    result.TotalSeconds = timerRace_;
    const Race::PatternBehaviour* pattern = player->Pattern.get();
    const float drift = pattern ? pattern->DriftLaneLengthSuccessPercent() : 0.0f;
    result.DriftPercent = std::isfinite(drift) ? drift : 0.0f;
    result.NitroTokensTotal = pattern ? pattern->TotalNitroTokens() : 0;
    player->AllowBrakeLightChange = true;
    // The first car to get here wins, so the flag must be read before it is set further down.
    result.Won = !raceFinished_;
    const int reward = currentRace_ ? currentRace_->Reward : 0;
    if (result.Won) {
        result.RaceIncome = reward;
    } else {
        // Truncated from the float product, as the share is stored: 0.7 x 10 is 7 in float.
        const float share =
            Managers::DocumentManager::GlobalParameters().RewardLostRace * static_cast<float>(reward);
        // Converting a float outside the range of int is undefined, hence the bound just below
        // that range. A share of 0.5 of 15 gives 7.5 and pays 7.
        result.RaceIncome = std::isfinite(share) && std::fabs(share) < 2.0e9f ? static_cast<int>(share) : 0;
    }
    // A race with no frame counted has no frame rate to report.
    result.FramesPerSecond =
        totalRaceFramesTime_ > 0.0f ? static_cast<float>(totalRaceFrames_) / totalRaceFramesTime_ : 0.0f;
    // Measured for both cars when the first one arrives and left alone when the second does. With
    // positions 1000 and 985 the values are 15 and -15, positive for the car in front.
    if (!raceFinished_ && raceMode_ == RaceMode::Race && players_.size() == 2) {
        players_[0]->Result.OpponentDistance = players_[0]->TrackPos - players_[1]->TrackPos;
        players_[1]->Result.OpponentDistance = players_[1]->TrackPos - players_[0]->TrackPos;
    }
    raceFinished_ = true;
    // Comes last, so that listeners read a complete result.
    NotifyRaceStateChange(i);
}

// Moves the camera to a fixed place near the line, once per race, when player 0 comes within the
// configured distance of it. For 50 m on a 2000 m track with the line at 90 %, that is from 0.9 -
// 0.025 = 0.875 on.
void RaceManager::FinishCameraTake(Race::CircuitBehaviour& circuit) {
    if (cameraFinish_ || players_.empty()) return;
    const PlayerState& user = *players_[0];
    const float length = circuit.Length();
    const float finish = circuit.SplineFinishPercentage() / 100.0f;
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    if (!circuit.HasTrackPosSurpassed(user.TrackPos, finish - gp.CameraFinishLineDistanceStart / length))
        return;
    cameraFinish_ = true;
    // 5 m past the line, 8 m to the driver's left, 4 m up.
    const Engine::Vector3 point = circuit.EvaluateSplineNormalized(finish + 5.0f / length, 8.0f, 4.0f);
    if (Race::RaceCameraBehaviour* camera = camera_.get()) camera->FixedLookAtCar(point, user.Car.get());
    if (!OnBeginFinishCameraTakes.Empty()) OnBeginFinishCameraTakes.Raise();
    // The cursors of all players are hidden, even when there is no camera to move.
    for (const std::shared_ptr<PlayerState>& player : players_) {
        if (Race::PatternCursorBehaviour* cursor = player->PatternCursor.get())
            cursor->gameObject()->SetActive(false);
    }
}

// Works in two phases told apart by the flag: time slows a set distance before the line, and is
// restored a set distance after it. The flag stays set, so slow motion is not entered a second
// time.
void RaceManager::FinishSlowMotion(Race::CircuitBehaviour& circuit) {
    if (players_.empty()) return;
    const float trackPos = players_[0]->TrackPos;
    const float length = circuit.Length();
    const float finish = circuit.SplineFinishPercentage() / 100.0f;
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    if (!cameraSloMo_) {
        if (!circuit.HasTrackPosSurpassed(trackPos, finish - gp.CameraFinishSlomoMetersIn / length)) return;
        cameraSloMo_ = true;
        Engine::Time::SetTimeScale(SlomoTimeScale);
        // Scaled from the stored normal step by the same factor as time, so slowed time is still
        // cut into as many steps: a step of 0.02 at a scale of 0.25 becomes 0.005.
        Engine::Time::SetFixedDeltaTime(fixedTimeStep_ * SlomoTimeScale);
        // The time scale is tested too, so that time is not restored again in every step after the
        // exit point.
        if (!OnEnterFinishSlomo.Empty()) OnEnterFinishSlomo.Raise();
    } else if (circuit.HasTrackPosSurpassed(trackPos, gp.CameraFinishSlomoMetersOut / length + finish) &&
               Engine::Time::timeScale() < 1.0f) {
        RestoreTime();
    }
}

void RaceManager::SwitchToFinishCam() {
    Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
    Race::RaceCameraBehaviour* camera = camera_.get();
    if (raceMode_ != RaceMode::Race || circuit == nullptr || camera == nullptr || players_.empty()) return;
    const PlayerState& user = *players_[0];
    // Looks 20 m ahead of player 0 and stops at the end of the spline: position 990 on a 1000 m
    // track gives 1.01, clamped to 1. The camera stands on the opposite side from the finish take,
    // which can still replace this view later.
    const float t = Engine::Mathf::Clamp01((user.TrackPos + 20.0f) / circuit->Length());
    camera->FixedLookAtCar(circuit->EvaluateSplineNormalized(t, -8.0f, 3.0f), user.Car.get());
}

}  // namespace Game
