// The race manager's car motion: speed from the pedals, advance along the spline, the drift model, replay
// recording and playback, and the camera's step.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/spline/SplineShape.h"
#include "game/data/DocumentManager.h"
#include "game/race/CarBehaviour.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/RaceCameraBehaviour.h"
#include "game/race/RaceManager.h"
#include "game/race/TurnBehaviour.h"

namespace Game {

using Race::RaceState;
using TuningPair = Documents::GlobalParameters::TuningPair;

namespace {

// A new turn side is followed once it has held this long.
constexpr float kSideHoldSeconds = 0.2f;
// The pose's look-ahead for the bend sense, metres.
constexpr float kPoseLookAhead = 30.0f;
// Drift is shown only this far (km/h) below the turn's speed limit.
constexpr float kDriftSpeedMargin = 20.0f;
// Degrees of drift to either side; the skid effect comes on above this, so exactly 10 leaves it
// off.
constexpr float kSkidFXAngle = 10.0f;
constexpr float kMaxTilt = 0.8f;
constexpr float kMaxSteering = 70.0f;

// Gives the point used for the slow and no-drift zone tests; a car without a front point is tested
// at its own origin.
Engine::Vector3 FrontPoint(const Race::CarBehaviour& car) {
    const Engine::Transform* front = car.PointFront();
    return front ? front->position() : car.transform()->position();
}

// States in which the pedals change the speed. In the others MovePlayer skips the pedals and the
// clamp, but the car still advances by the speed it already has.
bool Moves(RaceState state) {
    return state == RaceState::Straight || state == RaceState::BrakingZone || state == RaceState::Turn ||
           state == RaceState::Finished;
}

}  // namespace

// Advances one fixed step: the cars first, then the camera, so that the camera works from this
// step's poses. While paused, or without players, a circuit or a mode, nothing moves, the camera
// included.
void RaceManager::UpdateRaceFixed(float incSeconds) {
    Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
    if (paused_ || players_.empty() || circuit == nullptr || raceMode_ == RaceMode::None) return;
    const Engine::SplineShape* shape = circuit->Shape();
    if (shape == nullptr || shape->firstSpline() == nullptr) return;
    if (raceMode_ == RaceMode::Race) {
        for (std::size_t i = 0; i < players_.size(); ++i)
            MovePlayer(static_cast<int>(i), incSeconds, *circuit);
        // The clock moves on after the whole loop, so the samples recorded in one step share the
        // same time and the first step of a race is stored at 0.
        if (recordingStarted_) timerReplay_ += incSeconds;
    } else if (raceMode_ == RaceMode::Replay) {
        Playback(incSeconds);
    }
    if (Race::RaceCameraBehaviour* camera = camera_.get()) camera->UpdateCamera(incSeconds, UserRaceState());
}

void RaceManager::MovePlayer(int i, float dt, Race::CircuitBehaviour& circuit) {
    // The copied pointer keeps this player's state alive to the end of the step, even if an OnSkid
    // handler empties players_.
    const std::shared_ptr<PlayerState> player = players_[static_cast<std::size_t>(i)];
    Race::CarBehaviour* car = player->Car.get();
    if (car == nullptr) return;
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    // The angle before DriftModel changes it; the skid events below compare it with the new one.
    const float a0 = car->DriftAngle();

    if (Moves(player->RaceState)) {
        // The rate is in km/h per second, so it is scaled by the step. With both pedals down both
        // changes apply, one after the other.
        if (player->InputGasPedal) car->ModifySpeed(Blend(*player, TuningPair::AccelerationKmhPerSec) * dt);
        if (player->InputBrakePedal) {
            const Race::TurnBehaviour* turn = player->CurrentTurn.get();
            // Inside a turn's slow zone the brake rate is one global value, not blended for the
            // player.
            const float rate = turn != nullptr && turn->IsPointInsideSlowZone(FrontPoint(*car))
                                   ? gp.BrakeKmhPerSecSlowTurnZones
                                   : Blend(*player, TuningPair::BrakeKmhPerSec);
            car->ModifySpeed(-rate * dt);
        }
        car->ClampSpeed(Blend(*player, TuningPair::MaxSpeedKmh));
    }

    // Kilometres per hour to metres in this step: 90 km/h over 0.02 s gives 90 * 0.02 / 3.6 = 0.5
    // m.
    const float m = car->SpeedKmh() * dt / 3.6f;
    player->TrackPos += m;
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    float side = 0.0f;
    // The spline is addressed by a fraction of its length, so the metres are divided by it;
    // BeginRace refuses a circuit of zero length. The call fills the pose and the bend sense.
    circuit.EvaluateSplineNormalized(player->TrackPos / circuit.Length(), kPoseLookAhead, player->OffsetX,
                                     gp.SafeYFromGround, position, rotation, side);

    // Side hysteresis: a new bend sense is adopted only once it has held for a while (at once on entering a
    // turn, where the timer is negative).
    if (side == player->DriftDirection) {
        // Each step that agrees refills the timer, so a brief flicker of the bend sense starts the
        // wait afresh.
        player->DriftSideTimer = kSideHoldSeconds;
    } else {
        // With 0.03 s steps a new side is adopted on the seventh step in a row that differs, when
        // 0.2 - 0.21 falls below zero. Until then DriftModel gets the old side.
        player->DriftSideTimer -= dt;
        if (player->DriftSideTimer < 0.0f)
            player->DriftDirection = side;
        else
            side = player->DriftDirection;
    }

    // A standing car covers no distance, so its drift angle, noise and skid effect stay as they
    // were.
    if (m > 0.0f) DriftModel(*player, i, m, side, FrontPoint(*car));
    const float angle = car->DriftAngle();

    // The three flags mean started, still going and ended. With a threshold of 15, going from 12
    // to 16 starts a skid, 16 to 17 continues it and 17 to 14 ends it; below the threshold on both
    // sides nothing is raised. Angles are compared without sign, so swinging from 20 to -20 in one
    // step counts as continuing.
    if (!OnSkid.Empty()) {
        const float before = std::fabs(a0);
        const float now = std::fabs(angle);
        const float threshold = gp.SkidAngleThreshold;
        if (before < threshold && now >= threshold)
            OnSkid.Raise(i, i == 0, true, false, false);
        else if (before >= threshold && now >= threshold)
            OnSkid.Raise(i, i == 0, false, true, false);
        else if (before >= threshold && now < threshold)
            OnSkid.Raise(i, i == 0, false, false, true);
    }

    // Braking closes in on the top tilt: from 0, a 0.02 s step adds 0.02 * 4 * 0.8 = 0.064. The
    // minimum stops a step longer than 0.25 s from overshooting. Off the brake the tilt eases
    // towards a share of the drift, 0.2 at 40 degrees.
    if (player->InputBrakePedal)
        player->DriftForceTilt = Engine::Mathf::Min(
            player->DriftForceTilt + dt * 4.0f * (kMaxTilt - player->DriftForceTilt), kMaxTilt);
    else
        player->DriftForceTilt =
            Engine::Mathf::Lerp(player->DriftForceTilt, std::fabs(angle) * 0.005f, 2.0f * dt);
    player->DriftForceRoll = angle * 0.03f;

    // The drift pivot and the out-of-control pivot each turn the body by half of the visual angle.
    const Engine::Quaternion q =
        Engine::Quaternion::AngleAxis((angle + car->DriftAngleNoise()) * 0.5f, Engine::Vector3::up());
    // The noise goes into the body's rotation alone; roll, steering and skid events use the plain
    // angle.
    car->MoveTo(position, rotation, q, q, m);
    car->SetChassisForces(player->DriftForceTilt, player->DriftForceRoll);
    // The wheels steer against the drift by half its angle: 40 degrees gives -20. The limit acts
    // beyond 140 degrees of drift.
    car->SetWheelSteeringDegrees(Engine::Mathf::Clamp(angle * -0.5f, -kMaxSteering, kMaxSteering));

    if (recordingStarted_) {
        // Recorded after MoveTo, so the wheel angles belong to this step. Playback uses the user's
        // sample index for every car, so each car needs one sample per step to stay in line.
        PlayerReplaySample& sample = player->ReplaySamples.emplace_back();
        sample.Time = timerReplay_;
        sample.TrackPos = player->TrackPos;
        sample.CarPos = position;
        sample.CarRot = rotation;
        sample.CarDrift = q;
        sample.OutOfControlRot = q;
        sample.IncMeters = m;
        sample.AngleWheelFrontLeft = car->WheelsAngleFrontLeft();
        sample.AngleWheelFrontRight = car->WheelsAngleFrontRight();
        sample.AngleWheelRearLeft = car->WheelsAngleRearLeft();
        sample.AngleWheelRearRight = car->WheelsAngleRearRight();
        sample.SpeedKmh = car->SpeedKmh();
        sample.SkidVisualFX = car->SkidVisualFXEnabled();
        sample.BrakeLights = car->BrakeLightsEnabled();
        sample.Finished = player->RaceState == RaceState::Finished;
    }
}

// Eases the drift angle and its noise towards their targets by the metres covered, and sets the
// skid effect to match. The caller skips it when m is zero.
void RaceManager::DriftModel(PlayerState& player, int i, float m, float side, const Engine::Vector3& front) {
    Race::CarBehaviour& car = *player.Car;
    // A finished car goes on drifting as in a turn until it brakes.
    const bool turning = player.RaceState == RaceState::Turn ||
                         (player.RaceState == RaceState::Finished && !player.InputBrakePedal);
    if (!turning) {
        car.SetSkidVisualFXEnabled(false);
        // An active fishtail sets the angle outright; otherwise the drift fades with distance, by
        // 2.5 percent of what is left over 0.5 m.
        car.SetDriftAngle(car.HasFishTailActive() ? car.FishTailAngle()
                                                  : Engine::Mathf::Lerp(car.DriftAngle(), 0.0f, m * 0.05f));
        car.SetDriftAngleNoise(Engine::Mathf::Lerp(car.DriftAngleNoise(), 0.0f, m * 0.5f));
        return;
    }
    const Race::TurnBehaviour* turn = player.CurrentTurn.get();
    // Without a turn no speed exceeds infinity, so the drift fades in the branch below.
    float threshold = Engine::Mathf::Infinity;
    float referenceAngle = 0.0f;
    if (turn != nullptr) {
        // The zone picks the angle and the speed together. A turn speed limit of 120 km/h lets the
        // drift begin above 100.
        const bool slow = turn->IsPointInsideSlowZone(front);
        referenceAngle = slow ? turn->SlowReferenceDriftAngle() : turn->ReferenceDriftAngle();
        threshold = TurnSpeedLimit(player, slow ? turn->SlowReferenceSpeedKmh() : turn->ReferenceSpeedKmh()) -
                    kDriftSpeedMargin;
    }
    if (car.SpeedKmh() > threshold && turn != nullptr && !turn->IsPointInsideNoDriftZone(front)) {
        // Rates are tied to the distance travelled, not to time.
        car.SetDriftAngle(Engine::Mathf::Lerp(car.DriftAngle(), referenceAngle * side, m * 0.06f));
        // The player index picks a separate line through the noise, so two cars do not shake
        // alike.
        const float noise =
            Engine::Mathf::PerlinNoise(Engine::Time::realtimeSinceStartup(), static_cast<float>(i) * 0.5f);
        // Centres the noise on zero: 0.9 becomes (0.9 - 0.5) * 5 = 2 degrees, and 0.5 becomes
        // none.
        car.SetDriftAngleNoise((noise - 0.5f) * 5.0f);
    } else {
        // In a turn that allows no drift the angle fades twice as fast per metre as outside turns.
        car.SetDriftAngle(Engine::Mathf::Lerp(car.DriftAngle(), 0.0f, m * 0.1f));
        car.SetDriftAngleNoise(Engine::Mathf::Lerp(car.DriftAngleNoise(), 0.0f, m * 0.5f));
    }
    car.SetSkidVisualFXEnabled(std::fabs(car.DriftAngle()) > kSkidFXAngle);
}

// Replays the recorded samples by the user's clock, without pedals or the drift model. It reads
// players_[0], so the caller must have ruled out an empty list.
void RaceManager::Playback(float dt) {
    timerReplay_ += dt;
    const std::vector<PlayerReplaySample>& userSamples = players_[0]->ReplaySamples;
    const int count = static_cast<int>(userSamples.size());
    // Stops at the first sample not older than the clock: with samples at 0, 0.02 and 0.04, a
    // clock of 0.03 picks the third. A long step may pass over several.
    while (playBackCurrentSample_ < count &&
           timerReplay_ > userSamples[static_cast<std::size_t>(playBackCurrentSample_)].Time)
        ++playBackCurrentSample_;
    // Past the last sample the cars keep their final pose.
    if (playBackCurrentSample_ >= count) return;
    const auto index = static_cast<std::size_t>(playBackCurrentSample_);
    for (std::size_t j = 0; j < players_.size(); ++j) {
        const std::shared_ptr<PlayerState> player = players_[j];
        Race::CarBehaviour* car = player->Car.get();
        // A car whose recording is shorter than the user's is left where it is.
        if (car == nullptr || index >= player->ReplaySamples.size()) continue;
        const PlayerReplaySample& sample = player->ReplaySamples[index];
        car->MoveTo(sample.CarPos, sample.CarRot, sample.CarDrift, sample.OutOfControlRot, sample.IncMeters);
        car->SetWheelsAngleFrontLeft(sample.AngleWheelFrontLeft);
        car->SetWheelsAngleFrontRight(sample.AngleWheelFrontRight);
        car->SetWheelsAngleRearLeft(sample.AngleWheelRearLeft);
        car->SetWheelsAngleRearRight(sample.AngleWheelRearRight);
        car->SetSpeedKmh(sample.SpeedKmh);
        car->SetSkidVisualFXEnabled(sample.SkidVisualFX);
        car->SetBrakeLightsEnabled(sample.BrakeLights);
        if (!sample.Finished) continue;
        // The finish must be reported once, though later samples may carry the flag too: the user
        // is guarded by playBackFinished_, the others by their own state, which BeginReplay
        // clears.
        if (j == 0) {
            if (playBackFinished_) continue;
            playBackFinished_ = true;
        } else if (player->RaceState == RaceState::Finished) {
            continue;
        }
        SetState(static_cast<int>(j), RaceState::Finished);
    }
}

}  // namespace Game
