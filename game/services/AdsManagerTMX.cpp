/*
 * Drives the mediation plug-in: public show calls pass through IsAllowed and then go to the
 * plug-in, whose callbacks come back to this object. The app id is taken in Awake because Start
 * hands it to the plug-in. The atomic showing flag, set by the base class in OnShow and cleared in
 * OnClose or on regained focus, keeps the timed and first interstitials from being requested over
 * another ad. Camera changes are only flagged by ShowBanner and carried out by the next Update.
 */
#include "game/services/AdsManagerTMX.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "framework/core/iPhoneXUIFit.h"
#include "game/services/AdPlacements.h"
#include "game/services/TessaroMediationAdFormats.h"
#include "game/services/TessaroMediationBannerSettings.h"

namespace Game::Services {

namespace {

Engine::Ref<AdsManagerTMX> g_instance;
// The world run in which g_instance was found.
std::uint64_t g_instanceRun = 0;

constexpr float kTabletDiagonalInches = 6.5f;

}  // namespace

AdsManagerTMX* AdsManagerTMX::Instance() {
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) return nullptr;
    // A driver found in an earlier run is not reused. When the search finds nothing the reference
    // stays empty, so the next call searches again.
    if (g_instanceRun != world->runId() || !g_instance) {
        g_instance = world->FindObjectOfType<AdsManagerTMX>();
        g_instanceRun = world->runId();
    }
    return g_instance.get();
}

void AdsManagerTMX::Awake() {
    // The setting must be in place before Awake; a value set later does not reach appId_.
    appId_ = AppIdAndroid();
    Engine::Log::Info("AdsManagerTMX: the mediation app id has been taken from the settings");
}

void AdsManagerTMX::Start() {
    gameObject()->SetName(TypeName());
    Engine::DontDestroyOnLoad(gameObject());
    InitializeAds();
    if (LoopInterstitial()) StartLoopInterstitial();
}

void AdsManagerTMX::Update() {
    if (!haveToChangeCameras_) return;
    // Cleared first, so one request changes the cameras once.
    haveToChangeCameras_ = false;
    ChangeCamerasRect(lastBannerRect_);
}

void AdsManagerTMX::InitializeAds() {
    using Formats = TessaroMediationAdFormats;
    // All three formats go to the plug-in in a single call. Otherwise each enabled format gets its
    // own call, and with none enabled the plug-in is not initialised here.
    if (InitialLoadBanner() && InitialLoadInterstitial() && InitialLoadRewarded()) {
        TessaroMediation::InitWithAppHash(appId_, this,
                                          {std::string(Formats::INTERSTITIAL), std::string(Formats::BANNER),
                                           std::string(Formats::REWARDED_VIDEO)});
    } else {
        if (InitialLoadBanner())
            TessaroMediation::InitWithAppHash(appId_, this, {std::string(Formats::BANNER)});
        if (InitialLoadInterstitial())
            TessaroMediation::InitWithAppHash(appId_, this, {std::string(Formats::INTERSTITIAL)});
        if (InitialLoadRewarded())
            TessaroMediation::InitWithAppHash(appId_, this, {std::string(Formats::REWARDED_VIDEO)});
    }
    TessaroMediation::SetLogging(true);
}

void AdsManagerTMX::initVideoRewarded(std::string_view appId) {
    Engine::Log::Info("=============== TESSAROMEDIATION: INIT REWARDED=====================");
    TessaroMediation::InitWithAppHash(appId, this, {std::string(TessaroMediationAdFormats::REWARDED_VIDEO)});
    Engine::Log::Info("=============== TESSAROMEDIATION: END INIT REWARDED =====================");
}

bool AdsManagerTMX::IsAllowed(std::string_view tag, AdTypes type) const {
    // The cap is tested first, so a capped placement is refused even when an ad is ready.
    if (TessaroMediation::isAdLocationCapped(tag, type)) return false;
    switch (type) {
        case AdTypes::BANNER:
            return TessaroMediation::isBannerReady();
        case AdTypes::INTERSTITIAL:
            return TessaroMediation::isInterstitialReady();
        case AdTypes::VIDEOREWARDED:
            return TessaroMediation::isRewardedVideoReady();
    }
    return false;
}

bool AdsManagerTMX::isAdCapped(std::string_view tag, AdTypes type) const {
    return TessaroMediation::isAdLocationCapped(tag, type);
}

bool AdsManagerTMX::isRewardedVideoReadyToShow() const {
    return TessaroMediation::isRewardedVideoReady();
}

void AdsManagerTMX::ShowInterstitial(std::string_view tag) {
    Engine::Log::Info("================ TESSAROMEDIATION: SHOW INTESTITIAL " + std::string(tag) +
                      " ================");
    if (IsAllowed(tag, AdTypes::INTERSTITIAL)) TessaroMediation::ShowInterstitialWithZone(tag);
}

void AdsManagerTMX::ShowBanner(std::string_view tag) {
    if (NeedsCameraResize()) {
        // Either condition asks for a lift: no vertical crop from the UI fit, which uses the last
        // rectangle, or a tablet, which sets the height to 150 pixels again.
        if (iPhoneXUIFit::VCropSize() == 0.0f) haveToChangeCameras_ = true;
        if (isTablet()) {
            lastBannerRect_ = Engine::Rect(0, 0, 0, 150);
            haveToChangeCameras_ = true;
        }
    }
    Engine::Log::Info("================ TESSAROMEDIATION: SHOW BANNER ================");
    if (IsAllowed(tag, AdTypes::BANNER))
        TessaroMediation::ShowBannerWithZone(tag, TessaroMediationBannerSettings::SMART_BOTTOM);
}

void AdsManagerTMX::HideBanner() {
    Engine::Log::Info("================ TESSAROMEDIATION: HIDE BANNER ================");
    TessaroMediation::HideBanner();
}

void AdsManagerTMX::ShowVideoReward(std::string_view tag, std::function<void()> callback) {
    if (!IsAllowed(tag, AdTypes::VIDEOREWARDED)) return;
    // Stored only once the show is allowed, so a refused call keeps the earlier callback, and
    // before the show, so that a reward finds it.
    rewardedCallback_ = std::move(callback);
    TessaroMediation::ShowVideoRewardedWithZone(tag);
}

void AdsManagerTMX::InitMediationTest() {
    Engine::Log::Info("================ TESSAROMEDIATION: INIT MEDIATION TEST ================");
    TessaroMediation::InitTest(appId_);
}

void AdsManagerTMX::StartLoopInterstitial() {
    // Without this a second call would leave two timers running. It also ends any other routine of
    // this object.
    StopAllRoutines();
    StartRoutine(LoopInterstitialRoutine());
}

Engine::Routine AdsManagerTMX::LoopInterstitialRoutine() {
    for (;;) {
        // The delay is read again on each turn, so a changed setting applies from the next wait.
        co_await Engine::WaitForSeconds(TimeToShowAd());
        // ShowInterstitial makes the same readiness check; testing here as well keeps its log line
        // out of turns where nothing can show.
        if (!isShowingAd_ && IsAllowed(AdPlacements::kByTime, AdTypes::INTERSTITIAL))
            ShowInterstitial(AdPlacements::kByTime);
    }
}

bool AdsManagerTMX::isTablet() const {
    const float dpi = Engine::Screen::dpi();
    // Written as a negation so that a NaN density is rejected along with zero and negative ones.
    if (!(dpi > 0.0f)) return false;
    const float width = static_cast<float>(Engine::Screen::width()) / dpi;
    const float height = static_cast<float>(Engine::Screen::height()) / dpi;
    // Pixels over density give inches: 2048 by 1536 at 320 dpi is 6.4 by 4.8, a diagonal of 8.0
    // and a tablet; 1920 by 1080 at 400 dpi is about 5.5 and not one.
    return std::sqrt(width * width + height * height) >= kTabletDiagonalInches;
}

void AdsManagerTMX::ChangeCamerasRect(const Engine::Rect& rect) {
    Engine::Log::Info(Engine::Format("ChangeCamerasRect --- {0}", rect.height));
    Engine::Rect viewport(0, 0, 1, 1);
    if (rect.height > 0) {
        // Viewports are fractions of the screen: a 150 pixel banner on a 1500 pixel high screen
        // gives y = 0.1. The lower bound of 1 avoids a division by zero.
        const float y = rect.height / static_cast<float>(std::max(1, Engine::Screen::height()));
        viewport = Engine::Rect(0, y, 1, 1);
        Engine::Log::Info(Engine::Format("New y-axis height of cameras: {0}", y));
    }
    for (Engine::Camera* camera : Engine::Camera::allCameras()) {
        if (!camera->gameObject()->CompareTag(kBlackCameraTag)) camera->SetRect(viewport);
    }
}

void AdsManagerTMX::OnApplicationFocus(bool hasFocus) {
    if (!InterstitialOnFocus() || !hasFocus) return;
    // Focus coming back from a full-screen ad shows nothing.
    if (isShowingAd_.exchange(false)) return;
    Engine::Log::Info("=============== TESSAROMEDIATION: ON APPLICATION FOCUS =====================");
    ShowInterstitial(AdPlacements::kBackFromBackground);
}

void AdsManagerTMX::OnMediationLoaded(AdTypes adType) {
    Engine::Log::Info("============== ON MEDIATION LOAD ================");
    LogCallback("OnLoad " + ToString(adType));
    if (adType == AdTypes::INTERSTITIAL && ShowFirstAd() && !isShowingAd_) {
        Engine::Log::Info("============== TESSAROMEDIATION: show first ad ================");
        ShowInterstitial(AdPlacements::kFirstAd);
        // Spent after one attempt, even if the placement was capped and nothing was shown.
        SetShowFirstAd(false);
    }
    // A banner that loads before initialisation is confirmed does not use up the first show; a
    // later load can still do so.
    if (adType == AdTypes::BANNER && ShowFirstBanner() && Initialized()) {
        LogCallback("show first banner");
        ShowBanner(AdPlacements::kFirstBanner);
        SetShowFirstBanner(false);
    }
    LogCallback(" onLoaded");
}

void AdsManagerTMX::OnClose(AdTypes, const std::string&, const std::string&) {
    // Clears the flag for every ad type, which lets the timed loop request interstitials again.
    isShowingAd_ = false;
}

}  // namespace Game::Services
