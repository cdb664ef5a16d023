#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "framework/core/Singleton.h"
#include "game/data/GlobalParameters.h"
#include "game/data/Race.h"
#include "game/race/PlayerReplaySample.h"
#include "game/race/PlayerState.h"
#include "game/race/RaceContext.h"

namespace Engine {
class GameObject;
class Material;
class Transform;
}  // namespace Engine

namespace TessaroPlatform::Rendering::Components {
class Flare;
}

namespace TessaroPlatform::UI {
class ScreenController;
}

namespace Game::Documents {
struct CarInstance;
struct TournamentRace;
}  // namespace Game::Documents

namespace Game::Race {
class CarBehaviour;
class CircuitBehaviour;
class FinishLineBehaviour;
class NitroTokenBehaviour;
class PatternBehaviour;
class RaceCameraBehaviour;
}  // namespace Game::Race

namespace Game {

// The race: the race being run, its players and their state, and the race events that the race screens,
// the car effects, the pattern cursor, the opponent AI and the tutorial follow. A scene singleton of the
// boot scene. Player 0 is always the user; player 1, present only when the race has an opponent car, is
// driven by the opponent AI.
//
// The circuit screen drives it: every fixed step UpdateRaceFixed (the cars' motion) and then UpdateRace (the
// state machine, pedals, finish and touch judgement) with the fixed step, and UpdateRace(0) on frames whose
// time stands still, so that touches are still judged. All race arithmetic is in 32-bit float. Every event
// is raised over a snapshot of its handlers, only when it has any; the race's own state changes never depend
// on whether anyone listens. Handlers run inside the step that raises them and may change the race (the
// tutorial changes time and lanes from them, and may end the race): the step goes on with what is left.
class RaceManager : public TessaroPlatform::DesignPatterns::Singleton<RaceManager>, public Race::RaceContext {
  public:
    enum class RaceMode { None = 0, Race = 1, Replay = 2 };
    using RaceState = Race::RaceState;
    enum class BarUIType { Overlap = 0, NitroIcon = 1 };
    using PlayerState = Race::PlayerState;
    using PlayerReplaySample = Race::PlayerReplaySample;

    // The time scale of every slow motion: the user's uber-nitro pulse and the finish.
    static constexpr float SlomoTimeScale = 0.1f;
    // The uber-nitro pulse lasts this many seconds of game time; "SwitchToNormalTime" ends it.
    static constexpr float kUberPulseSeconds = 0.15f;
    static constexpr const char* kSwitchToNormalTime = "SwitchToNormalTime";
    // Resource paths of the race's own templates.
    static constexpr const char* kCarsPrefix = "Cars/";
    static constexpr const char* kCursorTemplate = "Pattern/Cursor";
    static constexpr const char* kCarFXTemplate = "Particles/CarFX";
    static constexpr const char* kPatternTemplate = "Pattern/Pattern";
    static constexpr const char* kNitroTokenTemplate = "Pattern/NitroToken";
    static constexpr const char* kDriftLaneLockTemplate = "Pattern/DriftLaneLock";

    // The events not shared with the scene behaviours (those are RaceContext's).
    // (playerIndex, isUser, newState): on entering Intro at BeginRace and Retry, at every transition, on
    // entering Finished.
    Engine::Event<int, bool, RaceState> OnStateChange;
    // (playerIndex, isUser, isStart, isContinue, isFinish): the drift angle crossed SkidAngleThreshold
    // upwards, stays above it, or fell below it; also a finish at turn exits and in the Finished state.
    Engine::Event<int, bool, bool, bool, bool> OnSkid;
    // The finish slow motion begins; the finish camera take begins.
    Engine::Event<> OnEnterFinishSlomo;
    Engine::Event<> OnBeginFinishCameraTakes;

    // --- Settings written by the menus, the race screens and the tutorial. ---
    const std::shared_ptr<Documents::TournamentRace>& CurrentRace() const { return currentRace_; }
    void SetCurrentRace(std::shared_ptr<Documents::TournamentRace> race) { currentRace_ = std::move(race); }
    // When on, every press counts as a hit for every player.
    bool GodRace() const { return godRace_; }
    void SetGodRace(bool value) { godRace_ = value; }
    // When on, a failed press costs nothing (it is still counted).
    bool IgnoreFails() const { return ignoreFails_; }
    void SetIgnoreFails(bool value) { ignoreFails_ = value; }
    // The pause menu's flag: while set, UpdateRace and UpdateRaceFixed do nothing.
    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    void PauseRace(bool pause) { paused_ = pause; }
    // The user's car for the race. Read before any was written, it takes the user's selected car, and keeps
    // it from then on.
    std::shared_ptr<Documents::CarInstance> UserCarInstance();
    void SetUserCarInstance(std::shared_ptr<Documents::CarInstance> car) {
        userCarInstance_ = std::move(car);
    }
    // The loaded circuit screen: the scene root under which a race's objects are made, and where its circuit
    // is looked for. The circuit screen sets it before it begins a race.
    TessaroPlatform::UI::ScreenController* CircuitScreen() const;
    void SetCircuitScreen(TessaroPlatform::UI::ScreenController* screen);

    // Settings of the boot scene.
    const std::shared_ptr<Engine::Material>& LensDirtMaterial() const { return lensDirtMaterial_; }
    void SetLensDirtMaterial(std::shared_ptr<Engine::Material> material) {
        lensDirtMaterial_ = std::move(material);
    }
    // The layers the judgement's rays test: the pattern lanes' and tokens'.
    std::uint32_t LayerMaskPattern() const { return layerMaskPattern_; }
    void SetLayerMaskPattern(std::uint32_t mask) { layerMaskPattern_ = mask; }
    const std::string& PrefabFinishLine() const { return prefabFinishLine_; }
    void SetPrefabFinishLine(std::string path) { prefabFinishLine_ = std::move(path); }
    const std::string& PrefabSkidParticles() const { return prefabSkidParticles_; }
    void SetPrefabSkidParticles(std::string path) { prefabSkidParticles_ = std::move(path); }
    const std::string& PrefabSkidMark() const { return prefabSkidMark_; }
    void SetPrefabSkidMark(std::string path) { prefabSkidMark_ = std::move(path); }

    // The Space key makes every press of the user a hit only where this is allowed (the --cheats option) and
    // only in debug builds; GodRace is the setting that tests and tools use.
    static bool CheatsEnabled() { return cheatsEnabled_; }
    static void SetCheatsEnabled(bool enabled) { cheatsEnabled_ = enabled; }

    // --- Read-outs (of player 0 unless said otherwise; defaults while there is no such player). ---
    RaceMode Mode() const { return raceMode_; }
    BarUIType BarType() const { return BarUIType::NitroIcon; }
    int UserPlayerIndex() const { return 0; }
    int PlayerCount() const { return static_cast<int>(players_.size()); }
    // The players, index 0 the user; kept after EndRace until the next BeginRace.
    PlayerState* Player(int playerIndex) const;
    RaceState UserRaceState() const;
    RaceState OpponentRaceState() const;
    bool UserIsRacing() const { return !players_.empty() && IsPlayerRacing(0); }
    bool IsPlayerRacing(int playerIndex) const;
    // The finish time once finished, else the race clock.
    float UserProgressSeconds() const;
    // 0 at the start line, 100 at the finish (and from then on). Without a circuit (after EndRace), the last
    // value read, or 0.
    float UserProgressPercentage() const;
    float OpponentProgressPercentage() const;
    float UserSpeedKmh() const;
    float UserDriftAngle() const override;
    // The cursor's floating words are the in-race text effects' to show: the text effects install the maker,
    // which gets the circuit screen's object as its scene root. Without one, no word is shown.
    using CursorTextEffectMaker = std::function<void(
        Engine::GameObject* sceneRoot, Engine::Transform* position, const std::string& text, bool alignRight,
        float startDelay, const Engine::Color& color)>;
    void SetCursorTextEffectMaker(CursorTextEffectMaker maker) { cursorTextEffectMaker_ = std::move(maker); }
    void CreateCursorTextEffect(Engine::Transform* position, const std::string& text, bool alignRight,
                                float startDelay, const Engine::Color& color) override;
    // Metres the user leads the opponent by; 0 without an opponent.
    float UserDistanceToAI() const;
    Race::CarBehaviour* UserCarBehaviour() const;
    Race::PatternBehaviour* UserPattern() const;
    // Switches the user's lane: the current one's object is deactivated, the new one's activated, and the
    // user's token and drift-zone indexes are forgotten (they belonged to the old lane).
    void SetUserPattern(Race::PatternBehaviour* pattern);
    int UserCombo() const;
    float UserNitroAmount() const;
    float UserUberNitroAmount() const;
    bool UserInUberMode() const;
    const Documents::RaceResult* UserResult() const;
    const Documents::RaceResult* OpponentResult() const;
    Race::RaceCameraBehaviour* RaceCamera() const;
    Race::CircuitBehaviour* Circuit() const;
    Race::FinishLineBehaviour* FinishLine() const;
    // The engine's fixed step as found at the race manager's first frame; time restores go back to it.
    float FixedTimeStep() const { return fixedTimeStep_; }
    float TimerIntro() const { return timerIntro_; }
    float TimerRace() const { return timerRace_; }
    float TimerReplay() const { return timerReplay_; }
    bool RaceFinished() const { return raceFinished_; }
    bool CameraFinish() const { return cameraFinish_; }
    bool CameraSloMo() const { return cameraSloMo_; }
    // Replay playback: the index of player 0's sample being played, and whether its finish was reached.
    int PlayBackCurrentSample() const { return playBackCurrentSample_; }
    bool PlayBackFinished() const { return playBackFinished_; }
    int TotalRaceFrames() const { return totalRaceFrames_; }
    float TotalRaceFramesTime() const { return totalRaceFramesTime_; }

    // Flares whose positions and alphas feed the lens-dirt material (a new empty list at each BeginRace).
    void AddCarFlare(TessaroPlatform::Rendering::Components::Flare* flare);

    // --- Touch inputs. ---
    // The race HUD's touch panel: a touch of player 0.
    void OnTouchPanelEvent(bool down);
    // The opponent AI's touches.
    void OnTouchAIEvent(int playerIndex, bool down, bool forceFail);
    bool AnyKey(int playerIndex) const;
    bool AnyKeyDown(int playerIndex) const;

    // --- Operations. ---
    // Builds the race on the circuit screen (players, cars, cursors, effects, lanes, finish line, camera
    // start) and starts it; in Replay mode, puts the existing cars back for playback.
    void BeginRace(RaceMode raceMode);
    // The same race back at its start in place, nothing reloaded.
    void Retry();
    // Stops the race; time, sound and ads restored. Safe to call more than once.
    void EndRace();
    // A new pattern lane for the player, named `name`, built from `patternData` (the user's gets lane locks).
    Race::PatternBehaviour* CreatePattern(const std::string& name, int playerIndex,
                                          const std::string& patternData);

    // One race step: the state machine, the automatic pedals, the finish and the touch judgement.
    void UpdateRace(float incSeconds);
    void UpdatePedalsInput(int playerIndex);
    void UpdateRaceCommon(int playerIndex, float incSeconds);
    // One fixed step of motion: speed, advance, pose, drift model, replay samples, camera.
    void UpdateRaceFixed(float incSeconds);
    // The touch judgement of one player, with combos, nitro and uber nitro.
    void UpdatePatternEvents(int playerIndex, float incSeconds);
    void PlayerPressFailed(int playerIndex);
    // Time scale 1 and the fixed step back to FixedTimeStep (the end of the uber-nitro pulse).
    void SwitchToNormalTime();
    void CheckFinishLine(int playerIndex);
    // The camera looks at the user's car from 20 m ahead, 8 m off to the driver's right, 3 m up.
    void SwitchToFinishCam();
    void NotifyRaceStateChange(int playerIndex);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnSingletonDestroy() override;

  private:
    // The car tuning of a player, blended from its stats at the moment of use.
    float Blend(const PlayerState& player, Documents::GlobalParameters::TuningPair pair) const;
    // pct / 100 x the turn's speed: the speed limit of a turn for the player.
    float TurnSpeedLimit(const PlayerState& player, float referenceSpeedKmh) const;
    // The braking distance to a turn of that reference speed, metres; never negative, 0 when not finite.
    float BrakingDistance(const PlayerState& player, float referenceSpeedKmh) const;

    bool BuildPlayers(Race::CircuitBehaviour& circuit);
    bool BuildPlayer(int index, Race::CircuitBehaviour& circuit);
    // TrackPos, pose, speeds of a player at the start line; the camera start for player 0.
    void PlaceAtStart(PlayerState& player, int index, Race::CircuitBehaviour& circuit);
    void StartCamera(PlayerState& user, Race::CircuitBehaviour& circuit);
    void BeginReplay();
    void RestoreTime();
    void StopRaceSounds();
    void EndAIs();

    void StepState(int playerIndex, float incSeconds);
    void ExitTurn(PlayerState& player, Race::CircuitBehaviour& circuit);
    void SkidFinishCheck(int playerIndex, float a0);
    void SetState(int playerIndex, RaceState state);
    void FinishCameraTake(Race::CircuitBehaviour& circuit);
    void FinishSlowMotion(Race::CircuitBehaviour& circuit);

    void MovePlayer(int playerIndex, float dt, Race::CircuitBehaviour& circuit);
    void DriftModel(PlayerState& player, int playerIndex, float m, float side, const Engine::Vector3& front);
    void Playback(float dt);

    void Judge(int playerIndex, float dt);
    void JudgeGap(const std::shared_ptr<PlayerState>& player, int playerIndex);
    void JudgeHit(const std::shared_ptr<PlayerState>& player, int playerIndex,
                  Race::NitroTokenBehaviour* token, float dt);
    void CatchToken(const std::shared_ptr<PlayerState>& player, int playerIndex,
                    Race::NitroTokenBehaviour& token);
    void EnterUberMode(const std::shared_ptr<PlayerState>& player, int playerIndex);
    void ExitUberMode(const std::shared_ptr<PlayerState>& player, int playerIndex);
    void DrainUberNitro(const std::shared_ptr<PlayerState>& player, int playerIndex, float dt);
    void RaiseTokenFinish(const PlayerState& player, int playerIndex);
    void RaiseDrift(const PlayerState& player, int playerIndex, bool isStart, bool isContinue, bool isFinish);
    bool GodKeyHeld() const;

    float ProgressPercentage(int playerIndex, float& last) const;
    void FeedLensDirt();

    static inline bool cheatsEnabled_ = false;

    std::shared_ptr<Documents::TournamentRace> currentRace_;
    bool godRace_ = false;
    std::shared_ptr<Engine::Material> lensDirtMaterial_;
    CursorTextEffectMaker cursorTextEffectMaker_;
    std::uint32_t layerMaskPattern_ = 0;
    std::string prefabFinishLine_;
    std::string prefabSkidParticles_;
    std::string prefabSkidMark_;
    Engine::Ref<TessaroPlatform::UI::ScreenController> circuitScreen_;
    float fixedTimeStep_ = 0.0f;
    RaceMode raceMode_ = RaceMode::None;
    bool paused_ = false;
    Engine::Ref<Race::CircuitBehaviour> circuitBehaviour_;
    // Shared so that a step holding a player keeps it while a handler begins a new race.
    std::vector<std::shared_ptr<PlayerState>> players_;
    Engine::Ref<Race::RaceCameraBehaviour> camera_;
    std::vector<Engine::Ref<TessaroPlatform::Rendering::Components::Flare>> carFlares_;
    Engine::Ref<Race::FinishLineBehaviour> finishLine_;
    float timerIntro_ = 0.0f;
    float timerRace_ = 0.0f;
    float timerReplay_ = 0.0f;
    bool raceFinished_ = false;
    bool cameraFinish_ = false;
    bool cameraSloMo_ = false;
    bool recordingStarted_ = false;
    int playBackCurrentSample_ = 0;
    bool playBackFinished_ = false;
    int totalRaceFrames_ = 0;
    float totalRaceFramesTime_ = 0.0f;
    std::shared_ptr<Documents::CarInstance> userCarInstance_;
    bool ignoreFails_ = false;
    mutable float lastUserProgress_ = 0.0f;
    mutable float lastOpponentProgress_ = 0.0f;
};

}  // namespace Game
