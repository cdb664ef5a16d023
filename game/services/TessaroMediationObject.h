/*
 * Sets the boundary for ad calls: apart from the destructor, every member function is pure
 * virtual, so a concrete class has to supply them all. Show calls return nothing, while readiness
 * and capping are separate bool queries, so a caller learns the state by asking rather than from
 * the result of a show.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/services/TessaroMediation.h"

namespace Game::Services {

// Both types appear below only behind a pointer or a reference, so declarations are enough.
class TessaroMediationBannerSettings;
class TessaroMediationDelegate;

// The platform object the wrapper forwards to.
class TessaroMediationObject {
  public:
    using AdTypes = TessaroMediation::AdTypes;

    virtual ~TessaroMediationObject() = default;
    virtual void InitTessaroWithAppId(std::string_view appId, TessaroMediationDelegate* delegateObject,
                                      const std::vector<std::string>& adFormats) = 0;
    virtual void ShowBannerWithZoneId(std::string_view zoneId) = 0;
    virtual void ShowBannerWithZoneId(std::string_view zoneId,
                                      const TessaroMediationBannerSettings& bannerSettings) = 0;
    virtual void ShowInterstitialWithZoneId(std::string_view zoneId) = 0;
    virtual void ShowVideoRewardedWithZoneId(std::string_view zoneId) = 0;
    virtual bool IsBannerReady() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual bool IsRewardedVideoReady() = 0;
    virtual bool IsAdLocationCapped(std::string_view adLocation, AdTypes adType) = 0;
    virtual void SetLogging(bool status) = 0;
    virtual void SetUserConsent(bool consent) = 0;
    virtual void InitTest(std::string_view appId) = 0;
    virtual void Hide() = 0;
};

}  // namespace Game::Services
