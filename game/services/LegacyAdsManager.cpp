/*
 * Passes ad requests straight to the mediation wrapper and reacts to its load reports and to
 * returning focus. Awake registers this object as the wrapper's delegate, which is how load
 * reports reach OnMediationLoaded. Besides the base's state, the only thing a request leaves here
 * is the rewarded callback.
 */
#include "game/services/LegacyAdsManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/GameConfig.h"
#include "game/services/AdPlacements.h"
#include "game/services/TessaroMediationAdFormats.h"

using Game::Services::AdPlacements;
using Game::Services::TessaroMediation;
using Game::Services::TessaroMediationAdFormats;

AdsManager::AdsManager() {
    SetAppIdAndroid(Engine::GameConfig::Get(kAppIdSetting));
}

void AdsManager::Awake() {
    gameObject()->SetName(TypeName());
    Engine::DontDestroyOnLoad(gameObject());
    // Consent is set ahead of the initialisation so that the wrapper has the refusal before it
    // starts.
    TessaroMediation::SetUserConsent(false);
    TessaroMediation::InitWithAppHash(
        appId_, this,
        {std::string(TessaroMediationAdFormats::INTERSTITIAL), std::string(TessaroMediationAdFormats::BANNER),
         std::string(TessaroMediationAdFormats::REWARDED_VIDEO)});
}

void AdsManager::ShowBanner(std::string_view tag) {
    TessaroMediation::ShowBannerWithZone(tag);
}

void AdsManager::HideBanner() {
    TessaroMediation::HideBanner();
}

void AdsManager::ShowInterstitial(std::string_view tag) {
    TessaroMediation::ShowInterstitialWithZone(tag);
}

void AdsManager::IsVideoRewardAvailable(std::string_view tag, std::function<void()> callback) {
    // The callback replaces any earlier one even when no video is ready; this method does not call
    // it.
    rewardedCallback_ = std::move(callback);
    if (TessaroMediation::isRewardedVideoReady()) TessaroMediation::ShowVideoRewardedWithZone(tag);
}

void AdsManager::OnMediationLoaded(AdTypes adType) {
    LogCallback("OnLoad " + ToString(adType));
    if (adType == AdTypes::INTERSTITIAL && ShowFirstAd()) {
        ShowInterstitial(AdPlacements::kFirstAd);
        // Clearing the flag limits this to one interstitial: later loads are only logged.
        SetShowFirstAd(false);
    }
}

void AdsManager::OnApplicationFocus(bool hasFocus) {
    if (hasFocus && !isShowingAd_) ShowInterstitial(kFocusPlacement);
}
