#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/services/TessaroMediationDelegate.h"

namespace Game::Services {

// What the game's ad drivers share: their settings, the showing-an-ad flag, the stored rewarded-video
// callback and the callbacks that only log (or set the flag).
//
// OnShow runs on the plug-in's thread: it only logs and sets the atomic flag. Every other callback runs on
// the main thread. A driver detaches from the plug-in's callbacks in its destruction step.
class AdsManagerBase : public Engine::Behaviour, public TessaroMediationDelegate {
  public:
    using AdTypes = TessaroMediation::AdTypes;

    static constexpr std::string_view kCallbackPrefix = "TMXMEDIATIONCALLBACKS-->";
    // The game setting that holds the mediation application hash.
    static constexpr std::string_view kAppIdSetting = "adAppId";

    // Settings (the boot scene sets them; these are the defaults).
    // The mediation application hash: a setting of the game, never logged.
    const std::string& AppIdAndroid() const { return appIdAndroid_; }
    void SetAppIdAndroid(std::string value) { appIdAndroid_ = std::move(value); }
    const std::string& AppIdIOS() const { return appIdIOS_; }
    void SetAppIdIOS(std::string value) { appIdIOS_ = std::move(value); }
    bool LoopInterstitial() const { return loopInterstitial_; }
    void SetLoopInterstitial(bool value) { loopInterstitial_ = value; }
    float TimeToShowAd() const { return timeToShowAd_; }
    void SetTimeToShowAd(float seconds) { timeToShowAd_ = seconds; }
    bool ShowFirstAd() const { return showFirstAd_; }
    void SetShowFirstAd(bool value) { showFirstAd_ = value; }
    bool ShowFirstBanner() const { return showFirstBanner_; }
    void SetShowFirstBanner(bool value) { showFirstBanner_ = value; }
    bool InitialLoadBanner() const { return initialLoadBanner_; }
    void SetInitialLoadBanner(bool value) { initialLoadBanner_ = value; }
    bool InitialLoadInterstitial() const { return initialLoadInterstitial_; }
    void SetInitialLoadInterstitial(bool value) { initialLoadInterstitial_ = value; }
    bool InitialLoadRewarded() const { return initialLoadRewarded_; }
    void SetInitialLoadRewarded(bool value) { initialLoadRewarded_ = value; }
    bool InterstitialOnFocus() const { return interstitialOnFocus_; }
    void SetInterstitialOnFocus(bool value) { interstitialOnFocus_ = value; }
    bool NeedsCameraResize() const { return needsCameraResize_; }
    void SetNeedsCameraResize(bool value) { needsCameraResize_ = value; }
    // Set by the initialisation callback.
    bool Initialized() const { return initialized_; }

    // Empty until creation.
    const std::string& AppId() const { return appId_; }
    // A full-screen ad is on screen.
    bool IsShowingAd() const { return isShowingAd_.load(); }

    void OnMediationInit(bool init) override;
    void OnError(const std::string& description, AdTypes type, const std::string& zoneId) override;
    void OnClick(AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnShow(AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    // Calls the stored rewarded-video callback, which stays stored.
    void OnReward(AdTypes adType, const std::string& provider, const std::string& zoneId) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The application gained (true) or lost focus.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

    // A line of the callbacks' log: kCallbackPrefix, then the text.
    static void LogCallback(std::string_view text);

    std::string appId_;
    std::atomic<bool> isShowingAd_{false};
    std::function<void()> rewardedCallback_;

  private:
    std::string appIdAndroid_;
    std::string appIdIOS_;
    bool loopInterstitial_ = false;
    float timeToShowAd_ = 60.0f;
    bool showFirstAd_ = true;
    bool showFirstBanner_ = true;
    bool initialLoadBanner_ = true;
    bool initialLoadInterstitial_ = true;
    bool initialLoadRewarded_ = true;
    bool interstitialOnFocus_ = false;
    bool needsCameraResize_ = false;
    bool initialized_ = false;
};

}  // namespace Game::Services
