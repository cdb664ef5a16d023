/*
 * Serves the race's state to the HUD and the other behaviours, takes in touches and derives
 * braking figures from the car tuning. Nearly every read-out goes through the bounds-checked
 * player lookup and falls back to a neutral value, so it can be asked when no players exist.
 * Touches are only recorded on the player's state here. State changes are stored first and then
 * announced through an event. Each frame also counts race frames and passes the car flares to the
 * lens dirt material, and the fixed step saved at start-up is what time is later restored to.
 */
#include "game/race/RaceManager.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "framework/core/Rendering/Components/Flare.h"
#include "framework/ui/ScreenController.h"
#include "game/data/CarInstance.h"
#include "game/data/DocumentManager.h"
#include "game/data/TournamentRace.h"
#include "game/race/CarAI.h"
#include "game/race/CarBehaviour.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/FinishLineBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/RaceCameraBehaviour.h"
#include "game/services/UserManager.h"

namespace Game {

using Race::RaceState;

void RaceManager::Awake() {
    Singleton::Awake();
    // Read again at the first frame; a race begun before then still has a step to restore time to.
    fixedTimeStep_ = Engine::Time::fixedDeltaTime();
    RegisterRaceContext(*this);
}

void RaceManager::Start() {
    fixedTimeStep_ = Engine::Time::fixedDeltaTime();
}

void RaceManager::OnSingletonDestroy() {
    EndAIs();
    UnregisterRaceContext();
}

void RaceManager::Update() {
    if (UserIsRacing() && !paused_) {
        ++totalRaceFrames_;
        // Unscaled time keeps the total in real seconds, so slow motion does not distort it
        // against the frame count.
        totalRaceFramesTime_ += Engine::Time::unscaledDeltaTime();
    }
    FeedLensDirt();
}

void RaceManager::FeedLensDirt() {
    static constexpr std::array<const char*, 4> kPositions = {"_LensPos1", "_LensPos2", "_LensPos3",
                                                              "_LensPos4"};
    static constexpr std::array<const char*, 4> kAlphas = {"_LensAlpha1", "_LensAlpha2", "_LensAlpha3",
                                                           "_LensAlpha4"};
    // Nothing is fed until at least four flares are registered; flares beyond the fourth are
    // ignored.
    if (!lensDirtMaterial_ || carFlares_.size() < kPositions.size()) return;
    Race::RaceCameraBehaviour* camera = camera_.get();
    const Engine::Camera* view = camera ? camera->Camera() : nullptr;
    if (view == nullptr) return;
    for (std::size_t k = 0; k < kPositions.size(); ++k) {
        const auto* flare = carFlares_[k].get();
        // A flare that is gone is skipped, which leaves its last position and alpha in the
        // material.
        if (flare == nullptr) continue;
        const Engine::Vector3 p = view->WorldToViewportPoint(flare->transform()->position());
        lensDirtMaterial_->SetVector(kPositions[k], Engine::Vector4(p.x, p.y, p.z, 0.0f));
        lensDirtMaterial_->SetFloat(kAlphas[k], flare->Alpha());
    }
}

void RaceManager::AddCarFlare(TessaroPlatform::Rendering::Components::Flare* flare) {
    // The order of registration decides the shader slot: the first flare feeds _LensPos1 and
    // _LensAlpha1.
    carFlares_.emplace_back(flare);
}

// --- Read-outs. ---

TessaroPlatform::UI::ScreenController* RaceManager::CircuitScreen() const {
    return circuitScreen_.get();
}

void RaceManager::SetCircuitScreen(TessaroPlatform::UI::ScreenController* screen) {
    circuitScreen_ = screen;
}

Race::RaceCameraBehaviour* RaceManager::RaceCamera() const {
    return camera_.get();
}

Race::CircuitBehaviour* RaceManager::Circuit() const {
    return circuitBehaviour_.get();
}

Race::FinishLineBehaviour* RaceManager::FinishLine() const {
    return finishLine_.get();
}

void RaceManager::CreateCursorTextEffect(Engine::Transform* position, const std::string& text,
                                         bool alignRight, float startDelay, const Engine::Color& color) {
    TessaroPlatform::UI::ScreenController* screen = circuitScreen_.get();
    // A word asked for without a maker or a circuit screen is dropped, not queued.
    if (!cursorTextEffectMaker_ || screen == nullptr) return;
    cursorTextEffectMaker_(screen->gameObject(), position, text, alignRight, startDelay, color);
}

std::shared_ptr<Documents::CarInstance> RaceManager::UserCarInstance() {
    // The car is looked up once and then kept, so a later change of selection does not show here
    // while the kept one is held. A lookup that finds nothing is tried again at the next call.
    if (!userCarInstance_) {
        if (auto* users = Managers::UserManager::Instance())
            userCarInstance_ = users->UserSelectedCarInstance();
    }
    return userCarInstance_;
}

// The returned pointer is borrowed from the player list, and an index outside the list gives null,
// which callers have to check.
Race::PlayerState* RaceManager::Player(int playerIndex) const {
    if (playerIndex < 0 || playerIndex >= PlayerCount()) return nullptr;
    return players_[static_cast<std::size_t>(playerIndex)].get();
}

RaceState RaceManager::UserRaceState() const {
    const PlayerState* user = Player(0);
    return user ? user->RaceState : RaceState::None;
}

RaceState RaceManager::OpponentRaceState() const {
    const PlayerState* opponent = Player(1);
    // Player 1 counts as an opponent only when the current race names an opponent car; otherwise
    // the state reads as None even if that player exists.
    return currentRace_ && currentRace_->OpponentCar && opponent ? opponent->RaceState : RaceState::None;
}

bool RaceManager::IsPlayerRacing(int playerIndex) const {
    const PlayerState* player = Player(playerIndex);
    if (player == nullptr) return false;
    const RaceState s = player->RaceState;
    return s == RaceState::Straight || s == RaceState::BrakingZone || s == RaceState::Turn;
}

float RaceManager::UserProgressSeconds() const {
    const PlayerState* user = Player(0);
    // A result starts with a total of -1, so a positive total marks a settled time, which takes
    // precedence over the running clock.
    if (user != nullptr && user->Result.TotalSeconds > 0.0f) return user->Result.TotalSeconds;
    return timerRace_;
}

float RaceManager::ProgressPercentage(int playerIndex, float& last) const {
    const PlayerState* player = Player(playerIndex);
    if (player == nullptr) return 0.0f;
    // A settled result reads as 100 whatever the track position, and leaves the remembered value
    // untouched.
    if (player->Result.TotalSeconds > 0.0f) return 100.0f;
    const Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
    // The HUD still asks after EndRace has dropped the circuit: it keeps what it last showed.
    if (circuit == nullptr) return last;
    const float span = circuit->TrackFinishPos() - circuit->TrackStartPos();
    // With the start at 50 and the finish at 1050, a position of 300 gives 250 * 100 / 1000 = 25.
    // The value is not clamped, so a car short of the start line reads below zero.
    const float value = (player->TrackPos - circuit->TrackStartPos()) * 100.0f / span;
    // A start and finish at the same position divide by zero; the infinity or NaN is turned into 0
    // before it is remembered or shown.
    last = std::isfinite(value) ? value : 0.0f;
    return last;
}

float RaceManager::UserProgressPercentage() const {
    return ProgressPercentage(0, lastUserProgress_);
}

float RaceManager::OpponentProgressPercentage() const {
    return ProgressPercentage(1, lastOpponentProgress_);
}

Race::CarBehaviour* RaceManager::UserCarBehaviour() const {
    const PlayerState* user = Player(0);
    return user ? user->Car.get() : nullptr;
}

float RaceManager::UserSpeedKmh() const {
    const Race::CarBehaviour* car = UserCarBehaviour();
    return car ? car->SpeedKmh() : 0.0f;
}

float RaceManager::UserDriftAngle() const {
    Race::CarBehaviour* car = UserCarBehaviour();
    return car ? car->DriftAngle() : 0.0f;
}

float RaceManager::UserDistanceToAI() const {
    if (players_.size() < 2) return 0.0f;
    // Positive while the user is ahead, in metres along the spline.
    return players_[0]->TrackPos - players_[1]->TrackPos;
}

Race::PatternBehaviour* RaceManager::UserPattern() const {
    const PlayerState* user = Player(0);
    return user ? user->Pattern.get() : nullptr;
}

void RaceManager::SetUserPattern(Race::PatternBehaviour* pattern) {
    PlayerState* user = Player(0);
    if (user == nullptr) return;
    // The old lane is switched off before the new one is switched on, so passing the lane already
    // in use leaves it active. Passing null leaves the user without a lane.
    if (Race::PatternBehaviour* current = user->Pattern.get()) current->gameObject()->SetActive(false);
    user->Pattern = pattern;
    // The indexes name a token and a zone of the old lane; the new lane may have fewer.
    user->DriftEventsResult.NitroTokenIndex = -1;
    user->DriftEventsResult.DriftZoneIndex = -1;
    // Done last, so that anything running on activation already finds the new lane and the cleared
    // indexes.
    if (pattern != nullptr) pattern->gameObject()->SetActive(true);
}

int RaceManager::UserCombo() const {
    const PlayerState* user = Player(0);
    return user ? user->CurrentCombo : 0;
}

float RaceManager::UserNitroAmount() const {
    const PlayerState* user = Player(0);
    return user ? user->NitroAmount : 0.0f;
}

float RaceManager::UserUberNitroAmount() const {
    const PlayerState* user = Player(0);
    return user ? user->UberNitroAmount : 0.0f;
}

bool RaceManager::UserInUberMode() const {
    const PlayerState* user = Player(0);
    return user != nullptr && user->UberMode;
}

const Documents::RaceResult* RaceManager::UserResult() const {
    const PlayerState* user = Player(0);
    // Points into the player's own state, so it shows later changes and must not be kept longer
    // than the player.
    return user ? &user->Result : nullptr;
}

const Documents::RaceResult* RaceManager::OpponentResult() const {
    const PlayerState* opponent = Player(1);
    return currentRace_ && currentRace_->OpponentCar && opponent ? &opponent->Result : nullptr;
}

// --- Touch inputs. ---

void RaceManager::OnTouchPanelEvent(bool down) {
    // The user's touches never carry the force-fail flag; only the indexed touch event can set it.
    if (PlayerState* user = Player(0)) user->Touch(down, false);
}

void RaceManager::OnTouchAIEvent(int playerIndex, bool down, bool forceFail) {
    if (PlayerState* player = Player(playerIndex)) player->Touch(down, forceFail);
}

bool RaceManager::AnyKey(int playerIndex) const {
    const PlayerState* player = Player(playerIndex);
    return player != nullptr && player->InputTouch;
}

bool RaceManager::AnyKeyDown(int playerIndex) const {
    const PlayerState* player = Player(playerIndex);
    // Reading the press does not use it up, so repeated calls in one step agree.
    return player != nullptr && player->InputTouchDown;
}

bool RaceManager::GodKeyHeld() const {
#ifdef NDEBUG
    return false;
#else
    return cheatsEnabled_ && Engine::Input::GetKey(Engine::KeyCode::Space);
#endif
}

// --- Tuning. ---

float RaceManager::Blend(const PlayerState& player, Documents::GlobalParameters::TuningPair pair) const {
    const Documents::GlobalParameters& parameters = Managers::DocumentManager::GlobalParameters();
    // The pair itself names the car stat that decides where between its two values the result
    // lies.
    return parameters.Blend(pair, player.GameValues.Stat(Documents::GlobalParameters::BlendingStat(pair)));
}

float RaceManager::TurnSpeedLimit(const PlayerState& player, float referenceSpeedKmh) const {
    // The percentage pair is kept on its 0..100 scale: divided here, once.
    const float pct = Blend(player, Documents::GlobalParameters::TuningPair::MaxTurnSpeedPercentage);
    // A blended 80 percent with a reference speed of 150 km/h gives a limit of 120.
    return pct / 100.0f * referenceSpeedKmh;
}

float RaceManager::BrakingDistance(const PlayerState& player, float referenceSpeedKmh) const {
    const Race::CarBehaviour* car = player.Car.get();
    if (car == nullptr) return 0.0f;
    // The speed without boosts is used, so a boost does not lengthen the braking distance.
    const float v = car->SpeedKmhNoBoost();
    const float brake = Blend(player, Documents::GlobalParameters::TuningPair::BrakeKmhPerSec);
    // A car that cannot brake (no brake tuning) starts braking at the turn's own zone.
    if (!(brake > 0.0f)) return 0.0f;
    // The seconds needed to slow to the limit, times the present speed in metres per second. From
    // 180 to 120 km/h at 60 km/h per second takes 1 second, and 180 / 3.6 gives 50 metres. The
    // entry speed is used throughout, so this is longer than the distance covered under even
    // braking, about 42 metres. A car already below the limit gets a negative product, raised to
    // 0.
    const float d =
        Engine::Mathf::Max(((v - TurnSpeedLimit(player, referenceSpeedKmh)) / brake) * (v / 3.6f), 0.0f);
    return std::isfinite(d) ? d : 0.0f;
}

void RaceManager::NotifyRaceStateChange(int playerIndex) {
    const PlayerState* player = Player(playerIndex);
    if (player == nullptr || OnStateChange.Empty()) return;
    OnStateChange.Raise(playerIndex, player->IsUser, player->RaceState);
}

void RaceManager::SetState(int playerIndex, RaceState state) {
    PlayerState* player = Player(playerIndex);
    if (player == nullptr) return;
    // Stored before the event is raised, so listeners that read the player's state find the new
    // one. Setting the same state again raises the event again.
    player->RaceState = state;
    NotifyRaceStateChange(playerIndex);
}

// Scale and fixed step are restored together. The step comes from the value read in Awake and
// Start, so time must be running at its normal step when those run.
void RaceManager::RestoreTime() {
    Engine::Time::SetTimeScale(1.0f);
    Engine::Time::SetFixedDeltaTime(fixedTimeStep_);
}

void RaceManager::SwitchToNormalTime() {
    RestoreTime();
}

}  // namespace Game
