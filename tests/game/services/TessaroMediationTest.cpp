// The mediation wrapper: what it does before and after initialisation, with and without the plug-in, and how
// the plug-in's callbacks cross to the game.
#include "game/services/TessaroMediation.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "game/services/TessaroMediationBannerSettings.h"
#include "game/services/TessaroMediationEvents.h"
#include "tests/game/services/MediationTestSupport.h"
#include "tests/game/services/RecordingReceiver.h"

namespace Game::Services::Testing {
namespace {

using AdTypes = TessaroMediation::AdTypes;
using Engine::BridgeValue;
using Engine::LogType;

const std::vector<std::string> kAllFormats{"interstitial", "banner", "rewardedvideo"};

// The plug-in does not answer init here: the tests send the callbacks themselves.
class WrapperTest : public MediationTest {
  protected:
    // Must be set before any InitWithAppHash, or the fake's thread would mix its own onInit and
    // load callbacks into the receiver's entries.
    WrapperTest() { plugin->answerInit = false; }
    // The callback proxy the wrapper passed with its latest init, as the third argument after the
    // activity and the hash. Null when init has not reached the plug-in.
    std::shared_ptr<Engine::BridgeObject> Listener() const {
        const auto inits = plugin->Calls("init");
        return inits.empty() ? nullptr
                             : std::get<std::shared_ptr<Engine::BridgeObject>>(inits.back().args.at(2));
    }
    RecordingReceiver receiver;
};

TEST_F(WrapperTest, BeforeInitialisationEveryOperationButFourIsAnError) {
    // With "zone" capped in the plug-in, the false answer to the cap query below can only come
    // from the wrapper refusing the call.
    plugin->cappedPlacements = {"zone"};
    Engine::LogCapture log;
    TessaroMediation::ShowBannerWithZone("zone");
    TessaroMediation::ShowBannerWithZone("zone", TessaroMediationBannerSettings::BANNER_TOP);
    TessaroMediation::ShowInterstitialWithZone("zone");
    TessaroMediation::ShowVideoRewardedWithZone("zone");
    EXPECT_FALSE(TessaroMediation::isBannerReady());
    EXPECT_FALSE(TessaroMediation::isInterstitialReady());
    EXPECT_FALSE(TessaroMediation::isRewardedVideoReady());
    EXPECT_FALSE(TessaroMediation::isAdLocationCapped("zone", AdTypes::INTERSTITIAL));
    TessaroMediation::SetLogging(true);
    // One error for each refused call: two banners, an interstitial, a video, three readiness
    // queries, the cap query and SetLogging make 9.
    EXPECT_EQ(log.CountContaining(LogType::Error, "You must call InitWithAppHash first"), 9u);

    // These two do nothing at all.
    TessaroMediation::SetBannerSize(Engine::Vector2(3, 4));
    TessaroMediation::HideBanner();
    TessaroMediation::InitTest(kAppHash);
    EXPECT_EQ(log.Count(LogType::Error), 9u);
    // The size is kept by the wrapper itself and can be set at any time, while HideBanner()
    // returns before zeroing it when there was no initialisation.
    EXPECT_EQ(TessaroMediation::BannerSize(), Engine::Vector2(3, 4));
    EXPECT_TRUE(plugin->Calls().empty());
}

TEST_F(WrapperTest, ConsentBeforeInitialisationReachesThePluginWithTheActivity) {
    TessaroMediation::SetUserConsent(true);
    const auto consent = plugin->Calls("setUserConsent");
    ASSERT_EQ(consent.size(), 1u);
    // Shared pointers compare by address, so the argument has to be the very activity object the
    // fixture registered.
    EXPECT_EQ(consent[0].args,
              (std::vector<BridgeValue>{std::shared_ptr<Engine::BridgeObject>(activity), true}));
    // Consent alone does not initialise the wrapper.
    Engine::LogCapture log;
    TessaroMediation::ShowInterstitialWithZone("zone");
    EXPECT_EQ(log.CountContaining(LogType::Error, TessaroMediation::kMustInitFirst), 1u);
}

TEST_F(WrapperTest, AfterInitialisationCallsCarryTheirArgumentsToThePlugin) {
    // The UI thread is not started in these tests, so posted calls run inline and are recorded, in
    // order, before each request returns.
    TessaroMediation::InitWithAppHash(kAppHash, &receiver, kAllFormats);
    TessaroMediation::ShowBannerWithZone("b1");
    TessaroMediation::ShowBannerWithZone("b2", TessaroMediationBannerSettings::BANNER_TOP);
    TessaroMediation::ShowInterstitialWithZone("i1");
    TessaroMediation::ShowVideoRewardedWithZone("v1");
    TessaroMediation::InitTest(kAppHash);
    TessaroMediation::SetUserConsent(false);
    // Converted to the base pointer, the type in which bridge values hold objects.
    const std::shared_ptr<Engine::BridgeObject> a = activity;
    const std::vector<std::pair<std::string, std::vector<BridgeValue>>> expected{
        {"showBanner", {a, std::string("b1")}},       {"showBanner", {a, std::string("b2"), 1, 1}},
        {"showInterstitial", {a, std::string("i1")}}, {"showRewardedVideo", {a, std::string("v1")}},
        {"initTest", {a, std::string(kAppHash)}},     {"setUserConsent", {a, false}},
    };
    // Copied before the queries below, since the fake records those as calls too. The first two
    // entries are setLogging and init, so the expected calls start at index 2 and the total is 2 +
    // 6 = 8.
    const auto calls = plugin->Calls();
    ASSERT_EQ(calls.size(), 2 + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[2 + i].method, expected[i].first);
        EXPECT_EQ(calls[2 + i].args, expected[i].second) << expected[i].first;
    }

    // The queries ask by type number and placement.
    plugin->cappedPlacements = {"capped"};
    // Load() marks the video as loaded on the fake's thread after its delay; without the wait the
    // readiness query could still see false.
    plugin->Load(3);
    plugin->WaitIdle();
    EXPECT_TRUE(TessaroMediation::isRewardedVideoReady());
    EXPECT_FALSE(TessaroMediation::isBannerReady());
    EXPECT_TRUE(TessaroMediation::isAdLocationCapped("capped", AdTypes::BANNER));
    EXPECT_FALSE(TessaroMediation::isAdLocationCapped("other", AdTypes::BANNER));
    const auto capped = plugin->Calls("isAdLocationCapped");
    // The cap query carries no activity: the placement comes first, then the type number, 0 for
    // BANNER.
    EXPECT_EQ(capped.at(0).args, (std::vector<BridgeValue>{std::string("capped"), 0}));
}

TEST_F(WrapperTest, EveryInitPostsLoggingAndInitAgainWithOneDispatcher) {
    TessaroMediation::InitWithAppHash(kAppHash, &receiver, {"banner"});
    // A second init is not skipped or merged with the first: its different format list has to
    // reach the plug-in as well.
    TessaroMediation::InitWithAppHash(kAppHash, &receiver, {"interstitial"});
    std::vector<std::string> methods;
    for (const auto& call : plugin->Calls())
        methods.push_back(call.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"setLogging", "init", "setLogging", "init"}));
    std::vector<TessaroMediationEvents*> dispatchers;
    world.FindObjectsOfType(dispatchers);
    // Only the dispatcher is made once; repeating the init must not add a second one, even though
    // both calls went through.
    ASSERT_EQ(dispatchers.size(), 1u);
    EXPECT_EQ(dispatchers[0]->gameObject()->name(), "TessaroMediationEvents");
    EXPECT_EQ(dispatchers[0], TessaroMediationEvents::Current());
}

TEST_F(WrapperTest, HideBannerZeroesTheSizeOnceInitialised) {
    TessaroMediation::InitWithAppHash(kAppHash, &receiver, kAllFormats);
    TessaroMediation::SetBannerSize(Engine::Vector2(320, 50));
    // Once initialised, hiding both clears the stored size and sends the call to the plug-in;
    // before that it does neither.
    TessaroMediation::HideBanner();
    EXPECT_EQ(TessaroMediation::BannerSize(), Engine::Vector2(0, 0));
    EXPECT_EQ(plugin->Calls("hideBanner").at(0).args,
              std::vector<BridgeValue>{std::shared_ptr<Engine::BridgeObject>(activity)});
}

TEST_F(WrapperTest, OnShowRunsAtOnceOnThePluginThreadAndTheRestOnTheMainThread) {
    TessaroMediation::InitWithAppHash(kAppHash, &receiver, kAllFormats);
    const auto listener = Listener();
    ASSERT_NE(listener, nullptr);
    std::thread::id pluginThread;
    std::thread([&] {
        pluginThread = std::this_thread::get_id();
        // The close is sent before the show on purpose: the receiver must still see the show
        // first, because only the close is queued for the main thread.
        EXPECT_TRUE(Engine::AndroidBridge::CallObject(listener, "onClose",
                                                      {1, std::string("net"), std::string("z")}));
        EXPECT_TRUE(Engine::AndroidBridge::CallObject(listener, "onShow",
                                                      {1, std::string("net"), std::string("z"), 640, 480}));
    }).join();
    // The show ran on the plug-in's thread, after the size was stored; the close waits for the dispatcher.
    auto entries = receiver.Entries();
    // Joining the thread makes its writes visible here, including pluginThread. No frame has run
    // yet, so a queued callback cannot be among the entries.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "show INTERSTITIAL net z");
    EXPECT_EQ(entries[0].thread, pluginThread);
    // The last two onShow arguments become the banner size whatever the ad type: here an
    // interstitial (type 1) sets 640 by 480.
    EXPECT_EQ(TessaroMediation::BannerSize(), Engine::Vector2(640, 480));
    Tick();
    entries = receiver.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].text, "close INTERSTITIAL net z");
    EXPECT_EQ(entries[1].thread, std::this_thread::get_id());
}

TEST_F(WrapperTest, ListenerDeliversEachCallbackWithItsArgumentsAndRefusesOthers) {
    TessaroMediation::InitWithAppHash(kAppHash, &receiver, kAllFormats);
    const auto listener = Listener();
    // onShow is not among these because it skips the queue: it would be recorded ahead of the
    // callbacks sent before it and upset the order checked below.
    const std::vector<std::pair<std::string, std::vector<BridgeValue>>> good{
        {"onInit", {true}},
        {"onMediationTypeLoad", {3}},
        {"onClick", {0, std::string("net"), std::string("z")}},
        {"onError", {std::string("no fill"), 1, std::string("z")}},
        {"onReward", {3, std::string("net"), std::string("v")}},
        {"onMediationTypeLoad", {7}},  // a type outside the list is passed on as it is
    };
    for (const auto& [method, args] : good)
        EXPECT_TRUE(Engine::AndroidBridge::CallObject(listener, method, args)) << method;
    // In turn: an int where a bool is needed, a missing placement, a missing height and an unknown
    // name. A refused call returns false and leaves nothing for the receiver.
    const std::vector<std::pair<std::string, std::vector<BridgeValue>>> bad{
        {"onInit", {1}},
        {"onClose", {1, std::string("net")}},
        {"onShow", {1, std::string("net"), std::string("z"), 640}},
        {"onSomething", {}},
    };
    for (const auto& [method, args] : bad)
        EXPECT_FALSE(Engine::AndroidBridge::CallObject(listener, method, args)) << method;
    Tick();
    // All six accepted callbacks were queued and arrive within one frame in the order sent; a
    // seventh entry would mean a refused one had slipped through.
    EXPECT_EQ(
        receiver.Texts(),
        (std::vector<std::string>{"init true", "loaded VIDEOREWARDED", "click BANNER net z",
                                  "error no fill INTERSTITIAL z", "reward VIDEOREWARDED net v", "loaded 7"}));
}

TEST_F(WrapperTest, WithoutThePluginEveryRequestOnlyLogsItsOperation) {
    // Removes the player class along with the plug-in, so there is no activity to be had either.
    Engine::AndroidBridge::UnregisterAll();
    Engine::LogCapture log;
    TessaroMediation::InitWithAppHash(kAppHash, &receiver, kAllFormats);
    TessaroMediation::ShowBannerWithZone("b");
    TessaroMediation::ShowInterstitialWithZone("i");
    TessaroMediation::ShowVideoRewardedWithZone("v");
    TessaroMediation::SetLogging(true);
    TessaroMediation::SetUserConsent(true);
    TessaroMediation::InitTest(kAppHash);
    TessaroMediation::HideBanner();
    // Exactly one line each also shows that InitWithAppHash writes no SetLogging line of its own
    // here, though with the plug-in it posts setLogging before init.
    for (const char* operation :
         {"InitTessaroWithAppId", "ShowBannerWithZoneId", "ShowInterstitialWithZoneId",
          "ShowVideoRewardedWithZoneId", "SetLogging", "SetUserConsent", "InitTest", "Hide"})
        EXPECT_EQ(log.CountContaining(LogType::Log, operation), 1u) << operation;
    // Without the plug-in the readiness queries answer true and the cap query false, so a caller
    // that checks first still goes on to its request, which then only logs.
    EXPECT_TRUE(TessaroMediation::isBannerReady());
    EXPECT_TRUE(TessaroMediation::isInterstitialReady());
    EXPECT_TRUE(TessaroMediation::isRewardedVideoReady());
    EXPECT_FALSE(TessaroMediation::isAdLocationCapped("any", AdTypes::INTERSTITIAL));
    // The log names the operation but must not give away the app hash passed to it.
    EXPECT_FALSE(log.Contains(kAppHash));
    EXPECT_TRUE(plugin->Calls().empty());
}

TEST_F(WrapperTest, ANewRunStartsUninitialised) {
    TessaroMediation::InitWithAppHash(kAppHash, &receiver, kAllFormats);
    {
        // The initialised state belongs to a world: while this one is current, the init made in
        // the fixture's world no longer counts.
        Engine::World next(std::make_unique<Engine::ManualRealClock>());
        Engine::LogCapture log;
        TessaroMediation::ShowInterstitialWithZone("zone");
        EXPECT_EQ(log.CountContaining(LogType::Error, TessaroMediation::kMustInitFirst), 1u);
        // The refused request must not create a dispatcher as a side effect.
        EXPECT_EQ(TessaroMediationEvents::Current(), nullptr);
    }
}

// Needs no world or plug-in. Names match exactly, case included, and anything unknown falls back
// to SMART at the bottom: "banner_top" gives that, not a banner at the top.
TEST(BannerSettings, DescriptionsGiveSizeAndPosition) {
    using Size = TessaroMediationBannerSize;
    using Position = TessaroMediationBannerPosition;
    const struct {
        const char* description;
        Size size;
        Position position;
    } cases[] = {
        {"BANNER_TOP", Size::BANNER, Position::TOP},   {"BANNER_BOTTOM", Size::BANNER, Position::BOTTOM},
        {"SMART_TOP", Size::SMART, Position::TOP},     {"SMART_BOTTOM", Size::SMART, Position::BOTTOM},
        {"banner_top", Size::SMART, Position::BOTTOM}, {"", Size::SMART, Position::BOTTOM},
    };
    for (const auto& c : cases) {
        // The description is added to each expectation so that a failure names its row.
        const TessaroMediationBannerSettings settings(c.description);
        EXPECT_EQ(settings.size, c.size) << c.description;
        EXPECT_EQ(settings.position, c.position) << c.description;
    }
    // The predefined constants have to agree with what their names give when parsed.
    EXPECT_EQ(TessaroMediationBannerSettings::BANNER_TOP.size, Size::BANNER);
    EXPECT_EQ(TessaroMediationBannerSettings::SMART_BOTTOM.position, Position::BOTTOM);
}

}  // namespace
}  // namespace Game::Services::Testing
