#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/math/Rect.h"
#include "game/services/AdsManagerBase.h"

namespace Game::Services {

// The game's one entry point for ads. At its first frame it names its object after its type, keeps it
// across scene loads and initialises the mediation wrapper with the app id and the enabled formats. Every
// show first asks the plug-in whether the placement is capped and whether an ad of that type is ready, and
// does nothing otherwise: callers never learn whether an ad was shown and go on either way. It shows the
// first interstitial and the first banner as soon as they have loaded, can show interstitials on a timer and
// on regained focus, and can lift the cameras above a banner.
//
// Not a singleton: Instance() searches the loaded scenes for it.
class AdsManagerTMX : public AdsManagerBase {
  public:
    // Cameras with this tag keep their viewport.
    static constexpr std::string_view kBlackCameraTag = "BlackCamera";

    // The driver of the loaded scenes, found on first use and again whenever the one found is gone; null when
    // there is none.
    static AdsManagerTMX* Instance();

    void ShowBanner(std::string_view tag);
    void HideBanner();
    void ShowInterstitial(std::string_view tag);
    // Stores the callback (run by every reward that follows) and shows a rewarded video, when allowed.
    void ShowVideoReward(std::string_view tag, std::function<void()> callback);
    bool isAdCapped(std::string_view tag, AdTypes type) const;
    bool isRewardedVideoReadyToShow() const;
    void initVideoRewarded(std::string_view appId);
    void InitMediationTest();
    // Stops every routine of the driver and starts the timed interstitials.
    void StartLoopInterstitial();
    void InitializeAds();
    // A screen diagonal of at least 6.5 inches. A screen of unknown density is not a tablet.
    bool isTablet() const;
    // Lifts the bottom of every camera's viewport (but those tagged kBlackCameraTag) above a banner of the
    // rect's height in pixels; a height of 0 or less restores the full screen.
    void ChangeCamerasRect(const Engine::Rect& rect);

    void OnMediationLoaded(AdTypes adType) override;
    void OnClose(AdTypes adType, const std::string& provider, const std::string& zoneId) override;

    // The banner rectangle the cameras are lifted above, and whether a lift waits for the next frame.
    const Engine::Rect& LastBannerRect() const { return lastBannerRect_; }
    bool HaveToChangeCameras() const { return haveToChangeCameras_; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

  private:
    // Not capped, and an ad of the type is ready.
    bool IsAllowed(std::string_view tag, AdTypes type) const;
    Engine::Routine LoopInterstitialRoutine();

    Engine::Rect lastBannerRect_{0, 0, 0, 150};
    bool haveToChangeCameras_ = false;
};

}  // namespace Game::Services
