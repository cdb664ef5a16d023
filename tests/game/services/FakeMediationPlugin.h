#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/WorkerThread.h"

namespace Game::Services::Testing {

// The native ad plug-in as the tests play it: it records every call, and answers through the listener proxy
// from a thread of its own, after the delay and with the failures the test sets.
//   init: onInit(initSucceeds) (unless answerInit is off); then, when it succeeded, one load per format:
//         onMediationTypeLoad, or onError for a type in failingTypes.
//   showInterstitial / showRewardedVideo: onError when no ad of the type is loaded; else the ad is used up
//         and onShow(type, kProvider, zone, adWidth, adHeight); unless holdAds, then onReward (a video, when
//         rewardVideos), onClose and, with reloadAfterClose, a new load.
//   showBanner: onShow with the banner's size.
class FakeMediationPlugin : public Engine::AndroidClassStandIn {
  public:
    static constexpr std::string_view kProvider = "FakeNetwork";

    struct Call {
        std::string method;
        std::vector<Engine::BridgeValue> args;
        std::thread::id thread;
    };

    // Set before the calls they affect.
    std::chrono::microseconds delay{200};
    bool answerInit = true;
    bool initSucceeds = true;
    std::set<int> failingTypes;
    std::set<std::string> cappedPlacements;
    bool holdAds = false;
    bool rewardVideos = true;
    bool reloadAfterClose = true;
    int adWidth = 1920, adHeight = 1080;
    int bannerWidth = 1920, bannerHeight = 90;

    ~FakeMediationPlugin() override { thread_.Stop(); }

    std::optional<Engine::BridgeValue> CallStatic(std::string_view method,
                                                  const std::vector<Engine::BridgeValue>& args) override {
        const std::string name(method);
        std::unique_lock lock(mutex_);
        calls_.push_back(Call{name, args, std::this_thread::get_id()});
        if (name == "isAdTypeLoaded") return Answer(loaded_[std::get<int>(args.at(0))]);
        if (name == "isAdLocationCapped")
            return Answer(cappedPlacements.count(std::get<std::string>(args.at(0))) > 0);
        if (name == "init") {
            listener_ = std::get<std::shared_ptr<Engine::BridgeObject>>(args.at(2));
            const auto formats = std::get<std::vector<std::string>>(args.at(3));
            lock.unlock();
            if (answerInit)
                Later([this, formats] {
                    Deliver("onInit", {initSucceeds});
                    if (!initSucceeds) return;
                    for (const std::string& format : formats)
                        Later([this, type = TypeOf(format)] { Loaded(type); });
                });
        } else if (name == "showInterstitial" || name == "showRewardedVideo") {
            const int type = name == "showInterstitial" ? 1 : 3;
            const std::string zone = std::get<std::string>(args.at(1));
            const bool ready = std::exchange(loaded_[type], false);
            lock.unlock();
            Later([this, type, zone, ready] {
                if (!ready) return Deliver("onError", {std::string("not ready"), type, zone});
                Deliver("onShow", {type, std::string(kProvider), zone, adWidth, adHeight});
                if (!holdAds) Finish(type, zone);
            });
        } else if (name == "showBanner") {
            const std::string zone = std::get<std::string>(args.at(1));
            lock.unlock();
            Later([this, zone] {
                Deliver("onShow", {0, std::string(kProvider), zone, bannerWidth, bannerHeight});
            });
        }
        return std::optional<Engine::BridgeValue>(std::in_place);  // void
    }

    // What the plug-in does when a held ad ends: the reward (for a video), the close, then a new load.
    void Finish(int type, const std::string& zone) {
        Later([this, type, zone] {
            if (type == 3 && rewardVideos) Deliver("onReward", {type, std::string(kProvider), zone});
            Deliver("onClose", {type, std::string(kProvider), zone});
            if (reloadAfterClose) Later([this, type] { Loaded(type); });
        });
    }
    // A callback from the plug-in's thread, as the test scripts it.
    void Send(std::string method, std::vector<Engine::BridgeValue> args) {
        thread_.Post([this, method = std::move(method), args = std::move(args)] { Deliver(method, args); });
    }
    void Load(int type) {
        Later([this, type] { Loaded(type); });
    }

    std::vector<Call> Calls(std::string_view method = {}) const {
        std::lock_guard lock(mutex_);
        std::vector<Call> found;
        for (const Call& c : calls_) {
            if (method.empty() || c.method == method) found.push_back(c);
        }
        return found;
    }
    bool IsLoaded(int type) {
        std::lock_guard lock(mutex_);
        return loaded_[type];
    }
    void WaitIdle() { thread_.WaitIdle(); }
    void Stop() { thread_.Stop(); }

  private:
    static std::optional<Engine::BridgeValue> Answer(bool value) {
        return std::optional<Engine::BridgeValue>(std::in_place, std::in_place_type<bool>, value);
    }
    static int TypeOf(const std::string& format) {
        return format == "banner" ? 0 : format == "interstitial" ? 1 : 3;
    }
    void Later(std::function<void()> work) {
        thread_.Post([this, work = std::move(work)] {
            std::this_thread::sleep_for(delay);
            work();
        });
    }
    void Loaded(int type) {
        if (failingTypes.count(type) > 0)
            return Deliver("onError", {std::string("no fill"), type, std::string()});
        {
            std::lock_guard lock(mutex_);
            loaded_[type] = true;
        }
        Deliver("onMediationTypeLoad", {type});
    }
    void Deliver(const std::string& method, const std::vector<Engine::BridgeValue>& args) {
        std::shared_ptr<Engine::BridgeObject> listener;
        {
            std::lock_guard lock(mutex_);
            listener = listener_;
        }
        Engine::AndroidBridge::CallObject(listener, method, args);
    }

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::shared_ptr<Engine::BridgeObject> listener_;
    std::map<int, bool> loaded_;
    Engine::WorkerThread thread_;  // last: stopped before the rest goes
};

}  // namespace Game::Services::Testing
