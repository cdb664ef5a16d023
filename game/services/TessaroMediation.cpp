/*
 * Forwards the game's ad calls to the platform object owned by the current world's wrapper, and
 * keeps the size of the last ad shown. Most operations find the wrapper through InitialisedShared,
 * so InitWithAppHash has to run first in each world. Consent may come earlier and create the
 * wrapper with its platform object; initialisation then goes on with the same two. The size sits
 * outside the wrapper in a process-wide atomic, because it is written from the plug-in's thread
 * and must not depend on a world.
 */
#include "game/services/TessaroMediation.h"

#include <atomic>
#include <bit>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/TessaroMediationEvents.h"
#include "game/services/TessaroMediationFactory.h"
#include "game/services/TessaroMediationObject.h"

namespace Game::Services {

namespace {

// Written by the plug-in's thread and read by the game's: both floats in one atomic word.
std::atomic<std::uint64_t> g_bannerSize{0};

}  // namespace

TessaroMediation::TessaroMediation(Engine::World&) {}
TessaroMediation::~TessaroMediation() = default;

// The factory's choice is made once, at the first call, and then holds for the wrapper's life.
// Consent given early and the later initialisation therefore reach the same object.
TessaroMediationObject& TessaroMediation::tessaro() {
    if (!tessaro_) tessaro_ = TessaroMediationFactory::InitMediationObjects();
    return *tessaro_;
}

TessaroMediation* TessaroMediation::InitialisedShared(bool logWhenNot) {
    Engine::World* world = Engine::World::Current();
    TessaroMediation* shared = world ? world->FindService<TessaroMediation>() : nullptr;
    // A wrapper can exist without being initialised, when only SetUserConsent has run, so finding
    // the service is not enough.
    if (shared != nullptr && shared->initialised_) return shared;
    if (logWhenNot) Engine::Log::Error(kMustInitFirst);
    return nullptr;
}

void TessaroMediation::InitWithAppHash(std::string_view hash, TessaroMediationDelegate* delegateObject,
                                       const std::vector<std::string>& adFormats) {
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) {
        Engine::Log::Error("TessaroMediation: InitWithAppHash needs a running world");
        return;
    }
    TessaroMediation& shared = world->Service<TessaroMediation>();
    // The dispatcher must exist before the plug-in starts: a callback posted while there is none
    // is dropped.
    TessaroMediationEvents::Initialize();
    shared.tessaro().InitTessaroWithAppId(hash, delegateObject, adFormats);
    shared.initialised_ = true;
}

void TessaroMediation::ShowBannerWithZone(std::string_view extra) {
    if (auto* shared = InitialisedShared(true)) shared->tessaro().ShowBannerWithZoneId(extra);
}

void TessaroMediation::ShowBannerWithZone(std::string_view extra,
                                          const TessaroMediationBannerSettings& bannerSettings) {
    if (auto* shared = InitialisedShared(true)) shared->tessaro().ShowBannerWithZoneId(extra, bannerSettings);
}

void TessaroMediation::ShowInterstitialWithZone(std::string_view extra) {
    if (auto* shared = InitialisedShared(true)) shared->tessaro().ShowInterstitialWithZoneId(extra);
}

void TessaroMediation::ShowVideoRewardedWithZone(std::string_view extra) {
    if (auto* shared = InitialisedShared(true)) shared->tessaro().ShowVideoRewardedWithZoneId(extra);
}

bool TessaroMediation::isBannerReady() {
    auto* shared = InitialisedShared(true);
    return shared != nullptr && shared->tessaro().IsBannerReady();
}

bool TessaroMediation::isInterstitialReady() {
    auto* shared = InitialisedShared(true);
    return shared != nullptr && shared->tessaro().IsInterstitialReady();
}

bool TessaroMediation::isRewardedVideoReady() {
    auto* shared = InitialisedShared(true);
    return shared != nullptr && shared->tessaro().IsRewardedVideoReady();
}

bool TessaroMediation::isAdLocationCapped(std::string_view adLocation, AdTypes adType) {
    auto* shared = InitialisedShared(true);
    return shared != nullptr && shared->tessaro().IsAdLocationCapped(adLocation, adType);
}

void TessaroMediation::SetLogging(bool status) {
    if (auto* shared = InitialisedShared(true)) shared->tessaro().SetLogging(status);
}

void TessaroMediation::SetUserConsent(bool consent) {
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) return;
    // Leaves initialised_ false, so the guarded operations go on refusing until InitWithAppHash.
    world->Service<TessaroMediation>().tessaro().SetUserConsent(consent);
}

void TessaroMediation::HideBanner() {
    TessaroMediation* shared = InitialisedShared(false);
    if (shared == nullptr) return;
    // Cleared first because the hide may only be posted: BannerSize already reads zero while the
    // banner is still waiting to be taken down.
    SetBannerSize(Engine::Vector2(0, 0));
    shared->tessaro().Hide();
}

void TessaroMediation::InitTest(std::string_view appId) {
    if (auto* shared = InitialisedShared(false)) shared->tessaro().InitTest(appId);
}

Engine::Vector2 TessaroMediation::BannerSize() {
    // One load fetches both halves, so a width is never paired with the height of another store.
    // The initial zero word decodes to (0, 0).
    const std::uint64_t bits = g_bannerSize.load();
    return Engine::Vector2(std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32)),
                           std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
}

void TessaroMediation::SetBannerSize(Engine::Vector2 size) {
    // The width is widened before the shift, as shifting a 32-bit value by 32 is undefined. Size
    // (320, 50) has the float bits 0x43A00000 and 0x42480000 and is stored as 0x43A0000042480000.
    g_bannerSize.store((static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(size.x)) << 32) |
                       std::bit_cast<std::uint32_t>(size.y));
}

std::string ToString(TessaroMediation::AdTypes type) {
    switch (type) {
        case TessaroMediation::AdTypes::BANNER:
            return "BANNER";
        case TessaroMediation::AdTypes::INTERSTITIAL:
            return "INTERSTITIAL";
        case TessaroMediation::AdTypes::VIDEOREWARDED:
            return "VIDEOREWARDED";
    }
    // Reached for numbers with no enumerator: 2, the gap in the list, gives "2".
    return std::to_string(static_cast<int>(type));
}

}  // namespace Game::Services
