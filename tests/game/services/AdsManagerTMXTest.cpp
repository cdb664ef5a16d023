// The ad driver against a plug-in that answers from its own thread.
#include "game/services/AdsManagerTMX.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/services/AdPlacements.h"
#include "game/services/TessaroMediation.h"
#include "tests/game/services/MediationTestSupport.h"

namespace Game::Services::Testing {
namespace {

using AdTypes = TessaroMediation::AdTypes;
using Engine::BridgeValue;

// The init arguments are the activity, the app hash, the callback object and the list of formats,
// so the list is at index 3. A call with fewer arguments or another type there throws and fails
// the test.
std::vector<std::string> Formats(const FakeMediationPlugin::Call& init) {
    return std::get<std::vector<std::string>>(init.args.at(3));
}

// Runs the driver against a fake plug-in that records the calls it receives and sends its answers
// back as callbacks. Tests steer the fake through its fields before the driver is made, or inject
// answers with Send and Load, then tick until the driver has taken them in. In those calls type 0
// is the banner, 1 the interstitial and 3 the rewarded video.
class AdsDriverTest : public MediationTest {
  protected:
    // A driver that shows no first ads, once every format has loaded.
    AdsManagerTMX* LoadedDriver(const std::function<void(AdsManagerTMX&)>& configure = {}) {
        // The test's own settings are applied last, so they can override the two switched off
        // here.
        AdsManagerTMX* ads = MakeDriver([&](AdsManagerTMX& d) {
            d.SetShowFirstAd(false);
            d.SetShowFirstBanner(false);
            if (configure) configure(d);
        });
        // EXPECT is used because a function that returns a value cannot hold an ASSERT. The
        // condition looks at the plug-in's own state; settling afterwards gives the driver time to
        // receive the load reports too.
        EXPECT_TRUE(
            TickUntil([&] { return plugin->IsLoaded(0) && plugin->IsLoaded(1) && plugin->IsLoaded(3); }));
        Settle();
        return ads;
    }
};

TEST_F(AdsDriverTest, FirstFrameKeepsItsObjectAndInitialisesEveryFormatOnTheUiThread) {
    // Started before the driver exists, so that its first calls already go to the UI thread and
    // can be told apart from those made on the test's thread.
    Engine::AndroidBridge::StartUiThread();
    // Capturing starts before the driver is made, so a hash logged during start-up would be caught
    // as well.
    Engine::LogCapture log;
    AdsManagerTMX* ads = MakeDriver();
    EXPECT_EQ(ads->gameObject()->name(), "AdsManagerTMX");
    EXPECT_EQ(ads->gameObject()->scene(), world.dontDestroyOnLoadScene());
    EXPECT_EQ(ads->AppId(), kAppHash);
    Settle();

    const auto calls = plugin->Calls();
    // Stops the test here if calls are missing, since the checks below index the first three.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "setLogging");
    EXPECT_EQ(calls[0].args, std::vector<BridgeValue>{true});
    ASSERT_EQ(calls[1].method, "init");
    EXPECT_EQ(std::get<std::shared_ptr<Engine::BridgeObject>>(calls[1].args.at(0)), activity);
    EXPECT_EQ(std::get<std::string>(calls[1].args.at(1)), kAppHash);
    EXPECT_NE(std::get<std::shared_ptr<Engine::BridgeObject>>(calls[1].args.at(2)), nullptr);
    // With all three formats wanted there is a single init, and the interstitial comes first in
    // its list. The one-by-one path in the next test starts with the banner instead.
    EXPECT_EQ(Formats(calls[1]), (std::vector<std::string>{"interstitial", "banner", "rewardedvideo"}));
    EXPECT_EQ(calls[2].method, "setLogging");  // the driver's own, after init
    for (const auto& call : calls) {
        // The loaded and capped questions are asked directly on the test's thread; the other calls
        // must arrive on the UI thread.
        if (call.method == "isAdTypeLoaded" || call.method == "isAdLocationCapped") {
            EXPECT_EQ(call.thread, std::this_thread::get_id()) << call.method;
        } else {
            EXPECT_NE(call.thread, std::this_thread::get_id()) << call.method;
        }
    }
    EXPECT_TRUE(TickUntil([&] { return ads->Initialized(); }));
    // The hash is a setting: never logged.
    EXPECT_FALSE(log.Contains(kAppHash));
}

// When a format is left out, each remaining one gets an init of its own, in the order banner,
// interstitial, rewarded video. With {true, false, true} the plug-in therefore sees init with
// "banner" and then init with "rewardedvideo".
TEST_F(AdsDriverTest, FormatsLeftOutAreInitialisedOneByOneInTheirOrder) {
    struct Case {
        bool banner, interstitial, rewarded;
        std::vector<std::vector<std::string>> inits;
    };
    const Case cases[] = {
        {true, true, false, {{"banner"}, {"interstitial"}}},
        {false, true, true, {{"interstitial"}, {"rewardedvideo"}}},
        {true, false, true, {{"banner"}, {"rewardedvideo"}}},
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        Engine::World caseWorld(std::make_unique<Engine::ManualRealClock>());
        auto casePlugin = std::make_shared<FakeMediationPlugin>();
        // The new plug-in takes the gate class's place before the driver's first frame, which is
        // when init is called.
        Engine::AndroidBridge::Register(std::string(TessaroMediationAndroid::kGateClass), casePlugin);
        Engine::LogCapture log;
        auto* ads = Engine::GameObject::Create("Ads")->AddComponent<AdsManagerTMX>();
        // The three settings have to be in place before the tick below, because the first frame
        // acts on them.
        ads->SetInitialLoadBanner(c.banner);
        ads->SetInitialLoadInterstitial(c.interstitial);
        ads->SetInitialLoadRewarded(c.rewarded);
        caseWorld.Tick(1.0f / 60.0f);
        std::vector<std::vector<std::string>> inits;
        for (const auto& call : casePlugin->Calls("init"))
            inits.push_back(Formats(call));
        EXPECT_EQ(inits, c.inits);
        // With nothing initialised, switching logging on is the wrapper's error.
        EXPECT_EQ(log.CountContaining(Engine::LogType::Error, TessaroMediation::kMustInitFirst),
                  c.inits.empty() ? 1u : 0u);
        // Stopped while this case's world still exists, so that its answers do not run on into the
        // next case.
        casePlugin->Stop();
    }
}

TEST_F(AdsDriverTest, FirstInterstitialAndFirstBannerShowAsSoonAsTheyLoad) {
    // Keeps a shown ad on screen until the test finishes it, so the showing state can be observed.
    plugin->holdAds = true;
    AdsManagerTMX* ads = MakeDriver();
    ASSERT_TRUE(TickUntil([&] { return ads->IsShowingAd(); }));
    EXPECT_EQ(CountCalls("showInterstitial", AdPlacements::kFirstAd), 1u);
    // The setting doubles as a one-shot flag: showing the first ad clears it, and the first banner
    // does the same with its own.
    EXPECT_FALSE(ads->ShowFirstAd());
    ASSERT_TRUE(TickUntil([&] { return CountCalls("showBanner", AdPlacements::kFirstBanner) == 1; }));
    EXPECT_FALSE(ads->ShowFirstBanner());
    // A smart banner at the bottom: position 0, size 0.
    const auto banner = plugin->Calls("showBanner").at(0);
    EXPECT_EQ(banner.args.size(), 4u);
    EXPECT_EQ(banner.args.at(2), BridgeValue(0));
    EXPECT_EQ(banner.args.at(3), BridgeValue(0));

    // The ad ends; the next interstitial load is not a first ad any more.
    plugin->Finish(1, std::string(AdPlacements::kFirstAd));
    // Waits for both the end of the ad and a fresh interstitial. Settling then gives the driver
    // the chance to show that one, so a count still at 1 means that it held back.
    ASSERT_TRUE(TickUntil([&] { return !ads->IsShowingAd() && plugin->IsLoaded(1); }));
    Settle();
    EXPECT_EQ(plugin->Calls("showInterstitial").size(), 1u);
}

TEST_F(AdsDriverTest, FirstAdLoadedWhileAnotherAdShowsWaitsForTheNextLoad) {
    // Without an initial interstitial load, one becomes ready only when the test calls Load(1), so
    // the test decides whether that happens during another ad.
    AdsManagerTMX* ads = MakeDriver([](AdsManagerTMX& d) { d.SetInitialLoadInterstitial(false); });
    Settle();
    // A rewarded video reported as shown, though the driver never asked for it, is enough to set
    // the showing state.
    plugin->Send("onShow", {3, std::string("other"), std::string("video-zone"), 1920, 1080});
    plugin->Load(1);
    Settle();
    EXPECT_TRUE(ads->IsShowingAd());
    // The missed chance does not use up the flag, so a load after the close can still show the
    // first ad.
    EXPECT_TRUE(ads->ShowFirstAd());
    EXPECT_EQ(CountCalls("showInterstitial", AdPlacements::kFirstAd), 0u);

    plugin->Send("onClose", {3, std::string("other"), std::string("video-zone")});
    Settle();
    plugin->Load(1);
    Settle();
    EXPECT_EQ(CountCalls("showInterstitial", AdPlacements::kFirstAd), 1u);
    EXPECT_FALSE(ads->ShowFirstAd());
}

TEST_F(AdsDriverTest, FirstBannerWaitsForABannerLoadAfterASuccessfulInit) {
    // Init answers with failure, yet the test can still load a banner by hand. That separates the
    // two conditions for the first banner: a successful init and a load.
    plugin->initSucceeds = false;
    AdsManagerTMX* ads = MakeDriver();
    Settle();
    plugin->Load(0);
    Settle();
    EXPECT_FALSE(ads->Initialized());
    EXPECT_TRUE(ads->ShowFirstBanner());
    EXPECT_TRUE(plugin->Calls("showBanner").empty());
    // The race's own request still shows the loaded banner.
    ads->ShowBanner(AdPlacements::kBannerBeginRace);
    Settle();
    EXPECT_EQ(CountCalls("showBanner", AdPlacements::kBannerBeginRace), 1u);

    // A late success report followed by another banner load meets both conditions, and the flag
    // kept until now is used.
    plugin->Send("onInit", {true});
    plugin->Load(0);
    Settle();
    EXPECT_TRUE(ads->Initialized());
    EXPECT_EQ(CountCalls("showBanner", AdPlacements::kFirstBanner), 1u);
    EXPECT_FALSE(ads->ShowFirstBanner());
}

TEST_F(AdsDriverTest, CappedOrUnreadyRequestsShowNothingAndTheGameGoesOn) {
    plugin->holdAds = true;
    plugin->cappedPlacements = {std::string(AdPlacements::kRetryRace),
                                std::string(AdPlacements::kBannerBeginRace), "capped-video"};
    // All formats are loaded, so the cap alone can stop the three requests below.
    AdsManagerTMX* ads = LoadedDriver();
    bool rewarded = false;

    ads->ShowInterstitial(AdPlacements::kRetryRace);
    ads->ShowBanner(AdPlacements::kBannerBeginRace);
    ads->ShowVideoReward("capped-video", [&] { rewarded = true; });
    Settle();
    EXPECT_TRUE(plugin->Calls("showInterstitial").empty());
    EXPECT_TRUE(plugin->Calls("showBanner").empty());
    EXPECT_TRUE(plugin->Calls("showRewardedVideo").empty());
    EXPECT_TRUE(ads->isAdCapped(AdPlacements::kRetryRace, AdTypes::INTERSTITIAL));

    // Allowed: shown, and the interstitial is used up, so the next one is not ready.
    ads->ShowInterstitial(AdPlacements::kRefillFuel);
    // Sent without ticking in between: the request before it has already taken the only loaded
    // interstitial.
    ads->ShowInterstitial(AdPlacements::kEndRace);
    Settle();
    EXPECT_EQ(CountCalls("showInterstitial", AdPlacements::kRefillFuel), 1u);
    EXPECT_EQ(CountCalls("showInterstitial", AdPlacements::kEndRace), 0u);
    // Hiding the banner is never checked.
    ads->HideBanner();
    Settle();
    // No banner was shown in this test, and the hide call still reaches the plug-in.
    EXPECT_EQ(plugin->Calls("hideBanner").size(), 1u);
    // A refused video must not pay out, so its callback has not run.
    EXPECT_FALSE(rewarded);
}

TEST_F(AdsDriverTest, RewardRunsTheStoredCallbackOnTheMainThreadAndKeepsIt) {
    // With a UI thread and an answering plug-in thread at work, the thread check below shows that
    // the reward was brought back to the test's thread.
    Engine::AndroidBridge::StartUiThread();
    AdsManagerTMX* ads = LoadedDriver();
    ASSERT_TRUE(ads->isRewardedVideoReadyToShow());
    std::atomic<int> rewards{0};
    std::thread::id rewardThread;
    ads->ShowVideoReward("KORVA-video", [&] {
        rewardThread = std::this_thread::get_id();
        ++rewards;
    });
    // The reward and the close are separate reports, so both are awaited.
    ASSERT_TRUE(TickUntil([&] { return rewards == 1 && !ads->IsShowingAd(); }));
    EXPECT_EQ(rewardThread, std::this_thread::get_id());
    EXPECT_EQ(CountCalls("showRewardedVideo", "KORVA-video"), 1u);
    // Stored for good: a later reward runs it again.
    plugin->Send("onReward", {3, std::string(FakeMediationPlugin::kProvider), std::string("KORVA-video")});
    Settle();
    EXPECT_EQ(rewards, 2);
}

TEST_F(AdsDriverTest, FailuresAreOnlyLoggedAndShowNothing) {
    plugin->failingTypes = {0, 1, 3};
    Engine::LogCapture log;
    AdsManagerTMX* ads = MakeDriver();
    // One error for each of the three failing types.
    ASSERT_TRUE(TickUntil([&] { return log.CountContaining(Engine::LogType::Log, " OnError ") == 3; }));
    // The message joins "no fill" and "Ad Type" without a space, and the expected text has to
    // match that.
    EXPECT_TRUE(log.Contains("TMXMEDIATIONCALLBACKS--> OnError no fillAd Type INTERSTITIAL"));
    // A failed load is not a failed init: the driver counts as initialised but has nothing to
    // show.
    EXPECT_TRUE(ads->Initialized());
    ads->ShowInterstitial(AdPlacements::kEndRace);
    ads->ShowBanner(AdPlacements::kBannerBeginRace);
    ads->ShowVideoReward("video", [] {});
    Settle();
    EXPECT_TRUE(plugin->Calls("showInterstitial").empty());
    EXPECT_TRUE(plugin->Calls("showBanner").empty());
    EXPECT_TRUE(plugin->Calls("showRewardedVideo").empty());
    EXPECT_FALSE(ads->IsShowingAd());
}

// Three returns of focus in a row: the first shows an interstitial, the second comes while that ad
// counts as showing and only clears the state, and the third shows again. Total calls go 1, 1, 2.
TEST_F(AdsDriverTest, RegainedFocusShowsAnInterstitialUnlessItComesBackFromAnAd) {
    plugin->holdAds = true;
    AdsManagerTMX* ads = LoadedDriver([](AdsManagerTMX& d) { d.SetInterstitialOnFocus(true); });
    Engine::Application::RaiseFocus(false);
    EXPECT_TRUE(plugin->Calls("showInterstitial").empty());
    Engine::Application::RaiseFocus(true);
    EXPECT_EQ(CountCalls("showInterstitial", AdPlacements::kBackFromBackground), 1u);
    ASSERT_TRUE(TickUntil([&] { return ads->IsShowingAd(); }));

    // Focus returns from the ad: the flag is cleared and nothing is shown.
    plugin->Load(1);
    Settle();
    Engine::Application::RaiseFocus(true);
    EXPECT_FALSE(ads->IsShowingAd());
    EXPECT_EQ(plugin->Calls("showInterstitial").size(), 1u);
    Engine::Application::RaiseFocus(true);
    EXPECT_EQ(plugin->Calls("showInterstitial").size(), 2u);
}

TEST_F(AdsDriverTest, FocusAloneShowsNothingWhenNotAskedTo) {
    // An interstitial is ready, which leaves the setting as the only reason for showing none.
    AdsManagerTMX* ads = LoadedDriver();
    ASSERT_FALSE(ads->InterstitialOnFocus());
    Engine::Application::RaiseFocus(true);
    EXPECT_TRUE(plugin->Calls("showInterstitial").empty());
}

// With a period of 2 s the turns fall at about 2, 4 and 6 s. The first shows an ad, the second
// falls while it is still up and shows nothing, and the third shows the second ad after the close.
TEST_F(AdsDriverTest, TimerShowsByTimeInterstitialsWhileNoAdShows) {
    // Answers without delay keep the loading short, so it is over well before the first turn.
    plugin->delay = std::chrono::microseconds(0);
    plugin->holdAds = true;
    AdsManagerTMX* ads = LoadedDriver([](AdsManagerTMX& d) {
        d.SetLoopInterstitial(true);
        d.SetTimeToShowAd(2.0f);
    });
    // Runs whole frames and stops at the first one at or past the given time, so the checks leave
    // 0.1 s on either side of a turn.
    auto tickTo = [&](float time) {
        while (Engine::Time::time() < time)
            Tick();
    };
    // Loading has used up game time already. Had it gone past 1.9 s, the check for no ad before
    // the first turn would prove nothing.
    ASSERT_LT(Engine::Time::time(), 1.9f);
    tickTo(1.9f);
    EXPECT_EQ(CountCalls("showInterstitial", AdPlacements::kByTime), 0u);
    tickTo(2.1f);
    EXPECT_EQ(CountCalls("showInterstitial", AdPlacements::kByTime), 1u);
    Settle();
    ASSERT_TRUE(ads->IsShowingAd());
    // An interstitial is ready again, so only the ad on screen can stop the turn at 4 s.
    plugin->Load(1);
    Settle();
    tickTo(4.1f);  // an ad is on screen: the turn passes
    EXPECT_EQ(CountCalls("showInterstitial", AdPlacements::kByTime), 1u);
    plugin->Send("onClose",
                 {1, std::string(FakeMediationPlugin::kProvider), std::string(AdPlacements::kByTime)});
    Settle();
    tickTo(6.1f);
    EXPECT_EQ(CountCalls("showInterstitial", AdPlacements::kByTime), 2u);
}

// The lift depends on the screen's shape and physical size. 2048 by 1536 at 264 dpi is a diagonal
// of about 9.7 inches and is lifted; the same pixels with a density of 0 give no size and are not.
// 1440 by 1080 at 400 dpi is 4.5 inches, a phone, and stays in place.
TEST_F(AdsDriverTest, BannerLiftsTheCamerasOnTabletsAndOnUncroppedPhones) {
    struct Case {
        const char* name;
        int width, height;
        float dpi;
        bool resize;
        bool lifted;
    };
    const Case cases[] = {
        {"4:3 tablet", 2048, 1536, 264, true, true},
        {"16:9 phone, no crop", 1920, 1080, 440, true, true},
        {"20:9 phone, no crop", 2400, 1080, 400, true, true},
        {"4:3 phone, cropped", 1440, 1080, 400, true, false},
        {"4:3 screen of unknown density", 2048, 1536, 0, true, false},
        {"resize off", 2048, 1536, 264, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::World caseWorld(std::make_unique<Engine::ManualRealClock>());
        Engine::Screen::SetSize(c.width, c.height);
        Engine::Screen::SetDpi(c.dpi);
        auto* main = Engine::GameObject::Create("Main")->AddComponent<Engine::Camera>();
        auto* black = Engine::GameObject::Create("Black")->AddComponent<Engine::Camera>();
        // The tag keeps this camera out of the lift: it stays at the bottom edge while the main
        // one moves up.
        black->gameObject()->SetTag(std::string(AdsManagerTMX::kBlackCameraTag));
        auto* ads = Engine::GameObject::Create("Ads")->AddComponent<AdsManagerTMX>();
        ads->SetNeedsCameraResize(c.resize);
        ads->SetShowFirstBanner(false);  // only the request below moves the cameras
        caseWorld.Tick(1.0f / 60.0f);

        ads->ShowBanner(AdPlacements::kBannerBeginRace);
        // The request only raises this flag. The driver's next frame moves the cameras and clears
        // it.
        EXPECT_EQ(ads->HaveToChangeCameras(), c.lifted);
        caseWorld.Tick(1.0f / 60.0f);  // the lift waits for the driver's next frame
        EXPECT_FALSE(ads->HaveToChangeCameras());
        // The banner takes 150 pixels: on a height of 1536 that is a y of about 0.098, on 1080
        // about 0.139.
        const float y = c.lifted ? 150.0f / static_cast<float>(c.height) : 0.0f;
        EXPECT_FLOAT_EQ(main->rect().y, y);
        EXPECT_FLOAT_EQ(main->rect().height, 1.0f);
        // The rect keeps its height of 1 and reaches past the top of the screen, and the pixel
        // rect is cut off there: 1536 - 150 = 1386 pixels remain.
        EXPECT_FLOAT_EQ(main->pixelRect().height, static_cast<float>(c.lifted ? c.height - 150 : c.height));
        EXPECT_FLOAT_EQ(black->rect().y, 0.0f);
        Engine::Application::ResetForTests();
    }
}

TEST_F(AdsDriverTest, ChangeCamerasRectWithoutHeightRestoresTheFullScreen) {
    AdsManagerTMX* ads = MakeDriver();
    auto* camera = Engine::GameObject::Create("Main")->AddComponent<Engine::Camera>();
    // Starts off the bottom edge, so that the return to 0 is a real change.
    camera->SetRect(Engine::Rect(0, 0.2f, 1, 1));
    Engine::LogCapture log;
    ads->ChangeCamerasRect(Engine::Rect(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(camera->rect().y, 0.0f);
    EXPECT_TRUE(log.Contains("ChangeCamerasRect --- 0"));
    ads->ChangeCamerasRect(Engine::Rect(0, 0, 0, 108));
    // The rect's height is in pixels and becomes a share of the screen's height: 108 of 1080 gives
    // 0.1.
    EXPECT_FLOAT_EQ(camera->rect().y, 0.1f);
    EXPECT_TRUE(log.Contains("New y-axis height of cameras: 0.1"));
}

TEST_F(AdsDriverTest, InstanceFindsTheDriverAgainOnceTheOneFoundIsGone) {
    EXPECT_EQ(AdsManagerTMX::Instance(), nullptr);
    AdsManagerTMX* first = MakeDriver();
    EXPECT_EQ(AdsManagerTMX::Instance(), first);
    Engine::DestroyImmediate(first->gameObject());
    // A destroyed driver must not be handed out again, even though it was the one found before.
    EXPECT_EQ(AdsManagerTMX::Instance(), nullptr);
    AdsManagerTMX* second = MakeDriver();
    EXPECT_EQ(AdsManagerTMX::Instance(), second);
}

TEST_F(AdsDriverTest, ADriverGoneWhileThePluginAnswersIsNeverCalled) {
    // The same size as in the reports sent below, so the size checked at the end does not depend
    // on which report came last.
    plugin->adWidth = 320;
    plugin->adHeight = 50;
    Engine::AndroidBridge::StartUiThread();
    AdsManagerTMX* ads = LoadedDriver();
    std::atomic<int> rewards{0};
    ads->ShowVideoReward("video", [&] { ++rewards; });
    // The plug-in keeps answering from its thread while the driver goes away on this one.
    for (int i = 0; i < 50; ++i) {
        // Nothing is ticked in this loop, so reports can still be waiting when the driver is
        // destroyed.
        plugin->Send("onShow", {1, std::string("p"), std::string("zone"), 320, 50});
        plugin->Send("onReward", {3, std::string("p"), std::string("video")});
    }
    Engine::DestroyImmediate(ads->gameObject());
    for (int i = 0; i < 50; ++i)
        plugin->Send("onShow", {1, std::string("p"), std::string("zone"), 320, 50});
    // Taken after the driver is gone: rewards that ran before do not matter, only that none
    // follow.
    const int before = rewards;
    Settle();
    Settle();
    EXPECT_EQ(rewards, before);  // queued rewards found no receiver
    // The banner size belongs to the mediation wrapper and not to the driver, so it can still be
    // read after the driver is destroyed.
    EXPECT_EQ(TessaroMediation::BannerSize(), Engine::Vector2(320, 50));
}

}  // namespace
}  // namespace Game::Services::Testing
