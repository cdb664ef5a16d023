#pragma once

#include "game/services/TessaroMediationObject.h"

namespace Game::Services {

// The platform object where the plug-in is absent (the desktop without an ad network): every operation logs
// its own name; every ad type is ready and no placement is capped.
class TesaroMediationEditor : public TessaroMediationObject {
  public:
    void InitTessaroWithAppId(std::string_view appId, TessaroMediationDelegate* delegateObject,
                              const std::vector<std::string>& adFormats) override;
    void ShowBannerWithZoneId(std::string_view zoneId) override;
    void ShowBannerWithZoneId(std::string_view zoneId,
                              const TessaroMediationBannerSettings& bannerSettings) override;
    void ShowInterstitialWithZoneId(std::string_view zoneId) override;
    void ShowVideoRewardedWithZoneId(std::string_view zoneId) override;
    bool IsBannerReady() override { return true; }
    bool IsInterstitialReady() override { return true; }
    bool IsRewardedVideoReady() override { return true; }
    bool IsAdLocationCapped(std::string_view /*adLocation*/, AdTypes /*adType*/) override { return false; }
    void SetLogging(bool status) override;
    void SetUserConsent(bool consent) override;
    void InitTest(std::string_view appId) override;
    void Hide() override;
};

}  // namespace Game::Services
