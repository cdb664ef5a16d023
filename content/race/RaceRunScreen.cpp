/*
 * Drives one headless race from a screen's life cycle: activation hooks the state event and begins
 * the race, fixed steps advance it, and the user's finish schedules its end. The race itself lives
 * in the race manager; this class keeps only two flags and a step count, which its owner polls.
 */
#include "content/race/RaceRunScreen.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/data/DocumentManager.h"
#include "game/data/TournamentRace.h"
#include "game/race/RaceManager.h"

namespace Game::Content {

std::string RaceRunScreen::SceneName() const {
    const RaceManager* race = RaceManager::Instance();
    // The conditional yields a temporary pointer, and binding it to the reference keeps it alive
    // until the function returns.
    const auto& current = race ? race->CurrentRace() : nullptr;
    return current && current->Race ? current->Race->Scene : std::string();
}

void RaceRunScreen::OnScreenActivate() {
    RaceManager* race = RaceManager::Instance();
    if (race == nullptr) return;
    race->OnStateChange.AddOnce(this, &RaceRunScreen::OnStateChange);
    race->SetGodRace(false);
    race->SetCircuitScreen(this);
    ended_ = false;
    race->BeginRace(RaceManager::RaceMode::Race);
    begun_ = true;
}

void RaceRunScreen::OnScreenDeactivate() {
    if (RaceManager* race = RaceManager::Instance())
        race->OnStateChange.Remove(this, &RaceRunScreen::OnStateChange);
}

void RaceRunScreen::OnDestroy() {
    OnScreenDeactivate();
}

void RaceRunScreen::FixedUpdate() {
    RaceManager* race = RaceManager::Instance();
    // Steps outside a running race are neither driven nor counted.
    if (race == nullptr || race->Mode() == RaceManager::RaceMode::None ||
        race->UserRaceState() == Race::RaceState::None)
        return;
    const float step = Engine::Time::deltaTime();
    ++steps_;
    race->UpdateRaceFixed(step);
    race->UpdateRace(step);
}

void RaceRunScreen::Update() {
    RaceManager* race = RaceManager::Instance();
    // No fixed steps run while time stands still, so the frame itself passes a zero step.
    if (race != nullptr && Engine::Mathf::Approximately(Engine::Time::deltaTime(), 0.0f))
        race->UpdateRace(0.0f);
}

void RaceRunScreen::OnStateChange(int /*playerIndex*/, bool isUser, Race::RaceState newState) {
    // An opponent's finish does not end the race.
    if (!isUser || newState != Race::RaceState::Finished) return;
    Invoke(kEndRace, Managers::DocumentManager::GlobalParameters().CameraFinishOutroDuration,
           [this] { EndRace(); });
}

void RaceRunScreen::EndRace() {
    RaceManager* race = RaceManager::Instance();
    if (race != nullptr) {
        race->EndRace();
        race->SetGodRace(false);
    }
    ended_ = true;
}

}  // namespace Game::Content
