// The race manager's start, retry and end of a race, and the making of pattern lanes.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/platform/Paths.h"
#include "engine/ui/Canvas.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/core/Rendering/Components/Flare.h"
#include "framework/core/Utils/Scene.h"
#include "framework/ui/ScreenController.h"
#include "framework/ui/TweenManager.h"
#include "game/data/CarClass.h"
#include "game/data/CarInstance.h"
#include "game/data/DocumentManager.h"
#include "game/data/TournamentRace.h"
#include "game/race/CarAI.h"
#include "game/race/CarBehaviour.h"
#include "game/race/CarFXBehaviour.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/FinishLineBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/PatternCursorBehaviour.h"
#include "game/race/RaceCameraBehaviour.h"
#include "game/race/RaceManager.h"
#include "game/race/Sounds.h"
#include "game/screens/GameHUDScreenController.h"
#include "game/screens/GameHUDScreenView.h"
#include "game/services/AdPlacements.h"
#include "game/services/AdsManagerTMX.h"

namespace Game {

using Race::RaceState;

namespace {

// Height of the pattern cursor above the car's origin, in the car's own space.
constexpr float kCursorHeight = 0.168f;
// The camera starts 12 m ahead of the user's car on the centre line, 1 m up, and glides at 2 m/s.
constexpr float kCameraStartAhead = 12.0f;
constexpr float kCameraStartUp = 1.0f;
constexpr float kPassBySpeed = 2.0f;

// Replay samples are recorded every step; room for this many seconds of race at the normal step is made at
// the start, so that the steps of a race do not allocate.
constexpr float kReservedReplaySeconds = 300.0f;

Engine::GameObject* Make(Engine::GameObject* root, const std::string& path, bool forceNoPooling) {
    auto* instances = TessaroPlatform::Instancing::InstanceManager::Instance();
    if (instances == nullptr || root == nullptr) return nullptr;
    return instances->Instantiate(root, std::nullopt, path, forceNoPooling);
}

// The component T of a new copy's root object (so the component's object is the copy).
template <typename T>
T* MakeWith(Engine::GameObject* root, const std::string& path, bool forceNoPooling) {
    // A missing copy and a copy without the component both give null and are logged here, so
    // callers need only test the result.
    Engine::GameObject* object = Make(root, path, forceNoPooling);
    T* component = object ? object->GetComponent<T>() : nullptr;
    if (component == nullptr) Engine::Log::Error("RaceManager: the template " + path + " cannot be made");
    return component;
}

}  // namespace

// Starts a race from scratch, or a replay on the players, circuit and camera that the last race
// left. A race that cannot be built puts the mode back to None and returns before OnBeginRace is
// raised, so UpdateRaceFixed then does nothing.
void RaceManager::BeginRace(RaceMode raceMode) {
    if (auto* ads = Services::AdsManagerTMX::Instance())
        ads->ShowBanner(Services::AdPlacements::kBannerBeginRace);
    cameraSloMo_ = false;
    raceFinished_ = false;
    cameraFinish_ = false;
    paused_ = false;
    totalRaceFrames_ = 0;
    totalRaceFramesTime_ = 0.0f;
    raceMode_ = raceMode;
    timerIntro_ = 0.0f;
    timerRace_ = 0.0f;
    carFlares_.clear();

    if (raceMode == RaceMode::Race) {
        // Recording runs from the first step of a race. A replay adds no samples, since it does
        // not go through MovePlayer.
        recordingStarted_ = true;
        timerReplay_ = 0.0f;
        // Only the new race's opponent may answer the hover events.
        EndAIs();
        // Must come after EndAIs, which finds the opponents through this list.
        players_.clear();
        circuitBehaviour_.reset();
        camera_.reset();
        finishLine_.reset();
        TessaroPlatform::UI::ScreenController* screen = circuitScreen_.get();
        const Documents::Race* race = currentRace_ ? currentRace_->Race.get() : nullptr;
        // Both are needed below: the screen's hierarchy holds the circuit and is the root of the
        // new objects, and the race names the circuit.
        if (screen == nullptr || race == nullptr) {
            Engine::Log::Error("RaceManager: a race needs a circuit screen and a race to run");
            raceMode_ = RaceMode::None;
            return;
        }
        std::vector<Race::CircuitBehaviour*> circuits;
        TessaroPlatform::Utils::Scene::SearchForAllComponentsInHierarchy(screen->gameObject(), circuits);
        // Circuits are matched by name; if two share it, the first one found is used.
        for (Race::CircuitBehaviour* circuit : circuits) {
            if (circuit->Name() == race->Circuit) {
                circuitBehaviour_ = circuit;
                break;
            }
        }
        Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
        // Track positions are divided by the length, so a circuit of zero length is refused along
        // with a missing one.
        if (circuit == nullptr || circuit->Length() <= 0.0f) {
            Engine::Log::Error("RaceManager: the circuit screen holds no circuit " + race->Circuit);
            raceMode_ = RaceMode::None;
            circuitBehaviour_.reset();
            return;
        }
        // Set before the players are built, because BuildPlayer starts this camera for the user.
        // The circuit is stored earlier for the same reason: CreatePattern reads it.
        camera_ = circuit->CircuitCamera();
        if (!BuildPlayers(*circuit)) {
            raceMode_ = RaceMode::None;
            circuitBehaviour_.reset();
            return;
        }
        const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
        // The race goes on without a finish line object if its template fails; the failure is only
        // logged.
        finishLine_ = MakeWith<Race::FinishLineBehaviour>(screen->gameObject(), prefabFinishLine_, false);
        if (Race::FinishLineBehaviour* finish = finishLine_.get()) {
            Engine::Vector3 position;
            Engine::Quaternion rotation;
            float direction = 0.0f;
            // The finish is stored in percent and the spline takes a fraction: 95 becomes 0.95.
            // The zero offset puts the line on the centre of the road.
            circuit->EvaluateSplineNormalized(circuit->SplineFinishPercentage() / 100.0f, 0.0f, 0.0f,
                                              gp.SafeYFromGround, position, rotation, direction);
            finish->transform()->SetPositionAndRotation(position, rotation);
        }
    } else if (raceMode == RaceMode::Replay) {
        BeginReplay();
    }

    // Reached in both modes; a replay uses the camera kept from the race.
    if (Race::RaceCameraBehaviour* camera = camera_.get())
        TessaroPlatform::Rendering::Components::Flare::SetMainCamera(camera->Camera());
    // The race HUD's touch panel is the user's input, and its canvas is drawn by the circuit's camera.
    if (auto* hud = Screens::GameHUDScreenController::ScreenController()) {
        // EndRace takes this handler off again.
        hud->OnTouchPanelEvent.AddOnce(this, &RaceManager::OnTouchPanelEvent);
        Screens::GameHUDScreenView* view = hud->HUDView();
        if (view != nullptr && view->Canvas() != nullptr && camera_)
            view->Canvas()->SetWorldCamera(camera_->Camera());
    }
    // Raised last, so handlers find the players, the camera and the HUD link in place.
    OnBeginRace.Raise();
}

// Builds the user as player 0 and, if the race has an opponent car, the opponent as player 1. It
// is all or nothing: if either fails, the AIs are ended and the list is emptied, so no half-built
// player remains.
bool RaceManager::BuildPlayers(Race::CircuitBehaviour& circuit) {
    const int count = currentRace_->OpponentCar ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        if (!BuildPlayer(i, circuit)) {
            EndAIs();
            players_.clear();
            return false;
        }
    }
    return true;
}

// Builds one player in dependent steps: state, car, cursor and effects, start position, pattern,
// camera. A false return can leave a partly filled entry in players_, which BuildPlayers clears.
bool RaceManager::BuildPlayer(int i, Race::CircuitBehaviour& circuit) {
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    Engine::GameObject* root = circuitScreen_->gameObject();
    auto player = std::make_shared<PlayerState>();
    // Added to the list before it is filled, because CreatePattern looks the player up by index.
    players_.push_back(player);
    player->Result = PlayerState::NewResult(-1.0f);
    // Only the opponent gets an AI. The touch handler added here is removed by EndAIs.
    if (i > 0) {
        player->AI = std::make_shared<AI::CarAI>(i, currentRace_->OpponentCarAIParameters,
                                                 currentRace_->Race->Difficulty);
        player->AI->OnTouch.Add(this, &RaceManager::OnTouchAIEvent);
    }
    player->IsUser = i == 0;
    player->RaceState = RaceState::Intro;
    player->NextTurnIndex = 0;
    player->CurrentTurn.reset();

    std::shared_ptr<Documents::CarInstance> userCar = i == 0 ? UserCarInstance() : nullptr;
    const std::string classId =
        i > 0 ? currentRace_->OpponentCar->ClassId : (userCar ? userCar->CarClassId : "");
    // The id comes from the sheets or the saved record: only a plain name may become a resource path.
    if (!Engine::IsSafeName(classId)) {
        Engine::Log::Error("RaceManager: no car of class \"" + classId + "\" can race");
        return false;
    }
    Race::CarBehaviour* car = MakeWith<Race::CarBehaviour>(root, kCarsPrefix + classId, true);
    if (car == nullptr) return false;
    player->Car = car;
    // The opponent races with its car's plain values, the user with the upgrades bought so far.
    player->GameValues = i > 0 ? currentRace_->OpponentCar->GetCarGameValuesWithNoUpgrades()
                               : userCar->GetCarGameValuesWithCurrentUpgrades();
    player->InputGodMode = false;
    player->InputGasPedal = false;
    player->InputBrakePedal = false;
    player->InputTouch = false;
    player->InputTouchDown = false;
    player->AllowBrakeLightChange = true;
    // A step of 0.02 s makes room for about 15,000 samples. The test avoids dividing by a step of
    // zero; the samples then simply grow as needed.
    if (fixedTimeStep_ > 0.0f)
        player->ReplaySamples.reserve(static_cast<std::size_t>(kReservedReplaySeconds / fixedTimeStep_));
    car->EnableSkidVisualFX(circuitScreen_.get(), prefabSkidParticles_, prefabSkidMark_,
                            gp.SkidAngleThreshold);

    Race::PatternCursorBehaviour* cursor =
        MakeWith<Race::PatternCursorBehaviour>(root, kCursorTemplate, false);
    if (cursor == nullptr) return false;
    player->PatternCursor = cursor;
    cursor->SetPlayerIndex(i);
    cursor->gameObject()->SetActive(true);
    cursor->transform()->SetParent(car->transform(), true);
    // Set after the parent, so the position is measured from the car and the cursor rides with it.
    cursor->transform()->SetLocalPosition(Engine::Vector3(0.0f, kCursorHeight, 0.0f));
    cursor->SetDriftParticlesEnabled(false);
    cursor->SetThickness(Blend(*player, Documents::GlobalParameters::TuningPair::PatternCursorThickness));

    Race::CarFXBehaviour* effects = MakeWith<Race::CarFXBehaviour>(root, kCarFXTemplate, false);
    if (effects == nullptr) return false;
    player->CarFX = effects;
    effects->SetPlayerIndex(i);
    effects->gameObject()->SetActive(true);
    // The effects hang from the drift pivot and so turn with the body's drift, while the cursor
    // hangs from the car itself.
    effects->transform()->SetParent(car->DriftPivot(), true);
    effects->transform()->SetLocalPosition(Engine::Vector3::zero());

    car->SetBrakeLightsEnabled(false);
    car->SetSkidVisualFXEnabled(false);
    car->SetPatternLaneNitroParticlesEnabled(false);
    car->SetPatternLaneUberNitroParticlesEnabled(false);
    // The user drives 3 m to one side of the centre line (-3) and the opponent 3 m to the other (6
    // - 3 = 3). PlaceAtStart and CreatePattern read this, so it must be set before them.
    player->OffsetX = 6.0f * static_cast<float>(i) - 3.0f;
    PlaceAtStart(*player, i, circuit);
    // A null pattern does not fail the build; Retry tests for one before restoring it.
    player->Pattern =
        CreatePattern("Circuit Pattern player " + std::to_string(i), i, currentRace_->Race->Pattern);
    // Follows PlaceAtStart, since the camera takes its place from the track position and its
    // rotation from the car.
    if (i == 0) StartCamera(*player, circuit);
    NotifyRaceStateChange(i);
    return true;
}

// Puts a car at the start line with the race's opening speed and no boosts. BuildPlayer and Retry
// share it, so a retried race starts from the same spot and speed as a new one.
void RaceManager::PlaceAtStart(PlayerState& player, int /*index*/, Race::CircuitBehaviour& circuit) {
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    const float length = circuit.Length();
    // A start at 5 percent of a 2000 m circuit is track position 100. It is set even when the
    // player has no car.
    player.TrackPos = length * (circuit.SplineStartPercentage() / 100.0f);
    Race::CarBehaviour* car = player.Car.get();
    if (car == nullptr) return;
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    float direction = 0.0f;
    circuit.EvaluateSplineNormalized(player.TrackPos / length, 0.0f, player.OffsetX, gp.SafeYFromGround,
                                     position, rotation, direction);
    // The pose is set directly rather than through MoveTo, as the car has covered no distance.
    car->transform()->SetPositionAndRotation(position, rotation);
    car->SetSpeedKmh(currentRace_ && currentRace_->Race ? currentRace_->Race->InitSpeed : 0.0f);
    // Boosts left from an earlier run must not carry over into the new start.
    car->SetBoostDriftKmh(0.0f);
    car->SetBoostUberNitroKmh(0.0f);
}

// Places the view ahead of the user's car and picks the opening camera move. It needs a car
// already placed by PlaceAtStart.
void RaceManager::StartCamera(PlayerState& user, Race::CircuitBehaviour& circuit) {
    Race::RaceCameraBehaviour* camera = camera_.get();
    Race::CarBehaviour* car = user.Car.get();
    if (camera == nullptr || car == nullptr) return;
    // The view is the transform of the camera itself when there is one, otherwise that of the
    // behaviour's own object.
    Engine::Transform* view = camera->Camera() ? camera->Camera()->transform() : camera->transform();
    // On a 2000 m circuit with the car at 100 m the view stands at 112 / 2000 = 0.056 of the
    // spline.
    view->SetPosition(circuit.EvaluateSplineNormalized((user.TrackPos + kCameraStartAhead) / circuit.Length(),
                                                       0.0f, kCameraStartUp));
    view->SetRotation(car->transform()->rotation());
    // With an opponent the race opens with the camera passing by the car; alone, the camera goes
    // straight to its place behind it.
    if (currentRace_ && currentRace_->OpponentCar)
        camera->StartCarPassBy(car, car->transform()->forward(), kPassBySpeed);
    else
        camera->LinkToCarBehind(car, false);
}

// Rewinds the playback clock, index and finish flag, and readies the cars. It builds nothing and
// relies on the samples, cars and circuit already held.
void RaceManager::BeginReplay() {
    playBackCurrentSample_ = 0;
    timerReplay_ = 0.0f;
    playBackFinished_ = false;
    Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
    for (std::size_t i = 0; i < players_.size(); ++i) {
        PlayerState& player = *players_[i];
        // Clearing the state lets Playback report the opponent's finish again; a state still at
        // Finished would make it skip the report.
        player.RaceState = RaceState::None;
        if (Race::CarBehaviour* car = player.Car.get()) {
            car->SetBrakeLightsEnabled(false);
            car->SetSkidVisualFXEnabled(false);
        }
        // Only the track position goes back here; the cars themselves are placed by the first
        // Playback step that finds a sample.
        if (circuit != nullptr)
            player.TrackPos = circuit->Length() * circuit->SplineStartPercentage() / 100.0f;
        // The rest of the loop sets up the view, which follows the user's car alone.
        if (i != 0) continue;
        Race::RaceCameraBehaviour* camera = camera_.get();
        Race::CarBehaviour* car = player.Car.get();
        if (camera == nullptr || car == nullptr || car->Camera01() == nullptr) continue;
        Engine::Transform* view = camera->Camera() ? camera->Camera()->transform() : camera->transform();
        view->SetPositionAndRotation(car->Camera01()->position(), car->Camera01()->rotation());
    }
}

// Makes the lane for one player at that player's side offset. It returns null when the player, the
// screen or the circuit is missing, or when the template cannot be made, so callers must allow for
// null.
Race::PatternBehaviour* RaceManager::CreatePattern(const std::string& name, int playerIndex,
                                                   const std::string& patternData) {
    const PlayerState* player = Player(playerIndex);
    TessaroPlatform::UI::ScreenController* screen = circuitScreen_.get();
    Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
    if (player == nullptr || screen == nullptr || circuit == nullptr) return nullptr;
    Race::PatternBehaviour* pattern =
        MakeWith<Race::PatternBehaviour>(screen->gameObject(), kPatternTemplate, true);
    if (pattern == nullptr) return nullptr;
    pattern->gameObject()->SetName(name);
    const Documents::GlobalParameters& gp = Managers::DocumentManager::GlobalParameters();
    // Only the user's pattern gets the lane lock template. The offset is the one the car drives
    // at, so lane and car line up.
    pattern->CreatePattern(screen, circuit, patternData, kNitroTokenTemplate,
                           playerIndex == 0 ? kDriftLaneLockTemplate : "", gp.PatternHeightOverRoad,
                           gp.PatternLaneWidth, player->OffsetX, gp.PatternVertexSpacing,
                           gp.PatternBlockLength, Engine::Color32(255, 255, 255, 255));
    return pattern;
}

// Starts the same race again with the cars, cursors, effects and patterns already made, where
// BeginRace would build new ones. Times and flags go first, then each player's state, then the
// placing at the start.
void RaceManager::Retry() {
    if (auto* tweens = TessaroPlatform::UI::TweenManager::Instance()) tweens->StopAll();
    StopRaceSounds();
    RestoreTime();
    // Time is back to normal already; a pulse's pending restore could only undo a later change.
    CancelInvoke(kSwitchToNormalTime);
    timerIntro_ = 0.0f;
    timerRace_ = 0.0f;
    timerReplay_ = 0.0f;
    paused_ = false;
    raceFinished_ = false;
    cameraFinish_ = false;
    cameraSloMo_ = false;
    recordingStarted_ = true;
    Race::CircuitBehaviour* circuit = circuitBehaviour_.get();
    for (std::size_t i = 0; i < players_.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::shared_ptr<PlayerState> player = players_[i];
        // The existing pattern is restored rather than made again.
        if (Race::PatternBehaviour* pattern = player->Pattern.get()) pattern->Restore();
        player->RaceState = RaceState::Intro;
        player->DriftDirection = 0.0f;
        // A negative timer lets the first bend sense be adopted at once instead of after the hold
        // time.
        player->DriftSideTimer = -1.0f;
        player->DriftForceTilt = 0.0f;
        player->DriftForceRoll = 0.0f;
        player->InputGasPedal = false;
        player->InputBrakePedal = false;
        player->InputGodMode = false;
        player->InputTouch = false;
        player->InputTouchDown = false;
        player->DriftEventsResult = Race::DriftEventsResult();
        player->NextTurnIndex = 0;
        player->CurrentTurn.reset();
        player->NitroAmount = 0.0f;
        player->UberNitroAmount = 0.0f;
        player->CurrentCombo = 0;
        player->UberMode = false;
        player->Result = PlayerState::NewResult(0.0f);
        // Comes before PlaceAtStart, so that the start pose and opening speed set there are the
        // last word.
        if (Race::CarBehaviour* car = player->Car.get()) car->Reset();
        if (Race::PatternCursorBehaviour* cursor = player->PatternCursor.get()) {
            cursor->Reset();
            // The finish camera take hid the cursors; the retried race needs them again.
            cursor->gameObject()->SetActive(true);
        }
        // Without a circuit the state is still reset, but the cars and the camera stay where they
        // are.
        if (circuit != nullptr) {
            PlaceAtStart(*player, index, *circuit);
            if (index == 0) StartCamera(*player, *circuit);
        }
        // Sent once this player is reset and placed, so listeners see the Intro state together
        // with the start position.
        NotifyRaceStateChange(index);
    }
    OnBeginRace.Raise();
}

// Stops the race and gives back what it changed outside itself: the HUD handler, tweens, time,
// sounds and the banner.
void RaceManager::EndRace() {
    if (auto* hud = Screens::GameHUDScreenController::ScreenController())
        hud->OnTouchPanelEvent.Remove(this, &RaceManager::OnTouchPanelEvent);
    if (auto* tweens = TessaroPlatform::UI::TweenManager::Instance()) tweens->StopAll();
    raceMode_ = RaceMode::None;
    paused_ = false;
    // Without a circuit UpdateRaceFixed stops at once. BeginReplay does not look the circuit up
    // again, so a replay has to begin before this point.
    circuitBehaviour_.reset();
    RestoreTime();
    CancelInvoke(kSwitchToNormalTime);
    // The race is over: its opponent answers nothing more (the players and results stay).
    EndAIs();
    StopRaceSounds();
    if (auto* ads = Services::AdsManagerTMX::Instance()) {
        ads->ShowInterstitial(Services::AdPlacements::kEndRace);
        // Takes down the banner that BeginRace put up.
        ads->HideBanner();
    }
}

// Stops the drift, motor, nitro and skid sounds, so that none runs on into a retried race or after
// the end. Without an audio manager there is nothing to do.
void RaceManager::StopRaceSounds() {
    auto* audio = TessaroPlatform::Audio::AudioManager::Instance();
    if (audio == nullptr) return;
    audio->StopAudio(Sounds::AudioDriftLoop());
    audio->StopAudio(Sounds::AudioLoopMotor());
    audio->StopAudio(Sounds::AudioUberNitroLoop());
    audio->StopAudio(Sounds::AudioSkidLoop());
}

// Detaches and ends each opponent's AI but keeps the pointer. The same AI can come through here
// twice, because EndRace keeps the players and the next BeginRace calls this again before clearing
// them.
void RaceManager::EndAIs() {
    for (const std::shared_ptr<PlayerState>& player : players_) {
        if (player->AI) {
            player->AI->OnTouch.Remove(this, &RaceManager::OnTouchAIEvent);
            player->AI->End();
        }
    }
}

}  // namespace Game
