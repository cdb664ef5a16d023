/*
 * Connects the race to its heads-up display: race events become view changes, sounds and floating
 * texts, and touches and menu clicks become calls on the race. The race subscriptions last from
 * activation to deactivation, while the control handlers follow OnControlsActivate; destruction
 * drops both. Update reads the continuous values each frame, and two flags set by the events
 * decide whether the uber nitro bar and the distance to the AI are refreshed. Pause, Resume, Retry
 * and Exit change the time scale and the audio manager's pause, which reach beyond this screen, so
 * each way out of the pause has to restore them.
 */
#include "game/screens/GameHUDScreenController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/ScreenManager.h"
#include "game/data/GlobalConstants.h"
#include "game/data/TournamentRace.h"
#include "game/data/User.h"
#include "game/race/InGameTextEffect.h"
#include "game/race/RaceManager.h"
#include "game/race/Sounds.h"
#include "game/screens/GameCircuitScreenController.h"
#include "game/screens/GameHUDScreenView.h"
#include "game/screens/RaceScreenRoutes.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/UserManager.h"

namespace Game::Screens {

namespace {

using Race::InGameTextEffect;
using TessaroPlatform::Audio::AudioControllerPtr;
using TessaroPlatform::Audio::AudioManager;
using TessaroPlatform::UI::ControlInput;
using TessaroPlatform::UI::IControlInput;
using TutorialStep = Documents::User::TutorialStep;

// Plays at full volume, and does nothing for a sound that is still null or without an audio
// manager, so the event handlers need no checks of their own. The last argument is a delay, not a
// volume.
void Play(const AudioControllerPtr& sound, bool loop, float delay = 0.0f) {
    if (AudioManager* audio = AudioManager::Instance(); audio != nullptr && sound)
        audio->PlayAudio(sound, loop, 1.0f, delay);
}

// A sound without a controller or without an audio source counts as not playing.
bool IsPlaying(const AudioControllerPtr& sound) {
    const Engine::AudioSource* source = sound ? sound->AudioSource() : nullptr;
    return source != nullptr && source->isPlaying();
}

void StopIfPlaying(const AudioControllerPtr& sound) {
    if (AudioManager* audio = AudioManager::Instance(); audio != nullptr && IsPlaying(sound))
        audio->StopAudio(sound);
}

void SetAudioPaused(bool paused) {
    if (AudioManager* audio = AudioManager::Instance()) audio->SetPaused(paused);
}

// The music the circuit screen plays: the race music.
AudioControllerPtr RaceMusic() {
    const GameCircuitScreenController* circuit = GameCircuitScreenController::ScreenController();
    const AudioManager* audio = AudioManager::Instance();
    // Null means there is no music to act on, and callers then skip the music but carry on with
    // the rest. The path comes from the loaded circuit screen, so this works only while that
    // screen exists.
    if (circuit == nullptr || audio == nullptr || circuit->AudioName().empty()) return nullptr;
    return audio->GetMusic(circuit->AudioName());
}

// With no current race the cost is 0, which any fuel balance of 0 or more covers.
int RaceFuelCost() {
    const RaceManager* race = RaceManager::Instance();
    return race && race->CurrentRace() ? race->CurrentRace()->FuelCost : 0;
}

}  // namespace

GameHUDScreenController* GameHUDScreenController::ScreenController() {
    auto* screens = TessaroPlatform::UI::ScreenManager::Instance();
    return screens ? screens->GetScreen<GameHUDScreenController>() : nullptr;
}

// True for the INGAME1 step alone. OnScreenActivate also has a wider test, any step other than
// NONE, and the two must not be swapped.
bool GameHUDScreenController::InFirstTutorial() {
    const auto* users = Managers::UserManager::Instance();
    return users != nullptr && users->CurrentTutorial() == TutorialStep::INGAME1;
}

// --- Screen hooks ---

void GameHUDScreenController::OnScreenLoaded() {
    TessaroPlatform::UI::ScreenController::OnScreenLoaded();
    gameHUDScreenView_ = dynamic_cast<GameHUDScreenView*>(View());
}

void GameHUDScreenController::OnScreenActivate() {
    TessaroPlatform::UI::ScreenController::OnScreenActivate();
    GameHUDScreenView* view = gameHUDScreenView_.get();
    if (view != nullptr) view->Reset();
    AttachRace();
    // The flags outlive a race in this object, so they are cleared here; a leftover true would
    // make Update refresh the uber nitro bar or the AI distance before the new race has asked for
    // it.
    userIsInUberNitro_ = false;
    updateAIDistance_ = false;
    if (view == nullptr) return;
    const auto* users = Managers::UserManager::Instance();
    const bool tutorial = users != nullptr && users->CurrentTutorial() != TutorialStep::NONE;
    // The two tutorial tests give three cases: at INGAME1 both the pause button and the progress
    // bars are off, at any other tutorial step only the pause button is off, and at NONE both are
    // on.
    if (ControlInput* pause = view->ButtonPause()) pause->gameObject()->SetActive(!tutorial);
    view->ActivateProgressBars(!InFirstTutorial());
}

void GameHUDScreenController::OnScreenDeactivate() {
    TessaroPlatform::UI::ScreenController::OnScreenDeactivate();
    DetachRace();
}

void GameHUDScreenController::OnDestroy() {
    DetachRace();
    DetachControls();
}

// Each subscription here needs its Remove in DetachRace. One left behind would let the race
// manager call a handler on a screen that is no longer shown, or no longer exists.
void GameHUDScreenController::AttachRace() {
    RaceManager* race = RaceManager::Instance();
    if (race == nullptr) return;
    race->OnComboChange.AddOnce(this, &GameHUDScreenController::OnComboChange);
    race->OnDrift.AddOnce(this, &GameHUDScreenController::OnDrift);
    race->OnSkid.AddOnce(this, &GameHUDScreenController::OnSkid);
    race->OnUberNitroStateChange.AddOnce(this, &GameHUDScreenController::OnUberNitroStateChange);
    race->OnStateChange.AddOnce(this, &GameHUDScreenController::OnRaceStateChange);
    race->OnEnterFinishSlomo.AddOnce(this, &GameHUDScreenController::OnEnterFinishSlomo);
    race->OnBeginFinishCameraTakes.AddOnce(this, &GameHUDScreenController::OnBeginFinishCameraTakes);
}

void GameHUDScreenController::DetachRace() {
    RaceManager* race = RaceManager::Instance();
    if (race == nullptr) return;
    race->OnComboChange.Remove(this, &GameHUDScreenController::OnComboChange);
    race->OnDrift.Remove(this, &GameHUDScreenController::OnDrift);
    race->OnSkid.Remove(this, &GameHUDScreenController::OnSkid);
    race->OnUberNitroStateChange.Remove(this, &GameHUDScreenController::OnUberNitroStateChange);
    race->OnStateChange.Remove(this, &GameHUDScreenController::OnRaceStateChange);
    race->OnEnterFinishSlomo.Remove(this, &GameHUDScreenController::OnEnterFinishSlomo);
    race->OnBeginFinishCameraTakes.Remove(this, &GameHUDScreenController::OnBeginFinishCameraTakes);
}

void GameHUDScreenController::OnControlsActivate(bool isEnable) {
    GameHUDScreenView* view = gameHUDScreenView_.get();
    if (view == nullptr) return;
    ControlInput* touch = view->TouchPanel();
    // The touch-down handler is taken off before either branch, because the enabling branch uses a
    // plain Add: enabling twice in a row still leaves it registered once, so one touch raises one
    // event.
    if (touch != nullptr) touch->OnInputDownEvent().Remove(this, &GameHUDScreenController::OnTouchPanelDown);
    if (!isEnable) {
        DetachControls();
        return;
    }
    if (touch != nullptr) {
        touch->OnInputDownEvent().Add(this, &GameHUDScreenController::OnTouchPanelDown);
        touch->OnInputUpEvent().AddOnce(this, &GameHUDScreenController::OnTouchPanelUp);
    }
    if (ControlInput* b = view->ButtonPause())
        b->OnInputClickEvent().AddOnce(this, &GameHUDScreenController::OnPauseClick);
    if (ControlInput* b = view->ButtonPauseResume())
        b->OnInputClickEvent().AddOnce(this, &GameHUDScreenController::OnPauseResumeClick);
    if (ControlInput* b = view->ButtonPauseRetry())
        b->OnInputClickEvent().AddOnce(this, &GameHUDScreenController::OnPauseRetryClick);
    if (ControlInput* b = view->ButtonPauseExit())
        b->OnInputClickEvent().AddOnce(this, &GameHUDScreenController::OnPauseExitClick);
}

// Reaches the controls through the view, so once the view has gone there is nothing to detach. It
// can run when nothing is attached, for instance on destruction after the controls were already
// disabled.
void GameHUDScreenController::DetachControls() {
    GameHUDScreenView* view = gameHUDScreenView_.get();
    if (view == nullptr) return;
    if (ControlInput* touch = view->TouchPanel()) {
        touch->OnInputDownEvent().Remove(this, &GameHUDScreenController::OnTouchPanelDown);
        touch->OnInputUpEvent().Remove(this, &GameHUDScreenController::OnTouchPanelUp);
    }
    if (ControlInput* b = view->ButtonPause())
        b->OnInputClickEvent().Remove(this, &GameHUDScreenController::OnPauseClick);
    if (ControlInput* b = view->ButtonPauseResume())
        b->OnInputClickEvent().Remove(this, &GameHUDScreenController::OnPauseResumeClick);
    if (ControlInput* b = view->ButtonPauseRetry())
        b->OnInputClickEvent().Remove(this, &GameHUDScreenController::OnPauseRetryClick);
    if (ControlInput* b = view->ButtonPauseExit())
        b->OnInputClickEvent().Remove(this, &GameHUDScreenController::OnPauseExitClick);
}

// --- Every frame ---

void GameHUDScreenController::Update() {
    GameHUDScreenView* view = gameHUDScreenView_.get();
    const RaceManager* race = RaceManager::Instance();
    // Without players there is no user to read the time, speed and nitro from, so the view keeps
    // what it last showed.
    if (view == nullptr || race == nullptr || race->PlayerCount() == 0) return;
    view->UpdateTimeAndSpeed(race->UserProgressSeconds(), race->UserSpeedKmh());
    // Matches the activation rule: the progress bars are off in the first tutorial and get no
    // values either.
    if (!InFirstTutorial())
        view->UpdateProgressBars(race->OpponentProgressPercentage(), race->UserProgressPercentage());
    if (userIsInUberNitro_) view->UpdateUberNitroState(race->UserUberNitroAmount());
    if (updateAIDistance_) view->CheckShowAIDistance(race->UserDistanceToAI());
}

// --- Touch panel and pause menu ---

void GameHUDScreenController::OnTouchPanelDown(IControlInput* /*control*/,
                                               Engine::PointerEventData& /*eventData*/) {
    // One event carries both edges of a touch: true here when the finger goes down, false from
    // OnTouchPanelUp when it lifts. A listener has to handle both to know whether the panel is
    // held.
    if (!OnTouchPanelEvent.Empty()) OnTouchPanelEvent.Raise(true);
}

void GameHUDScreenController::OnTouchPanelUp(IControlInput* /*control*/,
                                             Engine::PointerEventData& /*eventData*/) {
    if (!OnTouchPanelEvent.Empty()) OnTouchPanelEvent.Raise(false);
}

void GameHUDScreenController::OnPauseClick(IControlInput* /*control*/,
                                           Engine::PointerEventData& /*eventData*/) {
    Pause();
}

void GameHUDScreenController::OnPauseResumeClick(IControlInput* /*control*/,
                                                 Engine::PointerEventData& /*eventData*/) {
    Resume();
}

void GameHUDScreenController::OnPauseRetryClick(IControlInput* /*control*/,
                                                Engine::PointerEventData& /*eventData*/) {
    Retry();
}

void GameHUDScreenController::OnPauseExitClick(IControlInput* /*control*/,
                                               Engine::PointerEventData& /*eventData*/) {
    Exit();
}

void GameHUDScreenController::Pause() {
    // The scale is saved before it is set to 0, so that Resume can return to it: a pause during a
    // slow motion at 0.3 goes back to 0.3, not to 1. Pause must therefore be paired with Resume; a
    // second Pause in between would save the 0.
    timeScaleBeforePause_ = Engine::Time::timeScale();
    Engine::Time::SetTimeScale(0.0f);
    const int cost = RaceFuelCost();
    const auto* users = Managers::UserManager::Instance();
    // The view is told whether a retry is affordable, along with its price. A balance equal to the
    // cost is enough: 5 fuel covers a cost of 5, while 4 does not. Without a user manager the
    // answer is no.
    if (GameHUDScreenView* view = gameHUDScreenView_.get())
        view->Pause(users != nullptr && users->UserFuel() >= cost, cost);
    if (RaceManager* race = RaceManager::Instance()) race->SetPaused(true);
    SetAudioPaused(true);
}

// Undoes the steps of Pause, so anything added to one needs its counterpart in the other. Retry
// calls it too.
void GameHUDScreenController::Resume() {
    Engine::Time::SetTimeScale(timeScaleBeforePause_);
    if (GameHUDScreenView* view = gameHUDScreenView_.get()) view->Unpause();
    if (RaceManager* race = RaceManager::Instance()) race->SetPaused(false);
    SetAudioPaused(false);
}

void GameHUDScreenController::Retry() {
    const int cost = RaceFuelCost();
    auto* users = Managers::UserManager::Instance();
    // The fuel is taken before anything else changes. If that fails the method returns with the
    // pause still in force, so the player stays in the menu and can resume or exit. A cost of 5 is
    // passed as -5.
    if (users == nullptr || !users->TryModifyFuel(-cost)) return;
    // The pause is lifted first, so the new race starts with time running, the race unpaused and
    // the audio audible. It also brings back the time scale from before the pause.
    Resume();
    if (GameHUDScreenView* view = gameHUDScreenView_.get()) view->Reset();
    // The retried race starts outside uber nitro, and the race raises no end of it: the HUD forgets it here.
    userIsInUberNitro_ = false;
    if (RaceManager* race = RaceManager::Instance()) race->Retry();
    const GameCircuitScreenController* circuit = GameCircuitScreenController::ScreenController();
    // Starts the race music again, looping at the volume the circuit screen declares, so a retry
    // sounds like a first start. Without that screen or its music this step is skipped.
    if (AudioControllerPtr music = RaceMusic(); music && circuit != nullptr) {
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlayAudio(music, true, circuit->AudioVolume(), 0.0f);
    }
    // The analytics event gets the change in the balance, not the price, hence the minus sign.
    if (auto* analytics = Managers::AnalyticsManager::Instance())
        analytics->SendEventFuelBalance(kRetryFuelReason, -cost);
}

void GameHUDScreenController::Exit() {
    auto* screens = TessaroPlatform::UI::ScreenManager::Instance();
    // A click during a screen change is ignored, so a second press cannot end the race and ask for
    // the route again while the first is being carried out.
    if (screens != nullptr && screens->IsInTransitionOrLoadingState()) return;
    if (RaceManager* race = RaceManager::Instance()) race->EndRace();
    // Set to 1 rather than to the saved scale: after a pause in slow motion, the saved value would
    // slow down the menu as well.
    Engine::Time::SetTimeScale(1.0f);
    if (RaceScreenRoutes* routes = RaceScreenRoutes::Get()) routes->ShowExitToMenu();
    // The pause was put on the audio manager, not on the race, so ending the race does not lift
    // it.
    SetAudioPaused(false);
}

// Resets the view only; the uber nitro and AI distance flags and the subscriptions stay as they
// are.
void GameHUDScreenController::ResetHUDData() {
    if (GameHUDScreenView* view = gameHUDScreenView_.get()) view->Reset();
}

// --- Race events ---

void GameHUDScreenController::OnUberNitroStateChange(int /*playerIndex*/, bool isUser, bool isEnabled) {
    if (!isUser) return;
    // Set even without a view, so Update follows the right state as soon as it has one.
    userIsInUberNitro_ = isEnabled;
    GameHUDScreenView* view = gameHUDScreenView_.get();
    if (view != nullptr) view->SetUberNitroActive(isEnabled);
    if (isEnabled) {
        // The entry sound and the loop are started together; the loop then runs until the uber
        // nitro ends or the user finishes.
        Play(Sounds::AudioUberNitroEnter(), false);
        Play(Sounds::AudioUberNitroLoop(), true);
        if (view != nullptr)
            InGameTextEffect::CreateAndStartEffect(InGameTextEffect::EffectType::NITRO, gameObject(),
                                                   view->InGameTextPositionTop(),
                                                   GlobalConstants::Text_InGame_EffectNitro());
        return;
    }
    if (view != nullptr) view->ResetNitroAndCombo();
    // The end sound belongs to a loop that is still audible. When the user finishes in uber nitro,
    // OnRaceStateChange has already stopped the loop, so an end raised after that stays silent.
    if (IsPlaying(Sounds::AudioUberNitroLoop())) {
        StopIfPlaying(Sounds::AudioUberNitroLoop());
        Play(Sounds::AudioUberNitroEnd(), false);
    }
}

void GameHUDScreenController::OnComboChange(int /*playerIndex*/, bool isUser, int oldValue, int newValue,
                                            float newNitroValue) {
    if (!isUser) return;
    GameHUDScreenView* view = gameHUDScreenView_.get();
    if (view != nullptr) view->ChangeCombo(oldValue, newValue, newNitroValue);
    // Only a rise to a positive value is a success: 4 to 5 is one, while 5 to 0, or 3 to 3, falls
    // through to the failure sound and effect below.
    if (newValue > 0 && oldValue < newValue) {
        // Asks for a new instance instead of using Play, since successes can follow each other
        // while the previous sound is still running.
        if (AudioManager* audio = AudioManager::Instance();
            audio != nullptr && Sounds::AudioNitroButtonSuccess())
            audio->PlayAudioNewInstance(Sounds::AudioNitroButtonSuccess(), 1.0f);
        const RaceManager* race = RaceManager::Instance();
        // The player count is tested before the user's mode is read, as in Update.
        const bool uber = race != nullptr && race->PlayerCount() > 0 && race->UserInUberMode();
        // Every fifth combo gets the text and its sound: 5, 10 and 15 do, 6 does not. Only the
        // value reached is tested, so a jump from 4 to 6 passes over 5 without them. In uber nitro
        // they are left out, but the success sound above still plays.
        if (newValue % 5 == 0 && !uber) {
            if (view != nullptr)
                InGameTextEffect::CreateAndStartEffect(InGameTextEffect::EffectType::COMBO, gameObject(),
                                                       view->InGameTextPositionCombo(), std::string());
            Play(Sounds::AudioCombo(), false);
        }
        return;
    }
    // Reached by every change that is not a rise. The sound does not depend on the view; the
    // effect does.
    Play(Sounds::AudioNitroButtonFail(), false);
    if (view != nullptr) view->FailEffect();
}

void GameHUDScreenController::OnDrift(int /*playerIndex*/, bool isUser, bool isStart, bool /*isContinue*/,
                                      bool isFinish, float /*trackPos*/, float /*driftAngle*/,
                                      float /*driftCompletionPercentage*/, float newNitroValue,
                                      float newUberNitroValue) {
    if (!isUser) return;
    // Runs for each of the user's drift events, whether it starts, continues or finishes the
    // drift, so the nitro display keeps up during the drift and not just at its ends.
    if (GameHUDScreenView* view = gameHUDScreenView_.get())
        view->UpdateNitro(newNitroValue, newUberNitroValue, isStart, false, false);
    // Start and finish are tested separately and in this order, so an event carrying both starts
    // the loop and then stops it, leaving nothing running.
    if (isStart) {
        Play(Sounds::AudioDriftStart(), false);
        Play(Sounds::AudioDriftLoop(), true);
    }
    if (isFinish) StopIfPlaying(Sounds::AudioDriftLoop());
}

void GameHUDScreenController::OnSkid(int /*playerIndex*/, bool isUser, bool isStart, bool /*isContinue*/,
                                     bool isFinish) {
    if (!isUser) return;
    // Follows the drift's pattern: start before finish, and an event that only continues the skid
    // leaves the loop alone.
    if (isStart) Play(Sounds::AudioSkidLoop(), true);
    if (isFinish) StopIfPlaying(Sounds::AudioSkidLoop());
}

void GameHUDScreenController::OnRaceStateChange(int /*playerIndex*/, bool isUser, Race::RaceState newState) {
    if (!isUser) return;
    if (newState == Race::RaceState::Straight) {
        // The AI distance is shown from the user's first straight on; the flag then stays set
        // until the finish camera takes begin or the screen is activated again.
        updateAIDistance_ = true;
        return;
    }
    if (newState != Race::RaceState::Finished) return;
    // The loop would otherwise go on past the finish until an end of uber nitro is raised. The
    // sounds come before the view test, so they play without a view too.
    StopIfPlaying(Sounds::AudioUberNitroLoop());
    Play(Sounds::AudioFinish(), false);
    // The 1.0f is the delay, so this sound follows the finish sound instead of covering its start.
    Play(Sounds::AudioFinishCar(), false, 1.0f);
    GameHUDScreenView* view = gameHUDScreenView_.get();
    if (view == nullptr) return;
    // With the pause button gone, the player can no longer open the pause menu, and so its retry
    // and exit, once the race is decided.
    if (ControlInput* pause = view->ButtonPause()) pause->gameObject()->SetActive(false);
    view->ShowUI(false);
    const RaceManager* race = RaceManager::Instance();
    const Documents::RaceResult* result = race ? race->UserResult() : nullptr;
    // A missing race manager or result counts as lost, so the winning text appears only for a
    // result that says so.
    const bool won = result != nullptr && result->Won;
    InGameTextEffect::CreateAndStartEffect(
        won ? InGameTextEffect::EffectType::FINISH_WIN : InGameTextEffect::EffectType::FINISH_LOSE,
        gameObject(), view->InGameTextPositionTop(),
        won ? GlobalConstants::Text_InGame_YouWon() : GlobalConstants::Text_InGame_YouLost());
}

void GameHUDScreenController::OnEnterFinishSlomo() {
    // Only the fade depends on the music being found; the slow-motion sound below plays either
    // way.
    if (AudioControllerPtr music = RaceMusic()) {
        if (AudioManager* audio = AudioManager::Instance()) audio->StartFade(music, 0.0f, 0.5f, true);
    }
    Play(Sounds::AudioSlomo(), false);
}

void GameHUDScreenController::OnBeginFinishCameraTakes() {
    // The Finished state hides the UI as well, so it is hidden whichever of the two events comes
    // first.
    if (GameHUDScreenView* view = gameHUDScreenView_.get()) view->ShowUI(false);
    updateAIDistance_ = false;
}

}  // namespace Game::Screens
