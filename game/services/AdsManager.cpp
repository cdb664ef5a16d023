/*
 * Turns an ad source's text reports and the screens' transition ends into state: whether an ad
 * shows, how long the menus have been idle and how many races have ended. Reports enter through
 * the three listeners. The interstitial and video ones share DisplayListener, while the
 * incentivized one also hands a result to the callback stored for its tag. Transition ends start
 * and stop the idle routine and the end-race wait, which talk to the rest through member fields
 * alone. Volumes, analytics and screen visibility are reached through optional links, so a link
 * that is not set is skipped or given a default.
 */
#include "game/services/AdsManager.h"

#include "engine/core/Time.h"

namespace Game::Managers {

void AdsManager::Start() {
    if (links_.AttachTransitionEnd) {
        // The handler holds a Ref and tests it on each call, so a transition that ends after this
        // object is gone does nothing.
        links_.AttachTransitionEnd(
            [self = Engine::Ref<AdsManager>(this)](AdPolicyScreen screen, bool isTransitionIn) {
                if (self) self->OnScreenTransitionEnd(screen, isTransitionIn);
            });
    }
}

void AdsManager::ShowFuelVideo(std::function<void(bool)> successAction) {
    // While an ad shows the request is dropped, so the callback waiting for that ad's result is
    // not replaced.
    if (!showingAd_) fuelVideoResultAction_ = std::move(successAction);
}

void AdsManager::ShowRetryVideo(std::function<void(bool)> successAction) {
    if (!showingAd_) retryVideoResultAction_ = std::move(successAction);
}

void AdsManager::RefreshAnalytics() {
    if (links_.RefreshAnalyticsDimensions) links_.RefreshAnalyticsDimensions();
}

void AdsManager::Mute() {
    if (links_.SetVolumes) links_.SetVolumes(0.0f, 0.0f);
}

void AdsManager::RestoreVolumes() {
    if (!links_.SetVolumes) return;
    // A missing preference link counts as switched on: with neither link set, both volumes return
    // to 1.
    const bool sound = !links_.UserSoundOn || links_.UserSoundOn();
    const bool music = !links_.UserMusicOn || links_.UserMusicOn();
    links_.SetVolumes(sound ? 1.0f : 0.0f, music ? 1.0f : 0.0f);
}

void AdsManager::DisplayListener(std::string_view state, std::string_view tag, bool refreshAnalytics) {
    if (state == "show") {
        showingAd_ = true;
        if (refreshAnalytics) RefreshAnalytics();
        Mute();
        Engine::Time::SetTimeScale(0.0f);
    } else if (state == "hide" || state == "failed") {
        showingAd_ = false;
        RestoreVolumes();
        Engine::Time::SetTimeScale(1.0f);
    } else if (state == "available" && tag == TAG_START) {
        isFirstAdLoaded_ = true;
        if (onFirstAdAvailable_) {
            // The member is emptied before the call, so the callback runs once and may store a
            // successor that is not wiped afterwards.
            std::function<void()> callback = std::move(onFirstAdAvailable_);
            onFirstAdAvailable_ = nullptr;
            callback();
        }
    }
}

void AdsManager::InterstitialAdDisplayListener(std::string_view state, std::string_view tag) {
    DisplayListener(state, tag, true);
}

void AdsManager::VideoAdDisplayListener(std::string_view state, std::string_view tag) {
    DisplayListener(state, tag, true);
}

void AdsManager::IncentivizedAdDisplayListener(std::string_view state, std::string_view tag) {
    // The audio reports change the volumes only and return early, leaving the time scale and the
    // showing flag as they are.
    if (state == "audio_starting") {
        Mute();
        return;
    }
    if (state == "audio_finished") {
        RestoreVolumes();
        return;
    }
    if (state == "show" || state == "hide" || state == "failed") {
        // A "show" stops time in here, but the last line of this method starts it again, so an
        // incentivized video mutes the game without halting it.
        DisplayListener(state, tag, false);
    } else if (state == "incentivized_result_complete" || state == "incentivized_result_incomplete") {
        const bool complete = state == "incentivized_result_complete";
        // Cleared before the callback runs, so the callback can itself request the next video;
        // ShowFuelVideo and ShowRetryVideo refuse while the flag is set.
        showingAd_ = false;
        std::function<void(bool)>* stored = tag == TAG_FUEL    ? &fuelVideoResultAction_
                                            : tag == TAG_RETRY ? &retryVideoResultAction_
                                                               : nullptr;
        // A result with another tag, or with no callback waiting, is ignored apart from the flag
        // and the time scale.
        if (stored != nullptr && *stored) {
            std::function<void(bool)> callback = std::move(*stored);
            *stored = nullptr;
            callback(complete);
            if (complete) RefreshAnalytics();
        }
    }
    // Every report but the audio ones leaves time running.
    Engine::Time::SetTimeScale(1.0f);
}

void AdsManager::onAdmobSucceeded() {
    // Drops the waiting callback; a later "available" report still marks the first ad as loaded.
    onFirstAdAvailable_ = nullptr;
}

bool AdsManager::IsIdleRoutineRunning() const {
    // Id 0 means no routine was started. A finished routine leaves its id behind, so the id alone
    // proves nothing.
    return idleAdCoroutine_ != 0 && IsRoutineRunning(idleAdCoroutine_);
}

bool AdsManager::IsEndRaceWaitRunning() const {
    return endRaceWait_ != 0 && IsRoutineRunning(endRaceWait_);
}

void AdsManager::StartIdleRoutine() {
    if (!IsIdleRoutineRunning()) idleAdCoroutine_ = StartRoutine(IdleRoutine());
}

void AdsManager::StopIdleAdCoroutine(bool shouldResetSeconds) {
    if (idleAdCoroutine_ != 0) StopRoutine(idleAdCoroutine_);
    idleAdCoroutine_ = 0;
    // Without the reset the count is only paused: stopped at 12 seconds, it goes on from 12 at the
    // next start.
    if (shouldResetSeconds) secondsElapsedBeingIdle_ = 0.0f;
}

Engine::Routine AdsManager::IdleRoutine() {
    for (;;) {
        if (!showingAd_) {
            secondsElapsedBeingIdle_ += Engine::Time::deltaTime();
            // Reaching the limit only restarts the count. Time spent under an ad is not counted.
            if (secondsElapsedBeingIdle_ >= secondsBeingIdleUntilAdIsShown) secondsElapsedBeingIdle_ = 0.0f;
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Routine AdsManager::EndRaceWait() {
    float elapsed = 0.0f;
    // Ends after kEndRaceWaitSeconds or at the first check after the result screen has closed,
    // whichever comes first.
    while (elapsed < kEndRaceWaitSeconds && !hasPlayerExitedGameResultScreen_) {
        elapsed += Engine::Time::deltaTime();
        co_await Engine::NextFrame{};
    }
    hasPlayerExitedGameResultScreen_ = false;
}

void AdsManager::OnScreenTransitionEnd(AdPolicyScreen screen, bool isTransitionIn) {
    const auto visible = [&](AdPolicyScreen s) {
        return links_.IsScreenVisible && links_.IsScreenVisible(s);
    };
    if (!isTransitionIn) {
        // A closing screen may uncover a menu that was already open and so reports no transition
        // of its own; visibility is asked instead.
        if (visible(AdPolicyScreen::MainMenu) || visible(AdPolicyScreen::SelectMode)) StartIdleRoutine();
        if (screen == AdPolicyScreen::Result) hasPlayerExitedGameResultScreen_ = true;
        return;
    }
    switch (screen) {
        case AdPolicyScreen::Result:
            // Cleared before the wait starts, or an exit left over from the previous race would
            // end it at once.
            hasPlayerExitedGameResultScreen_ = false;
            if (++racesSinceLastAd_ >= racesToFinishBeforeShowingAd) {
                racesSinceLastAd_ = 0;
                endRaceWait_ = StartRoutine(EndRaceWait());
            }
            break;
        case AdPolicyScreen::MainMenu:
        case AdPolicyScreen::SelectMode:
            StartIdleRoutine();
            break;
        case AdPolicyScreen::RaceHud:
            StopIdleAdCoroutine(true);
            break;
        case AdPolicyScreen::Other:
            StopIdleAdCoroutine(false);
            break;
    }
}

}  // namespace Game::Managers
