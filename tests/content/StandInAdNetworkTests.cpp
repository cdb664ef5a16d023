// The desktop's stand-in ad network, played through the game's ad driver: its cards, countdown, close,
// reward and banner, and its fail and none modes.
#include "content/ads/StandInAdNetwork.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "content/ads/StandInAdPresenter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/ui/UI.h"
#include "game/services/AdPlacements.h"
#include "game/services/AdsManagerTMX.h"
#include "game/services/TessaroMediation.h"
#include "game/services/TessaroMediationAndroid.h"

namespace Game::Content {
namespace {

using Game::Services::AdPlacements;
using Game::Services::AdsManagerTMX;
using Game::Services::TessaroMediation;
using Mode = StandInAdNetwork::Mode;

class StandInAdsTest : public ::testing::Test {
  protected:
    StandInAdsTest() { Engine::Application::ResetForTests(); }
    ~StandInAdsTest() override {
        Engine::AndroidBridge::UnregisterAll();
        Engine::Application::ResetForTests();
    }

    // The network (answering in 0.5 s, loading in 1 s more, counting down 5 s), an event system and a
    // driver set up by `configure`.
    void Install(Mode mode, bool closeWhenCountdownEnds,
                 const std::function<void(AdsManagerTMX&)>& configure = {}) {
        network = StandInAdNetwork::Install(mode, closeWhenCountdownEnds, StandInAdTiming{0.5, 1.0, 5.0f});
        if (network)
            presenter = Engine::Find(StandInAdPresenter::kObjectName)->GetComponent<StandInAdPresenter>();
        events = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        Engine::CreationBatch batch;
        ads = Engine::GameObject::Create("Ads")->AddComponent<AdsManagerTMX>();
        ads->SetAppIdAndroid("e11608ccd1f2e5abd6c34965");
        if (configure) configure(*ads);
    }
    // Frames of 0.25 s; before each, the network's answers so far have reached the listener, so they reach
    // the game in the frame after they were sent.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (network) network->WaitIdle();
            world.Tick(0.25f);
        }
    }
    bool TickUntil(const std::function<bool()>& condition, int frames = 40) {
        for (int i = 0; i < frames && !condition(); ++i)
            Tick();
        return condition();
    }
    // A press and release of the mouse at the middle of the control.
    void Click(const Engine::Selectable* control) {
        Engine::Vector3 c[4];
        static_cast<Engine::RectTransform*>(control->transform())->GetWorldCorners(c);
        const Engine::Vector2 middle((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
        events->InjectPointerDown(Engine::EventSystem::kMousePointerId, middle);
        events->InjectPointerUp(Engine::EventSystem::kMousePointerId, middle);
        Tick();
    }

    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    std::shared_ptr<StandInAdNetwork> network;
    StandInAdPresenter* presenter = nullptr;
    Engine::EventSystem* events = nullptr;
    AdsManagerTMX* ads = nullptr;
};

TEST_F(StandInAdsTest, FirstAdIsACardAboveEveryScreenCountingDownToItsCloseButton) {
    Install(Mode::Serve, false);
    // A popup that would otherwise take every press.
    auto* popup = Engine::GameObject::CreateWith<Engine::RectTransform>("Popup");
    popup->AddComponent<Engine::Canvas>()->SetSortingOrder(10000);
    auto* cover = Engine::GameObject::CreateWith<Engine::RectTransform>("Cover", popup->transform());
    static_cast<Engine::RectTransform*>(cover->transform())->SetAnchors({0, 0}, {1, 1});
    cover->AddComponent<Engine::Image>();

    ASSERT_TRUE(TickUntil([&] { return presenter->Card() != nullptr; }));
    StandInAdCard* card = presenter->Card();
    EXPECT_EQ(card->Zone(), AdPlacements::kFirstAd);
    EXPECT_EQ(card->Title()->text(), Engine::Application::productName());
    EXPECT_EQ(card->Caption()->text(), "Advertisement");
    EXPECT_EQ(card->Countdown()->text(), "5");
    EXPECT_FALSE(card->CloseButton()->gameObject()->activeInHierarchy());
    Tick();
    EXPECT_TRUE(ads->IsShowingAd());

    // The card takes presses: a click on it is the ad's click.
    Engine::LogCapture log;
    Click(card->Panel());
    Tick();
    EXPECT_TRUE(log.Contains("KORVA-first-ad OnClick Provider DesktopStandIn Ad Type INTERSTITIAL"));

    // Whole seconds of unscaled time, also while the game's time stands still.
    Engine::Time::SetTimeScale(0.0f);
    Tick(3);  // 1 s since the card's first frame
    EXPECT_EQ(card->Countdown()->text(), "4");
    Tick(15);
    EXPECT_TRUE(card->CountdownEnded());
    EXPECT_EQ(card->Countdown()->text(), "");
    ASSERT_TRUE(card->CloseButton()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(ads->IsShowingAd());  // it waits for the close

    Click(card->CloseButton());
    Tick();
    EXPECT_EQ(presenter->Card(), nullptr);
    EXPECT_FALSE(ads->IsShowingAd());
    EXPECT_EQ(network->AdCounts().closed, 1);
    // A used ad loads again after the load delay.
    EXPECT_FALSE(TessaroMediation::isInterstitialReady());
    EXPECT_TRUE(TickUntil([] { return TessaroMediation::isInterstitialReady(); }, 6));
}

TEST_F(StandInAdsTest, FirstBannerIsAStripAtTheBottomUntilHidden) {
    Install(Mode::Serve, true, [](AdsManagerTMX& d) { d.SetShowFirstAd(false); });
    ASSERT_TRUE(TickUntil([&] { return presenter->Banner() != nullptr; }));
    StandInAdBanner* banner = presenter->Banner();
    EXPECT_EQ(banner->Zone(), AdPlacements::kFirstBanner);
    Engine::Vector3 c[4];
    static_cast<Engine::RectTransform*>(banner->Strip()->transform())->GetWorldCorners(c);
    EXPECT_FLOAT_EQ(c[0].x, 0.0f);
    EXPECT_FLOAT_EQ(c[0].y, 0.0f);
    EXPECT_FLOAT_EQ(c[2].x, 1920.0f);
    Tick();
    EXPECT_EQ(TessaroMediation::BannerSize(), Engine::Vector2(1920, std::lround(c[2].y)));
    EXPECT_FALSE(ads->IsShowingAd());  // a banner is no full-screen ad

    ads->HideBanner();
    Tick();
    EXPECT_EQ(presenter->Banner(), nullptr);
    EXPECT_EQ(Engine::Find(StandInAdBanner::kObjectName), nullptr);
    EXPECT_EQ(TessaroMediation::BannerSize(), Engine::Vector2(0, 0));
}

TEST_F(StandInAdsTest, RewardedVideoGrantsTheRewardWhenItsCountdownEnds) {
    Install(Mode::Serve, false, [](AdsManagerTMX& d) {
        d.SetShowFirstAd(false);
        d.SetShowFirstBanner(false);
    });
    ASSERT_TRUE(TickUntil([&] { return TessaroMediation::isRewardedVideoReady(); }));
    int rewards = 0;
    ads->ShowVideoReward("KORVA-video", [&] { ++rewards; });
    Tick();
    ASSERT_NE(presenter->Card(), nullptr);
    EXPECT_EQ(presenter->Card()->Caption()->text(), "Rewarded video: watch to the end for your reward");
    Tick(19);
    EXPECT_EQ(rewards, 0);
    ASSERT_TRUE(TickUntil([&] { return rewards == 1; }, 3));
    Click(presenter->Card()->CloseButton());
    Tick();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(network->AdCounts().rewarded, 1);
    EXPECT_FALSE(ads->IsShowingAd());
}

TEST_F(StandInAdsTest, HeadlessCardsCloseThemselvesAfterTheCountdown) {
    Install(Mode::Serve, true);
    ASSERT_TRUE(TickUntil([&] { return presenter->Card() != nullptr; }));
    Tick();
    EXPECT_TRUE(ads->IsShowingAd());
    ASSERT_TRUE(TickUntil([&] { return presenter->Card() == nullptr; }, 24));
    Tick();
    EXPECT_FALSE(ads->IsShowingAd());
    EXPECT_EQ(network->AdCounts().shown, 2);  // the first ad and the first banner
    EXPECT_EQ(network->AdCounts().closed, 1);
}

TEST_F(StandInAdsTest, FailModeLoadsNothingSoNoAdShows) {
    Engine::LogCapture log;
    Install(Mode::Fail, true);
    Tick(12);
    EXPECT_TRUE(ads->Initialized());
    EXPECT_EQ(network->AdCounts().failedLoads, 3);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Log, " OnError no fill"), 3u);
    ads->ShowInterstitial(AdPlacements::kEndRace);
    ads->ShowBanner(AdPlacements::kBannerBeginRace);
    Tick(2);
    EXPECT_EQ(presenter->Card(), nullptr);
    EXPECT_EQ(presenter->Banner(), nullptr);
    EXPECT_EQ(network->AdCounts().shown, 0);
}

TEST_F(StandInAdsTest, NoneModeLeavesTheGameWithoutANetwork) {
    Engine::LogCapture log;
    Install(Mode::None, true);
    EXPECT_EQ(network, nullptr);
    EXPECT_FALSE(Engine::AndroidBridge::IsRegistered(Services::TessaroMediationAndroid::kGateClass));
    EXPECT_EQ(Engine::Find(StandInAdPresenter::kObjectName), nullptr);
    Tick(12);
    ads->ShowInterstitial(AdPlacements::kEndRace);
    Tick();
    // The wrapper's logging stand-in took every request; nothing is on screen.
    EXPECT_EQ(log.CountContaining(Engine::LogType::Log, "ShowInterstitialWithZoneId"), 1u);
    EXPECT_EQ(Engine::Find(StandInAdCard::kObjectName), nullptr);
    EXPECT_EQ(Engine::Find(StandInAdBanner::kObjectName), nullptr);
}

TEST(StandInAdNetworkModes, ByName) {
    EXPECT_EQ(StandInAdNetwork::ModeFromName("on"), Mode::Serve);
    EXPECT_EQ(StandInAdNetwork::ModeFromName("fail"), Mode::Fail);
    EXPECT_EQ(StandInAdNetwork::ModeFromName("none"), Mode::None);
    EXPECT_EQ(StandInAdNetwork::ModeFromName("On"), std::nullopt);
    EXPECT_EQ(StandInAdNetwork::ModeFromName(""), std::nullopt);
}

}  // namespace
}  // namespace Game::Content
