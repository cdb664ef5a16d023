#pragma once

#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/services/AdPolicyLinks.h"

namespace Game::Managers {

// The bookkeeping of an ad timing policy (an ad after every race, one after 30 s idle in the menus, rewarded
// videos for fuel and retries) for an ad source that reports its state through the listener methods. It
// requests no ad: it tracks time and state, mutes and restores the volumes and stops and restores time while
// its listeners say an ad shows. The game's ads come from the ad driver.
class AdsManager : public Engine::Behaviour {
  public:
    static constexpr std::string_view TAG_START = "start";
    static constexpr std::string_view TAG_FUEL = "fuel";
    static constexpr std::string_view TAG_RETRY = "retry";
    static constexpr std::string_view TAG_ENDRACE = "endrace";
    static constexpr std::string_view TAG_MAINMENU = "mainmenu";
    static constexpr int racesToFinishBeforeShowingAd = 1;
    static constexpr float secondsBeingIdleUntilAdIsShown = 30.0f;
    // How long after a counted race the end-race wait lasts, in game seconds.
    static constexpr float kEndRaceWaitSeconds = 3.3f;

    const AdPolicyLinks& Links() const { return links_; }
    void SetLinks(AdPolicyLinks links) { links_ = std::move(links); }

    // Store the callback told whether the video was watched to the end, while no ad shows.
    void ShowFuelVideo(std::function<void(bool)> successAction);
    void ShowRetryVideo(std::function<void(bool)> successAction);

    // The ad source's reports: "show", "hide", "failed", "available" (and, for incentivized videos,
    // "audio_starting", "audio_finished", "incentivized_result_complete", "incentivized_result_incomplete").
    void InterstitialAdDisplayListener(std::string_view state, std::string_view tag);
    void VideoAdDisplayListener(std::string_view state, std::string_view tag);
    void IncentivizedAdDisplayListener(std::string_view state, std::string_view tag);
    void onAdmobSucceeded();
    void showFirstAd() {}
    void StopIdleAdCoroutine(bool shouldResetSeconds);

    // The screen manager's transition end (attached at the first frame).
    void OnScreenTransitionEnd(AdPolicyScreen screen, bool isTransitionIn);

    // Runs once, when the first ad is available.
    void SetOnFirstAdAvailable(std::function<void()> callback) { onFirstAdAvailable_ = std::move(callback); }

    bool IsFirstAdLoaded() const { return isFirstAdLoaded_; }
    bool ShowingAd() const { return showingAd_; }
    int RacesSinceLastAd() const { return racesSinceLastAd_; }
    bool HasPlayerExitedGameResultScreen() const { return hasPlayerExitedGameResultScreen_; }
    float SecondsElapsedBeingIdle() const { return secondsElapsedBeingIdle_; }
    bool IsIdleRoutineRunning() const;
    bool IsEndRaceWaitRunning() const;

  protected:
    void Start() override;

  private:
    void StartIdleRoutine();
    Engine::Routine IdleRoutine();
    Engine::Routine EndRaceWait();
    // "show", "hide"/"failed" and "available" of the interstitial and video listeners.
    void DisplayListener(std::string_view state, std::string_view tag, bool refreshAnalytics);
    void Mute();
    void RestoreVolumes();
    void RefreshAnalytics();

    AdPolicyLinks links_;
    std::function<void(bool)> fuelVideoResultAction_;
    std::function<void(bool)> retryVideoResultAction_;
    std::function<void()> onFirstAdAvailable_;
    bool isFirstAdLoaded_ = false;
    bool showingAd_ = false;
    int racesSinceLastAd_ = 0;
    bool hasPlayerExitedGameResultScreen_ = false;
    Engine::RoutineId idleAdCoroutine_ = 0;
    Engine::RoutineId endRaceWait_ = 0;
    float secondsElapsedBeingIdle_ = 0.0f;
};

}  // namespace Game::Managers
