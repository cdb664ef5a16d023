// The components the game keeps but does not place: the older ad driver and the mediation test button.
#include "game/services/LegacyAdsManager.h"

#include <gtest/gtest.h>

#include <string>

#include "game/services/AdPlacements.h"
#include "game/services/TestMediation.h"
#include "tests/game/services/MediationTestSupport.h"

namespace Game::Services::Testing {
namespace {

using Engine::BridgeValue;

TEST_F(MediationTest, OlderDriverInitialisesAtCreationWithoutConsentAndShowsUnchecked) {
    plugin->holdAds = true;
    plugin->cappedPlacements = {"capped"};
    auto* older = Engine::GameObject::Create("Any")->AddComponent<::AdsManager>();
    EXPECT_EQ(older->gameObject()->name(), "AdsManager");
    EXPECT_EQ(older->gameObject()->scene(), world.dontDestroyOnLoadScene());
    const auto calls = plugin->Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "setUserConsent");
    EXPECT_EQ(calls[0].args.at(1), BridgeValue(false));
    ASSERT_EQ(calls[2].method, "init");
    EXPECT_EQ(calls[2].args.at(1), BridgeValue(std::string()));  // AppId is never filled in
    EXPECT_FALSE(older->AppIdAndroid().empty());                 // the setting is there all the same

    // The first interstitial loaded is shown; later shows skip the plug-in's checks.
    ASSERT_TRUE(TickUntil([&] { return older->IsShowingAd(); }));
    EXPECT_EQ(CountCalls("showInterstitial", AdPlacements::kFirstAd), 1u);
    older->ShowInterstitial("capped");
    older->ShowBanner("capped");
    EXPECT_EQ(CountCalls("showInterstitial", "capped"), 1u);
    EXPECT_EQ(plugin->Calls("showBanner").back().args.size(), 2u);  // no banner settings

    // Its close does nothing, so an ad shown once keeps it from asking on focus for good.
    plugin->Finish(1, std::string(AdPlacements::kFirstAd));
    Settle();
    Engine::Application::RaiseFocus(true);
    EXPECT_EQ(CountCalls("showInterstitial", ::AdsManager::kFocusPlacement), 0u);
    EXPECT_TRUE(older->IsShowingAd());
}

TEST_F(MediationTest, OlderDriverAsksOnFocusAndShowsAReadyVideo) {
    plugin->answerInit = false;
    auto* older = Engine::GameObject::Create("Any")->AddComponent<::AdsManager>();
    Engine::Application::RaiseFocus(true);
    EXPECT_EQ(CountCalls("showInterstitial", ::AdsManager::kFocusPlacement), 1u);
    older->IsVideoRewardAvailable("video", [] {});
    EXPECT_TRUE(plugin->Calls("showRewardedVideo").empty());  // none ready
    plugin->Load(3);
    plugin->WaitIdle();
    older->IsVideoRewardAvailable("video", [] {});
    EXPECT_EQ(CountCalls("showRewardedVideo", "video"), 1u);
}

TEST_F(MediationTest, TestButtonHidesItsObjectAndOpensThePluginTestSuite) {
    MakeDriver();
    auto* shown = Engine::GameObject::Create("TestPanel");
    auto* button = Engine::GameObject::Create("TestButton")->AddComponent<TestMediation>();
    button->SetTest(shown);
    Tick();
    EXPECT_FALSE(shown->activeSelf());
    button->MostrarTest();
    Settle();
    const auto initTest = plugin->Calls("initTest");
    ASSERT_EQ(initTest.size(), 1u);
    EXPECT_EQ(initTest[0].args, (std::vector<BridgeValue>{std::shared_ptr<Engine::BridgeObject>(activity),
                                                          std::string(kAppHash)}));
}

}  // namespace
}  // namespace Game::Services::Testing
