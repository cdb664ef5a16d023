// The race manager's touch judgement: where each player's cursor is over its lane and what the touch does
// there; combos, nitro and uber nitro.
#include <array>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/data/DocumentManager.h"
#include "game/race/CarBehaviour.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/NitroTokenBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/PatternCursorBehaviour.h"
#include "game/race/RaceCameraBehaviour.h"
#include "game/race/RaceManager.h"

namespace Game {

using TuningPair = Documents::GlobalParameters::TuningPair;

namespace {

// Seven rays spread evenly over the cursor's length along the track, tried from its rear end forward, each
// from 3 m above straight down over 10 m.
constexpr int kRays = 7;
constexpr float kRayHeight = 3.0f;
// Measured from 3 above the cursor, a length of 10 lets a ray reach 7 below it, so a lane lying
// somewhat under the cursor is still found.
constexpr float kRayLength = 10.0f;

// Amounts built up or drained in small float steps rarely land exactly on 0 or 1, so comparisons
// with those values go through this tolerance.
bool About(float a, float b) {
    return Engine::Mathf::Approximately(a, b);
}

}  // namespace

// The player is looked up again after Judge because an event handler run inside it may have begun
// another race and replaced the list.
void RaceManager::UpdatePatternEvents(int i, float incSeconds) {
    if (!players_.empty() && IsPlayerRacing(i)) Judge(i, incSeconds);
    // A press counts as begun for exactly one judgement, racing or not.
    if (PlayerState* player = Player(i)) player->InputTouchDown = false;
}

void RaceManager::Judge(int i, float dt) {
    const std::shared_ptr<PlayerState> player = players_[static_cast<std::size_t>(i)];
    Race::CarBehaviour* car = player->Car.get();
    Race::PatternBehaviour* pattern = player->Pattern.get();
    Race::PatternCursorBehaviour* cursor = player->PatternCursor.get();
    const Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
    // With one of these gone, nothing is judged and uber nitro does not drain in this step; the
    // caller still clears the press.
    if (car == nullptr || pattern == nullptr || cursor == nullptr || circuit == nullptr) return;

    // InputGodMode is rewritten at each judgement, so a value set elsewhere does not last. The key
    // counts for the user alone, the setting for both players.
    if (i == 0) {
        player->InputGodMode = GodKeyHeld() || godRace_;
        // The lock arrows get the position within one lap: with a circuit length of 1000, a
        // TrackPos of 2300 is passed as 300. CheckDriftEvents further down is given TrackPos
        // unwrapped.
        pattern->UpdateLockArrows(Engine::Mathf::Repeat(player->TrackPos, circuit->Length()),
                                  cursor->Thickness(), car->SpeedKmh());
    } else {
        player->InputGodMode = godRace_;
    }

    const Engine::Transform* bar = cursor->transform();
    const Engine::Vector3 origin = bar->position();
    const Engine::Vector3 forward = bar->forward();
    const float thickness = cursor->Thickness();
    std::array<Engine::Ray, kRays> rays;
    for (int k = 0; k < kRays; ++k) {
        // Ray k starts at -thickness/2 + thickness * k/6 along forward. For a thickness of 1.2
        // that is -0.6 for k = 0, 0 for k = 3 and +0.6 for k = 6, so both ends of the cursor are
        // tested.
        const Engine::Vector3 from =
            origin - forward * (thickness * 0.5f) +
            forward * (thickness * static_cast<float>(k) / static_cast<float>(kRays - 1)) +
            Engine::Vector3(0.0f, kRayHeight, 0.0f);
        rays[static_cast<std::size_t>(k)] = Engine::Ray(from, Engine::Vector3::down());
    }
    // It is a gap only if all seven rays miss; one ray touching the lane is enough for a hit. The
    // order of the array matters, because the first ray to hit decides what the cursor is over.
    const std::optional<Engine::FirstRaycastHit> first =
        Engine::Physics::RaycastFirst(rays, kRayLength, layerMaskPattern_);
    // This points into `first`, which must stay alive for as long as `hit` is used.
    const Engine::RaycastHit* hit = first ? &first->hit : nullptr;

    if (!hit) {
        JudgeGap(player, i);
    } else {
        // A hit object without this component is treated as drift lane, so whatever sits on the
        // layers of the mask is judged as one or the other.
        Race::NitroTokenBehaviour* token = hit->gameObject()->GetComponent<Race::NitroTokenBehaviour>();
        JudgeHit(player, i, token, dt);
    }
    // Draining comes after both outcomes, so uber nitro also runs down over gaps. Coming last, it
    // also ends the mode in the same step in which a failed press has emptied the amount.
    DrainUberNitro(player, i, dt);
}

// The token is taken from NitroTokenIndex, so call this before that index is overwritten or set to
// -1.
void RaceManager::RaiseTokenFinish(const PlayerState& player, int i) {
    const Race::PatternBehaviour* pattern = player.Pattern.get();
    if (OnHoverNitroToken.Empty() || pattern == nullptr) return;
    const int token = player.DriftEventsResult.NitroTokenIndex;
    OnHoverNitroToken.Raise(i, i == 0, token, pattern->TotalNitroTokens(), false, false, true,
                            pattern->WasNitroTokenPressed(token));
}

// The values sent are read from the player at the moment of the call. Callers therefore raise a
// finish before they reset CurrentDriftPercent, or handlers would be told 0 for the drift that has
// just ended.
void RaceManager::RaiseDrift(const PlayerState& player, int i, bool isStart, bool isContinue, bool isFinish) {
    if (OnDrift.Empty()) return;
    Race::CarBehaviour* car = player.Car.get();
    OnDrift.Raise(i, player.IsUser, isStart, isContinue, isFinish, player.TrackPos,
                  car ? car->DriftAngle() : 0.0f, player.DriftEventsResult.CurrentDriftPercent,
                  player.NitroAmount, player.UberNitroAmount);
}

// The cursor is over no part of the lane.
void RaceManager::JudgeGap(const std::shared_ptr<PlayerState>& player, int i) {
    Race::DriftEventsResult& result = player->DriftEventsResult;
    Race::PatternBehaviour* pattern = player->Pattern.get();
    if (result.NitroTokenIndex != -1) RaiseTokenFinish(*player, i);
    bool zoneFinished = false;
    if (result.DriftZoneIndex != -1) {
        if (!OnHoverDriftZone.Empty() && pattern != nullptr)
            OnHoverDriftZone.Raise(i, i == 0, 1.0f, result.DriftZoneIndex, pattern->TotalDriftZones(), false,
                                   false, true);
        // Remembered in a local because the index is cleared just below, while the drift percent
        // may be reset only after the drift finish has been raised.
        zoneFinished = true;
    }
    result.NitroTokenIndex = -1;
    result.DriftZoneIndex = -1;
    // While the press is held the lane is still scored up to the car, leaving the player's own result alone.
    if (player->InputTouch && pattern != nullptr) {
        Race::DriftEventsResult scratch;
        pattern->CheckDriftEvents(player->TrackPos, false, true, scratch);
    }
    Race::PatternCursorBehaviour* cursor = player->PatternCursor.get();
    // The cursor's particle flag doubles as the record that a drift is running. It is switched off
    // below, so the finish is raised once and not on every step spent over the gap.
    if (cursor != nullptr && cursor->DriftParticlesEnabled()) {
        // A drift was running: it ends here, whoever drove it.
        if (Race::RaceCameraBehaviour* camera = camera_.get()) camera->EndDriftEffect();
        RaiseDrift(*player, i, false, false, true);
        if (Race::CarBehaviour* car = player->Car.get()) car->SetBoostDriftKmh(0.0f);
    }
    if (zoneFinished) result.CurrentDriftPercent = 0.0f;
    if (cursor != nullptr) cursor->SetDriftParticlesEnabled(false);
    // A press that begins over a gap is a failure, while one merely held into it costs nothing.
    // This check must come before InputTouch is dropped.
    if (player->InputTouchDown && !player->InputGodMode) PlayerPressFailed(i);
    // The user's press over no part of the lane is dropped and must be made again.
    if (i == 0 && player->InputTouch && !player->InputGodMode) player->InputTouch = false;
}

// The cursor is over the lane: a drift lane, or a nitro token when `token` is set.
void RaceManager::JudgeHit(const std::shared_ptr<PlayerState>& player, int i,
                           Race::NitroTokenBehaviour* token, float dt) {
    Race::DriftEventsResult& result = player->DriftEventsResult;
    Race::PatternBehaviour* pattern = player->Pattern.get();
    Race::PatternCursorBehaviour* cursor = player->PatternCursor.get();
    Race::CarBehaviour* car = player->Car.get();
    if (pattern == nullptr || cursor == nullptr || car == nullptr) return;
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    // The zone before this step, copied because the token branch and CheckDriftEvents can change
    // it. Comparing it with the new index gives the event's flags over a drift lane: -1 to 2 is a
    // start, 2 to 2 a continuation, 2 to -1 a finish.
    const int prev = result.DriftZoneIndex;

    if (token == nullptr) {
        if (result.NitroTokenIndex != -1) {
            RaiseTokenFinish(*player, i);
            result.NitroTokenIndex = -1;
        }
    } else {
        // The signed distance of the cursor from the plane through the token's parent, facing its forward.
        const Engine::Transform* plane = token->transform()->parent();
        if (plane == nullptr) plane = token->transform();
        // Positive when the cursor is past the plane in its forward direction, negative while it
        // is still behind it.
        const float d =
            Engine::Vector3::Dot(cursor->transform()->position() - plane->position(), plane->forward());
        const int index = token->Index();
        // Start or continuation is decided against the previous token index, so this must run
        // before the index is assigned. The last flag turns true once the cursor is no more than
        // half a token size behind the plane: for a size of 2, d = -1.5 gives false and d = -0.5
        // gives true.
        if (!OnHoverNitroToken.Empty())
            OnHoverNitroToken.Raise(i, i == 0, index, pattern->TotalNitroTokens(),
                                    result.NitroTokenIndex != index, result.NitroTokenIndex == index, false,
                                    !(d < -gp.PatternNitroTokenSize * 0.5f));
        result.NitroTokenIndex = index;
        if (prev != -1) {
            if (!OnHoverDriftZone.Empty())
                OnHoverDriftZone.Raise(i, i == 0, 1.0f, result.DriftZoneIndex, pattern->TotalDriftZones(),
                                       false, false, true);
            result.DriftZoneIndex = -1;
        }
    }

    // The zone index, its progress and PressedOK are read from `result` from here on, so this call
    // has to stay ahead of the drift handling.
    pattern->CheckDriftEvents(player->TrackPos, token == nullptr, player->InputTouch, result);

    const int z = result.DriftZoneIndex;
    const float t = result.DriftZoneT;
    bool zoneFinished = false;
    if (prev != -1 || z != -1) {
        if (!OnHoverDriftZone.Empty()) {
            if (token == nullptr)
                OnHoverDriftZone.Raise(i, i == 0, t, z, pattern->TotalDriftZones(), prev != z && z != -1,
                                       prev == z && z != -1, z == -1);
            else
                OnHoverDriftZone.Raise(i, i == 0, t, z, pattern->TotalDriftZones(), false, false, true);
        }
        zoneFinished = z == -1;
    }

    // The particle flag still holds the previous step's state here. Particles on without a good
    // press now means that the drift has just ended, so this test must precede the update of the
    // flag below.
    if (!result.PressedOK && cursor->DriftParticlesEnabled()) {
        if (i == 0) {
            if (Race::RaceCameraBehaviour* camera = camera_.get()) camera->EndDriftEffect();
        }
        RaiseDrift(*player, i, false, false, true);
        car->SetBoostDriftKmh(0.0f);
    }
    if (zoneFinished) result.CurrentDriftPercent = 0.0f;
    cursor->SetDriftParticlesEnabled(result.PressedOK);

    bool nitroParticles = false;
    if (result.PressedOK && token == nullptr) {
        // The conversion is capped by the nitro left. At a rate of 0.5 per second and a dt of 0.02
        // it is 0.01, but with only 0.004 left it is 0.004, so NitroAmount does not go below zero.
        // What leaves one amount enters the other.
        const float amount =
            Engine::Mathf::Min(Blend(*player, TuningPair::N2OConversionPerSec) * dt, player->NitroAmount);
        if (!player->UberMode) {
            player->NitroAmount -= amount;
            player->UberNitroAmount += amount;
        }
        // The tolerance lets a sum such as 0.9999999 count as full. The amount is not clamped, so
        // uber mode may begin slightly above 1.
        if ((player->UberNitroAmount >= 1.0f || About(player->UberNitroAmount, 1.0f)) && !player->UberMode)
            EnterUberMode(player, i);
        nitroParticles = !About(amount, 0.0f);
        // A drift starts on the step of the press. God mode needs no press, so there a drift boost
        // of about 0 marks the first step; once the boost is set, later steps continue the drift.
        // The boost stays on the car until a drift finish sets it back to 0.
        if (player->InputTouchDown || (player->InputGodMode && About(car->BoostDriftKmh(), 0.0f))) {
            car->SetBoostDriftKmh(Blend(*player, TuningPair::SpeedKmhIncreaseDrift));
            if (i == 0) {
                if (Race::RaceCameraBehaviour* camera = camera_.get()) camera->StartDriftEffect();
            }
            RaiseDrift(*player, i, true, false, false);
        } else {
            RaiseDrift(*player, i, false, true, false);
        }
    }
    // Set outside the branch above so that the particles also go off over a token, without a good
    // press, or when no nitro was converted.
    car->SetPatternLaneNitroParticlesEnabled(nitroParticles);

    if (token != nullptr && (player->InputTouchDown || player->InputGodMode)) {
        // A forced failure wins even over god mode, and clearing the flag spends it on this one
        // press.
        if (!player->InputForceFail) {
            CatchToken(player, i, *token);
        } else {
            PlayerPressFailed(i);
            player->InputForceFail = false;
        }
    }
}

void RaceManager::CatchToken(const std::shared_ptr<PlayerState>& player, int i,
                             Race::NitroTokenBehaviour& token) {
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    // The combo is raised before the nitro is worked out, so the bonus below uses combo - 1 and
    // the first catch gets none. With n = 0.1 and a multiplier of 0.1, the third catch in a row
    // adds 0.1 * (1 + 0.2) = 0.12.
    player->CurrentCombo += 1;
    player->Result.NitroTokensSuccess += 1;
    player->Result.MaxCombo = Engine::Mathf::Max(player->Result.MaxCombo, player->CurrentCombo);
    if (!player->UberMode) {
        const float n = Blend(*player, TuningPair::N2OIncrease);
        player->NitroAmount = Engine::Mathf::Clamp01(
            player->NitroAmount +
            n * (1.0f + gp.N2OIncreaseMultiplierPerCombo * static_cast<float>(player->CurrentCombo - 1)));
    } else {
        // During uber mode a catch refills the amount that is draining, which prolongs the mode.
        // The combo gives no bonus here.
        player->UberNitroAmount = Engine::Mathf::Clamp01(
            player->UberNitroAmount + Blend(*player, TuningPair::NitroIncreasePercentOnPressOK));
    }
    const Race::PatternBehaviour* pattern = player->Pattern.get();
    token.Hit(token.transform()->position(), player->Car.get(), pattern == nullptr || pattern->ConsumeMode());
    // Raised after all the changes, so handlers see the new nitro amount along with the old and
    // new combo.
    if (!OnComboChange.Empty())
        OnComboChange.Raise(i, player->IsUser, player->CurrentCombo - 1, player->CurrentCombo,
                            player->NitroAmount);
}

// UberNitroAmount is left as it is, since it is the supply that DrainUberNitro uses up. The mode
// flag, nitro and combo change before the event, so handlers find the new state; the speed boost
// is applied only after them.
void RaceManager::EnterUberMode(const std::shared_ptr<PlayerState>& player, int i) {
    Race::PatternBehaviour* pattern = player->Pattern.get();
    Race::CarBehaviour* car = player->Car.get();
    player->UberMode = true;
    if (pattern != nullptr) {
        pattern->SwitchMaterialDriftLane(pattern->gameObject(), pattern->MaterialDriftUberMode(),
                                         pattern->MaterialTapGuideDriftUberMode());
        pattern->SwitchMaterialNitroTokens(pattern->MaterialNitroTokensUberMode(),
                                           pattern->MaterialTapGuideUberMode());
    }
    if (car != nullptr) car->SetPatternLaneUberNitroParticlesEnabled(true);
    player->NitroAmount = 0.0f;
    player->CurrentCombo = 0;
    if (!OnUberNitroStateChange.Empty()) OnUberNitroStateChange.Raise(i, player->IsUser, true);
    if (car != nullptr) car->SetBoostUberNitroKmh(Blend(*player, TuningPair::SpeedKmhIncreaseNitro));
    if (i == 0) {
        // The user's pulse: a short slow motion, ended by a delayed call in game time.
        Engine::Time::SetTimeScale(SlomoTimeScale);
        // Scaled from the stored normal step, not the current one, so entering again during a
        // pulse does not shrink it twice: 0.02 becomes 0.002 each time.
        Engine::Time::SetFixedDeltaTime(fixedTimeStep_ * SlomoTimeScale);
        // The delay counts in slowed time: 0.15 s at a scale of 0.1 lasts about 1.5 s for the
        // user.
        Invoke(kSwitchToNormalTime, kUberPulseSeconds, [this] { SwitchToNormalTime(); });
    }
}

void RaceManager::ExitUberMode(const std::shared_ptr<PlayerState>& player, int i) {
    Race::PatternBehaviour* pattern = player->Pattern.get();
    Race::CarBehaviour* car = player->Car.get();
    player->UberMode = false;
    // Draining can overshoot below zero, so the amount is set to exactly 0. Nitro and combo
    // restart from nothing as well.
    player->UberNitroAmount = 0.0f;
    player->CurrentCombo = 0;
    player->NitroAmount = 0.0f;
    if (pattern != nullptr) {
        pattern->SwitchMaterialDriftLane(pattern->gameObject(), pattern->MaterialDrift(),
                                         pattern->MaterialTapGuideDriftNormal());
        pattern->SwitchMaterialNitroTokens(pattern->MaterialNitroTokens(), pattern->MaterialTapGuideNormal());
    }
    if (car != nullptr) car->SetPatternLaneUberNitroParticlesEnabled(false);
    // Handlers run with the mode already off but the speed boost still on the car; it is removed
    // right after them.
    if (!OnUberNitroStateChange.Empty()) OnUberNitroStateChange.Raise(i, player->IsUser, false);
    if (car != nullptr) car->SetBoostUberNitroKmh(0.0f);
}

void RaceManager::DrainUberNitro(const std::shared_ptr<PlayerState>& player, int i, float dt) {
    if (!player->UberMode) return;
    // At a blended rate of 0.2 and a dt of 0.02, each step takes 0.004, so a full amount lasts
    // about 250 steps or 5 s. With a dt of 0 nothing is taken, yet an amount already at zero still
    // ends the mode.
    player->UberNitroAmount -= Blend(*player, TuningPair::NitroLosePercentPerSecond) * dt;
    if (player->UberNitroAmount <= 0.0f)
        ExitUberMode(player, i);
    else
        player->Result.SecondsInUberNitro += dt;
}

// With ignoreFails_ set, speed, combo and nitro stay untouched, but the failure is still counted
// and the combo event still raised, with equal old and new combos.
void RaceManager::PlayerPressFailed(int i) {
    PlayerState* player = Player(i);
    if (player == nullptr) return;
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    Race::CarBehaviour* car = player->Car.get();
    if (!ignoreFails_ && car != nullptr) car->ModifySpeed(-gp.KmhLoseOnPressFail);
    player->Result.Fails += 1;
    if (!player->UberMode) {
        const int old = player->CurrentCombo;
        if (!ignoreFails_) {
            player->CurrentCombo = 0;
            // The setting is in percent, while NitroAmount runs from 0 to 1. A loss of 20 takes
            // 0.2, and from 0.15 the result is held at 0.
            player->NitroAmount =
                Engine::Mathf::Max(player->NitroAmount - gp.N2OLosePercentOnPressFail / 100.0f, 0.0f);
        }
        if (!OnComboChange.Empty())
            OnComboChange.Raise(i, player->IsUser, old, player->CurrentCombo, player->NitroAmount);
    } else {
        // Reaching 0 here does not leave uber mode; DrainUberNitro does that when it next runs.
        // Unlike the loss above, the blended value is subtracted without a division by 100.
        if (!ignoreFails_)
            player->UberNitroAmount = Engine::Mathf::Clamp01(
                player->UberNitroAmount - Blend(*player, TuningPair::NitroLosePercentOnPressFail));
        if (!OnComboChange.Empty()) OnComboChange.Raise(i, player->IsUser, 0, 0, player->NitroAmount);
    }
}

}  // namespace Game
