#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace Engine {
class World;
}

namespace Game::Services {

class TessaroMediationBannerSettings;
class TessaroMediationDelegate;
class TessaroMediationObject;

// The wrapper between the game and the native ad-mediation plug-in. Its static operations forward to a
// platform object: the plug-in reached through the device bridge when its entry class is there, else a
// stand-in that only logs (TessaroMediationFactory). The plug-in's callbacks reach the receiver on the main
// thread through the dispatcher (TessaroMediationEvents), except the one reporting an ad shown, which runs
// at once on the plug-in's thread.
//
// Until InitWithAppHash has run, every operation but InitWithAppHash, SetUserConsent, HideBanner and
// InitTest logs kMustInitFirst as an error and does nothing (the queries answer false). The wrapper's state
// belongs to the run (the current world): a new world starts uninitialised. Main thread only, but for
// BannerSize and SetBannerSize, which any thread may use.
class TessaroMediation {
  public:
    // The number is what crosses to the plug-in.
    enum class AdTypes { BANNER = 0, INTERSTITIAL = 1, VIDEOREWARDED = 3 };

    static constexpr std::string_view kMustInitFirst = "You must call InitWithAppHash first";

    static void InitWithAppHash(std::string_view hash, TessaroMediationDelegate* delegateObject,
                                const std::vector<std::string>& adFormats);
    static void ShowBannerWithZone(std::string_view extra);
    static void ShowBannerWithZone(std::string_view extra,
                                   const TessaroMediationBannerSettings& bannerSettings);
    static void ShowInterstitialWithZone(std::string_view extra);
    static void ShowVideoRewardedWithZone(std::string_view extra);
    static bool isBannerReady();
    static bool isInterstitialReady();
    static bool isRewardedVideoReady();
    static bool isAdLocationCapped(std::string_view adLocation, AdTypes adType);
    static void SetLogging(bool status);
    // Consent may come before initialisation: it makes the wrapper and its platform object.
    static void SetUserConsent(bool consent);
    // Zeroes BannerSize, then hides; nothing before initialisation.
    static void HideBanner();
    static void InitTest(std::string_view appId);

    // Width and height of the last ad shown, as the plug-in reported them; zero at start and after
    // HideBanner.
    static Engine::Vector2 BannerSize();
    static void SetBannerSize(Engine::Vector2 size);

    // The run's wrapper (a service of the world: `World::Service<TessaroMediation>()` makes it).
    explicit TessaroMediation(Engine::World& world);
    ~TessaroMediation();
    TessaroMediation(const TessaroMediation&) = delete;
    TessaroMediation& operator=(const TessaroMediation&) = delete;

    // The platform object, made on first need.
    TessaroMediationObject& tessaro();
    bool Initialised() const { return initialised_; }

  private:
    // The current run's wrapper once InitWithAppHash has run, else null (and kMustInitFirst logged, when
    // asked).
    static TessaroMediation* InitialisedShared(bool logWhenNot);

    std::unique_ptr<TessaroMediationObject> tessaro_;
    bool initialised_ = false;
};

// The enumerator's name ("INTERSTITIAL"), or its number for a value the plug-in sent outside the list.
std::string ToString(TessaroMediation::AdTypes type);

}  // namespace Game::Services
