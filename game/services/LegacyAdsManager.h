#pragma once

#include <functional>
#include <string_view>

#include "game/services/AdsManagerBase.h"

// An older twin of the ad driver (Game::Services::AdsManagerTMX) that the game does not use: no scene holds
// it. Its creation step names and keeps its object and initialises the wrapper with AppId, which nothing
// fills from AppIdAndroid, after withholding consent. Its shows skip the capping and readiness checks;
// regained focus requests an interstitial unless an ad shows; the first interstitial loaded is shown
// unchecked. It has no first banner, no camera handling, and its OnClose does nothing, so once an ad has
// shown it counts as showing for good.
class AdsManager : public Game::Services::AdsManagerBase {
  public:
    static constexpr std::string_view kFocusPlacement = "KORVA-on-application-focus";

    AdsManager();

    void ShowBanner(std::string_view tag);
    void HideBanner();
    void ShowInterstitial(std::string_view tag);
    // Stores the callback and shows a rewarded video when one is ready.
    void IsVideoRewardAvailable(std::string_view tag, std::function<void()> callback);
    void StartTwoMinInterstitial() {}
    void StopTwoMinInterstitial() {}

    void OnMediationLoaded(AdTypes adType) override;
    void OnClose(AdTypes /*adType*/, const std::string& /*provider*/,
                 const std::string& /*zoneId*/) override {}

  protected:
    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
};
