/*
 * Follows an ad's readiness and display through two flags, which the ad source's reports set and
 * which delayed routines, started by those reports or by returning focus, clear.
 */
#include "game/services/BecomeActiveAdDisplayer.h"

#include "engine/platform/Application.h"

namespace Game::Services {

void BecomeActiveAdDisplayer::OnEnable() {
    Engine::Application::focusChanged.Add(this, &BecomeActiveAdDisplayer::OnApplicationFocus);
}

void BecomeActiveAdDisplayer::OnDisable() {
    Engine::Application::focusChanged.Remove(this, &BecomeActiveAdDisplayer::OnApplicationFocus);
}

void BecomeActiveAdDisplayer::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) StartRoutine(AfterFocus());
}

Engine::Routine BecomeActiveAdDisplayer::AfterFocus() {
    co_await Engine::WaitForSeconds(kFocusWaitSeconds);
    // The flags are read after the wait, so an ad that starts to show within that second keeps the
    // ready one unused. The displayed flag starts true, so nothing is used up before a first
    // "hide" or "failed" has cleared it.
    if (isAdReady_ && !isThereAnAdBeingDisplayed_) isAdReady_ = false;
}

Engine::Routine BecomeActiveAdDisplayer::AfterHide() {
    co_await Engine::WaitForSeconds(kHideWaitSeconds);
    isThereAnAdBeingDisplayed_ = false;
}

void BecomeActiveAdDisplayer::GenericAdListener(std::string_view state, std::string_view tag) {
    if (state == "show") {
        isThereAnAdBeingDisplayed_ = true;
    } else if (state == "hide" || state == "failed") {
        StartRoutine(AfterHide());
    } else if (state == "available" && tag == TAG_BECOME_ACTIVE) {
        isAdReady_ = true;
    }
}

}  // namespace Game::Services
