#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "game/services/TessaroMediationDelegate.h"
#include "game/services/TessaroMediationObject.h"

namespace Game::Services {

// The platform object that calls the native plug-in's entry class through the device bridge. Every call is
// posted to the device's UI thread (the game does not wait for it), except the two queries, which run on the
// calling thread. A call the plug-in fails is logged as a warning.
class TessaroMediationAndroid : public TessaroMediationObject {
  public:
    // The plug-in's entry class on the bridge.
    static constexpr std::string_view kGateClass = "com.tessaro.mediation.TessaroMediationGate";

    class TessaroMediationListener;

    void InitTessaroWithAppId(std::string_view appId, TessaroMediationDelegate* delegateObject,
                              const std::vector<std::string>& adFormats) override;
    void ShowBannerWithZoneId(std::string_view zoneId) override;
    void ShowBannerWithZoneId(std::string_view zoneId,
                              const TessaroMediationBannerSettings& bannerSettings) override;
    void ShowInterstitialWithZoneId(std::string_view zoneId) override;
    void ShowVideoRewardedWithZoneId(std::string_view zoneId) override;
    bool IsBannerReady() override;
    bool IsInterstitialReady() override;
    bool IsRewardedVideoReady() override;
    bool IsAdLocationCapped(std::string_view adLocation, AdTypes adType) override;
    void SetLogging(bool status) override;
    void SetUserConsent(bool consent) override;
    void InitTest(std::string_view appId) override;
    void Hide() override;

  private:
    // Reads the current activity once (a null reference when the device has none).
    void PrepareHandles();
    static void Post(std::string method, std::vector<Engine::BridgeValue> args);
    bool IsAdTypeLoaded(AdTypes type) const;

    std::shared_ptr<TessaroMediationDelegate::Handle> delegateObject_;
    Engine::BridgeValue activity_;
    std::string appId_;
    bool prepared_ = false;
};

}  // namespace Game::Services
