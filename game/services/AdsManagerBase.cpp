/*
 * Logs the mediation plug-in's reports under one prefix and keeps the state a derived driver works
 * with. Nothing here clears the showing flag, so the driver has to do that when an ad closes.
 * Focus changes reach OnApplicationFocus only between enabling and disabling, and destruction
 * detaches from the plug-in.
 */
#include "game/services/AdsManagerBase.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace Game::Services {

void AdsManagerBase::LogCallback(std::string_view text) {
    Engine::Log::Info(std::string(kCallbackPrefix) + std::string(text));
}

void AdsManagerBase::OnEnable() {
    Engine::Application::focusChanged.Add(this, &AdsManagerBase::OnApplicationFocus);
}

void AdsManagerBase::OnDisable() {
    // Must name the same object and method as the Add in OnEnable, so that each enable is matched
    // by one removal.
    Engine::Application::focusChanged.Remove(this, &AdsManagerBase::OnApplicationFocus);
}

void AdsManagerBase::OnDestroy() {
    DetachFromMediation();
}

void AdsManagerBase::OnMediationInit(bool init) {
    LogCallback(Engine::Format("MediationInitiated {0}", init));
    initialized_ = init;
}

void AdsManagerBase::OnError(const std::string& description, AdTypes type, const std::string& zoneId) {
    LogCallback(zoneId + " OnError " + description + "Ad Type " + ToString(type));
}

void AdsManagerBase::OnClick(AdTypes adType, const std::string& provider, const std::string& zoneId) {
    LogCallback(zoneId + " OnClick Provider " + provider + " Ad Type " + ToString(adType));
}

void AdsManagerBase::OnShow(AdTypes adType, const std::string& provider, const std::string& zoneId) {
    LogCallback(zoneId + " OnShow Provider " + provider + " Ad Type " + ToString(adType));
    // Banners leave the flag alone: they share the screen with the game and must not hold back
    // interstitials.
    if (adType != AdTypes::BANNER) isShowingAd_ = true;
}

void AdsManagerBase::OnReward(AdTypes adType, const std::string& provider, const std::string& zoneId) {
    LogCallback(zoneId + " OnReward Provider " + provider + " Ad Type " + ToString(adType));
    // A copy: the callback may store another one while it runs.
    if (std::function<void()> callback = rewardedCallback_) callback();
}

}  // namespace Game::Services
