/*
 * Waits for the boot scene, starts one race and follows it to its end. Update polls the boot
 * operation until it can call Launch once, and from then on watches the running race for the pause
 * frame and the end of a loop lap. With a race named on the command line, callbacks on the race
 * screens' routes store the outcome and ask the application to quit. Failures take the same way
 * out, with the reason kept for the caller to print after the last frame.
 */
#include "app/RaceLaunch.h"

#include <utility>

#include "content/race/RaceSetup.h"
#include "content/screens/RaceEntry.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneManager.h"
#include "framework/ui/ScreenManager.h"
#include "game/data/DocumentManager.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/RaceManager.h"
#include "game/race/Sounds.h"
#include "game/screens/GameCircuitScreenController.h"
#include "game/screens/GameHUDScreenController.h"
#include "game/screens/RaceScreenRoutes.h"
#include "game/services/UserManager.h"

namespace App {

void RaceLaunch::Configure(const CommandLine& cmd, const Engine::AsyncOperation& boot) {
    raceId_ = cmd.race;
    carClassId_ = cmd.car;
    upgrades_ = cmd.upgrades;
    pauseAt_ = cmd.pauseAt;
    // The run is tied to the race only when one was named; the tutorial race leaves the routes and
    // the player record alone.
    endRunAfterRace_ = !cmd.race.empty();
    boot_ = &boot;
}

void RaceLaunch::Fail(std::string why) {
    // failed() tests for a non-empty text, so a failure has to come with a reason to count as one.
    error_ = std::move(why);
    Engine::Application::Quit();
}

void RaceLaunch::Launch() {
    // Set before anything can fail, so that a failed launch is not tried again on the next frame.
    started_ = true;
    Game::RaceManager* race = Game::RaceManager::Instance();
    if (race == nullptr || TessaroPlatform::UI::ScreenManager::Instance() == nullptr) {
        Fail("the boot scene has no race manager or screen manager");
        return;
    }
    Game::Sounds::LoadData();
    const std::string raceId =
        raceId_.empty() ? Game::Managers::DocumentManager::GlobalParameters().Tutorial1Race01 : raceId_;
    std::string why;
    std::optional<Game::Content::RaceSetup> setup =
        Game::Content::RaceSetup::For(raceId, carClassId_, upgrades_, 0, why);
    if (!setup) {
        Fail(why);
        return;
    }
    if (endRunAfterRace_) {
        // Not the tutorial's race: the HUD offers its pause menu.
        if (auto* users = Game::Managers::UserManager::Instance()) {
            // Kept before it is overwritten; Release needs it to put the player's step back.
            tutorialBefore_ = users->CurrentTutorial();
            users->SetCurrentTutorial(Game::Documents::User::TutorialStep::NONE);
        }
        if (Game::Screens::RaceScreenRoutes* routes = Game::Screens::RaceScreenRoutes::Get()) {
            // Both callbacks hold a bare `this`, which is why OnDestroy replaces them with null.
            routes->SetAfterRace([this] { OnRaceEnded(); });
            routes->SetExitToMenu([this] {
                left_ = true;
                Engine::Application::Quit();
            });
        }
    }
    // Subscribed before the race is shown, so that no change during the race goes uncounted.
    // OnDestroy removes the same pair.
    race->OnUberNitroStateChange.Add(this, &RaceLaunch::OnUberNitroStateChange);
    beginTime_ = Engine::Time::time();
    if (!Game::Content::RaceEntry::ShowRace(std::move(setup->Race), std::move(setup->UserCar)))
        Fail("the race screens cannot be shown");
}

void RaceLaunch::OnUberNitroStateChange(int playerIndex, bool /*isUser*/, bool isEnabled) {
    // Counts the times the state is switched on for player 0, the user's car; switching off adds
    // nothing.
    if (playerIndex == 0 && isEnabled) ++uberCount_;
}

void RaceLaunch::OnRaceEnded() {
    Game::RaceManager* race = Game::RaceManager::Instance();
    // Without a race manager there is nothing to read: the result stays empty, but the run still
    // quits.
    if (race != nullptr) {
        Game::Content::RaceRunResult result = Game::Content::RaceRunResult::Read(*race);
        result.LapEnded = lapEnded_;
        result.GameSeconds = Engine::Time::time() - beginTime_;
        result.FixedSteps = fixedSteps_;
        result.UberCount = uberCount_;
        result_ = std::move(result);
    }
    Engine::Application::Quit();
}

void RaceLaunch::Update() {
    if (!started_) {
        if (boot_ != nullptr && boot_->isDone()) Launch();
        return;
    }
    Game::RaceManager* race = Game::RaceManager::Instance();
    if (race == nullptr || race->Mode() != Game::RaceManager::RaceMode::Race) return;
    // At or after the frame, not exactly on it: with 300 asked for and the HUD first there at
    // frame 310, the menu opens at 310. `paused_` then keeps it from opening again once the player
    // resumes.
    if (pauseAt_ > 0 && !paused_ && Engine::Time::frameCount() >= static_cast<std::uint64_t>(pauseAt_)) {
        if (auto* hud = Game::Screens::GameHUDScreenController::ScreenController()) {
            hud->Pause();
            paused_ = true;
        }
    }
    // No car finishes a loop circuit: one lap of the user's car is the race.
    const Game::Race::CircuitBehaviour* circuit = race->Circuit();
    // Measured from the start line, not from zero: with a start position of 50 and a length of
    // 1000, the lap ends at 1050.
    const Game::Race::PlayerState* user = race->Player(0);
    if (!lapEnded_ && circuit != nullptr && circuit->IsLoop() && user != nullptr &&
        user->TrackPos >= circuit->TrackStartPos() + circuit->Length()) {
        if (auto* screen = Game::Screens::GameCircuitScreenController::ScreenController()) {
            // Set only once the screen is found, so the test repeats on later frames until then,
            // and EndRace is called once. The flag also goes into the result.
            lapEnded_ = true;
            screen->EndRace();
        }
    }
}

void RaceLaunch::FixedUpdate() {
    const Game::RaceManager* race = Game::RaceManager::Instance();
    // Steps before the launch or outside the Race mode are left out of the result's count.
    if (started_ && race != nullptr && race->Mode() == Game::RaceManager::RaceMode::Race) ++fixedSteps_;
}

void RaceLaunch::Release() {
    // The optional is empty when no step was saved or it has already been put back, so the
    // explicit call and the one from OnDestroy can both happen.
    if (!tutorialBefore_) return;
    if (auto* users = Game::Managers::UserManager::Instance()) users->SetCurrentTutorial(*tutorialBefore_);
    tutorialBefore_.reset();
}

void RaceLaunch::OnDestroy() {
    Release();
    if (Game::RaceManager* race = Game::RaceManager::Instance())
        race->OnUberNitroStateChange.Remove(this, &RaceLaunch::OnUberNitroStateChange);
    if (Game::Screens::RaceScreenRoutes* routes = Game::Screens::RaceScreenRoutes::Get()) {
        routes->SetAfterRace(nullptr);
        routes->SetExitToMenu(nullptr);
    }
}

}  // namespace App
