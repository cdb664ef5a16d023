/*
 * Turns each operation into a call by method name on the plug-in's entry class, with the arguments
 * packed as bridge values. Commands go through Post, so the caller never learns their outcome;
 * queries call the class directly because they need the answer at once. Initialisation and consent
 * read the activity through PrepareHandles, and the other commands pass on whatever was stored
 * then.
 */
#include "game/services/TessaroMediationAndroid.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/services/TessaroMediationBannerSettings.h"
#include "game/services/TessaroMediationListener.h"

namespace Game::Services {

using Engine::AndroidBridge;
using Engine::BridgeValue;

void TessaroMediationAndroid::PrepareHandles() {
    if (prepared_) return;
    // Set before the read, so there is a single attempt: if it yields nothing, activity_ keeps its
    // default for this object's life.
    prepared_ = true;
    std::optional<BridgeValue> activity =
        AndroidBridge::GetStatic(AndroidBridge::kPlayerClass, AndroidBridge::kCurrentActivityField);
    if (activity) activity_ = std::move(*activity);
}

void TessaroMediationAndroid::Post(std::string method, std::vector<BridgeValue> args) {
    // The closure owns the name and the arguments because it may run after the caller has
    // returned. For the same reason callers copy each string_view into a std::string before
    // posting.
    AndroidBridge::RunOnUiThread([method = std::move(method), args = std::move(args)] {
        if (!AndroidBridge::CallStatic(kGateClass, method, args))
            Engine::Log::Warning("TessaroMediation: the ad plug-in's \"" + method + "\" call failed");
    });
}

void TessaroMediationAndroid::InitTessaroWithAppId(std::string_view appId,
                                                   TessaroMediationDelegate* delegateObject,
                                                   const std::vector<std::string>& adFormats) {
    // A null delegate keeps the handle of an earlier initialisation. If none was ever given, the
    // listener gets a null handle and fails each callback.
    if (delegateObject != nullptr) delegateObject_ = delegateObject->MediationHandle();
    appId_ = std::string(appId);
    PrepareHandles();
    // Requested at each initialisation, a repeated one included, so an earlier SetLogging(false)
    // does not carry over.
    Post("setLogging", {true});
    auto listener = std::make_shared<TessaroMediationListener>(delegateObject_);
    Post("init", {activity_, appId_, std::shared_ptr<Engine::BridgeObject>(std::move(listener)), adFormats});
}

void TessaroMediationAndroid::ShowBannerWithZoneId(std::string_view zoneId) {
    Post("showBanner", {activity_, std::string(zoneId)});
}

void TessaroMediationAndroid::ShowBannerWithZoneId(std::string_view zoneId,
                                                   const TessaroMediationBannerSettings& bannerSettings) {
    // Position goes before size: SMART_TOP sends 1, 0 and BANNER_BOTTOM sends 0, 1.
    Post("showBanner", {activity_, std::string(zoneId), static_cast<int>(bannerSettings.position),
                        static_cast<int>(bannerSettings.size)});
}

void TessaroMediationAndroid::ShowInterstitialWithZoneId(std::string_view zoneId) {
    Post("showInterstitial", {activity_, std::string(zoneId)});
}

void TessaroMediationAndroid::ShowVideoRewardedWithZoneId(std::string_view zoneId) {
    Post("showRewardedVideo", {activity_, std::string(zoneId)});
}

// Runs on the calling thread and waits for the answer. When no bool comes back, the ad counts as
// not loaded.
bool TessaroMediationAndroid::IsAdTypeLoaded(AdTypes type) const {
    return Engine::BridgeAs<bool>(
               AndroidBridge::CallStatic(kGateClass, "isAdTypeLoaded", {static_cast<int>(type)}))
        .value_or(false);
}

bool TessaroMediationAndroid::IsBannerReady() {
    return IsAdTypeLoaded(AdTypes::BANNER);
}

bool TessaroMediationAndroid::IsInterstitialReady() {
    return IsAdTypeLoaded(AdTypes::INTERSTITIAL);
}

bool TessaroMediationAndroid::IsRewardedVideoReady() {
    return IsAdTypeLoaded(AdTypes::VIDEOREWARDED);
}

bool TessaroMediationAndroid::IsAdLocationCapped(std::string_view adLocation, AdTypes adType) {
    // Without a bool in reply the location counts as not capped, so here a failed call does not
    // hold an ad back.
    return Engine::BridgeAs<bool>(
               AndroidBridge::CallStatic(kGateClass, "isAdLocationCapped",
                                         {std::string(adLocation), static_cast<int>(adType)}))
        .value_or(false);
}

void TessaroMediationAndroid::SetLogging(bool status) {
    Post("setLogging", {status});
}

void TessaroMediationAndroid::SetUserConsent(bool consent) {
    PrepareHandles();  // consent may come before initialisation
    Post("setUserConsent", {activity_, consent});
}

void TessaroMediationAndroid::InitTest(std::string_view appId) {
    Post("initTest", {activity_, std::string(appId)});
}

void TessaroMediationAndroid::Hide() {
    Post("hideBanner", {activity_});
}

}  // namespace Game::Services
