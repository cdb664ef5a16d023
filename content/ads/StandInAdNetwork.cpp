/*
 * Simulates an ad network behind the device bridge with a small state machine. CallStatic decodes
 * the game's calls and records them as timers or screen requests; Pump advances the clock, fires
 * due timers and hands the requests over for display. The shown, clicked, rewarded and closed
 * reports then come back from the widgets. One mutex guards the shared state, and every answer is
 * posted to the worker thread while it is held.
 */
#include "content/ads/StandInAdNetwork.h"

#include <algorithm>
#include <utility>

#include "content/ads/StandInAdPresenter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/TessaroMediationAndroid.h"

namespace Game::Content {

using Engine::BridgeArgs;
using Engine::BridgeValue;
using ObjectRef = std::shared_ptr<Engine::BridgeObject>;

namespace {

// A void answer.
std::optional<BridgeValue> Done() {
    // An engaged optional around a default value, which differs from nullopt, the result
    // CallStatic gives when a method or its arguments do not match.
    return std::optional<BridgeValue>(std::in_place);
}

std::optional<BridgeValue> BoolAnswer(bool value) {
    return std::optional<BridgeValue>(std::in_place, std::in_place_type<bool>, value);
}

const char* TypeName(int type) {
    return type == StandInAdNetwork::kBanner         ? "banner"
           : type == StandInAdNetwork::kInterstitial ? "interstitial"
                                                     : "rewarded video";
}

// Maps the format names passed to init; an unknown name gives nullopt and init skips it.
std::optional<int> TypeOfFormat(const std::string& format) {
    if (format == "banner") return StandInAdNetwork::kBanner;
    if (format == "interstitial") return StandInAdNetwork::kInterstitial;
    if (format == "rewardedvideo") return StandInAdNetwork::kRewardedVideo;
    return std::nullopt;
}

}  // namespace

std::optional<StandInAdNetwork::Mode> StandInAdNetwork::ModeFromName(std::string_view name) {
    if (name == "on") return Mode::Serve;
    if (name == "fail") return Mode::Fail;
    if (name == "none") return Mode::None;
    return std::nullopt;
}

std::shared_ptr<StandInAdNetwork> StandInAdNetwork::Install(Mode mode, bool closeWhenCountdownEnds,
                                                            Timing timing) {
    // Leaves before anything is registered or created, so callers must expect null in this mode.
    if (mode == Mode::None) return nullptr;
    auto network = std::make_shared<StandInAdNetwork>(mode, timing);
    Engine::AndroidBridge::Register(std::string(Services::TessaroMediationAndroid::kGateClass), network);
    Engine::GameObject* host = Engine::GameObject::Create(std::string(StandInAdPresenter::kObjectName));
    // The presenter's host has to outlive scene changes, or nobody would pump the network
    // afterwards.
    Engine::DontDestroyOnLoad(host);
    auto* presenter = host->AddComponent<StandInAdPresenter>();
    presenter->SetNetwork(network);
    presenter->SetCloseWhenCountdownEnds(closeWhenCountdownEnds);
    return network;
}

StandInAdNetwork::StandInAdNetwork(Mode mode, Timing timing) : mode_(mode), timing_(timing) {}

StandInAdNetwork::~StandInAdNetwork() {
    // Stops the worker in the destructor body, before any member is destroyed.
    thread_.Stop();
}

void StandInAdNetwork::Answer(std::string method, std::vector<BridgeValue> args) {
    // The listener is copied at posting time, so a later init does not redirect answers already
    // queued. The call itself runs on the worker without mutex_, so a listener may call back into
    // the network.
    thread_.Post([listener = listener_, method = std::move(method), args = std::move(args)] {
        Engine::AndroidBridge::CallObject(listener, method, args);
    });
}

std::optional<BridgeValue> StandInAdNetwork::CallStatic(std::string_view method,
                                                        const std::vector<BridgeValue>& args) {
    // Held for the whole call. The mutex is not recursive, so Answer and ShowFullScreen rely on
    // this lock and must not take it themselves.
    std::lock_guard lock(mutex_);
    if (method == "isAdTypeLoaded") {
        auto a = BridgeArgs<int>(args);
        if (!a) return std::nullopt;
        // A type that was never loaded, such as 2, gets a new false entry and so answers false.
        return BoolAnswer(loaded_[std::get<0>(*a)]);
    }
    if (method == "isAdLocationCapped") {
        if (!BridgeArgs<std::string, int>(args)) return std::nullopt;
        return BoolAnswer(false);
    }
    if (method == "setLogging") {
        auto a = BridgeArgs<bool>(args);
        if (!a) return std::nullopt;
        logging_ = std::get<0>(*a);
        return Done();
    }
    // Every other call passes the activity first, a null reference on the desktop.
    if (args.empty() ||
        !(std::holds_alternative<std::monostate>(args[0]) || std::holds_alternative<ObjectRef>(args[0])))
        return std::nullopt;
    // Drops the activity, so the patterns below describe only the method's own arguments.
    const std::vector<BridgeValue> rest(args.begin() + 1, args.end());
    if (method == "init") {
        auto a = BridgeArgs<std::string, ObjectRef, std::vector<std::string>>(rest);
        if (!a || !std::get<1>(*a)) return std::nullopt;
        listener_ = std::get<1>(*a);
        // Due times count from the last Pump, not from the moment of the call. With the default
        // delays and a last Pump at 10.0, onInit is due at 10.5 and each load at 12.0.
        timers_.push_back(Timer{now_ + timing_.initDelay, true, 0});
        for (const std::string& format : std::get<2>(*a)) {
            if (auto type = TypeOfFormat(format))
                timers_.push_back(Timer{now_ + timing_.initDelay + timing_.loadDelay, false, *type});
        }
        return Done();
    }
    if (method == "setUserConsent") {
        auto a = BridgeArgs<bool>(rest);
        if (!a) return std::nullopt;
        consent_ = std::get<0>(*a);
        return Done();
    }
    if (method == "initTest") {
        if (!BridgeArgs<std::string>(rest)) return std::nullopt;
        Engine::Log::Info("Stand-in ad network: there is no test suite on the desktop");
        return Done();
    }
    if (method == "hideBanner") {
        if (!rest.empty()) return std::nullopt;
        requests_.push_back(Request{Request::Kind::HideBanner, kBanner, {}});
        return Done();
    }
    if (method == "showBanner") {
        // Accepts a zone alone or a zone with two integers; the integers are checked but do not
        // affect the banner. Either match guarantees that rest[0] is a string.
        const bool placed = BridgeArgs<std::string, int, int>(rest).has_value();
        if (!placed && !BridgeArgs<std::string>(rest)) return std::nullopt;
        const std::string zone = std::get<std::string>(rest[0]);
        if (!loaded_[kBanner]) {
            Answer("onError", {std::string("no banner loaded"), kBanner, zone});
        } else {
            // The loaded flag stays set, so a banner can be shown again without another load,
            // unlike a full-screen ad.
            requests_.push_back(Request{Request::Kind::Banner, kBanner, zone});
        }
        return Done();
    }
    if (method == "showInterstitial" || method == "showRewardedVideo") {
        auto a = BridgeArgs<std::string>(rest);
        if (!a) return std::nullopt;
        ShowFullScreen(method == "showInterstitial" ? kInterstitial : kRewardedVideo, std::get<0>(*a));
        return Done();
    }
    return std::nullopt;
}

// Refuses a second ad while one is up, then one that has not loaded. Both flags change here rather
// than when the card appears, so another call before the next Pump is already refused.
void StandInAdNetwork::ShowFullScreen(int type, const std::string& zone) {
    if (fullScreenShowing_) return Answer("onError", {std::string("an ad is already on screen"), type, zone});
    if (!loaded_[type]) return Answer("onError", {std::string("no ad loaded"), type, zone});
    loaded_[type] = false;
    fullScreenShowing_ = true;
    requests_.push_back(Request{Request::Kind::FullScreen, type, zone});
}

std::vector<StandInAdNetwork::Request> StandInAdNetwork::Pump(double now) {
    std::lock_guard lock(mutex_);
    now_ = now;
    // A stable sort keeps timers with equal due times in the order they were queued, so onInit
    // still precedes the loads when the load delay is zero.
    std::stable_sort(timers_.begin(), timers_.end(),
                     [](const Timer& a, const Timer& b) { return a.due < b.due; });
    std::size_t fired = 0;
    // Fires everything due, however long the frame took: with timers at 0.5, 2.0 and 2.0, a Pump
    // at 2.0 fires all three.
    for (; fired < timers_.size() && timers_[fired].due <= now; ++fired) {
        const Timer& timer = timers_[fired];
        if (timer.isInit) {
            // Initialisation succeeds in Fail mode too; only the loads fail.
            Answer("onInit", {true});
        } else if (mode_ == Mode::Fail) {
            ++counts_.failedLoads;
            if (logging_)
                Engine::Log::Info(std::string("Stand-in ad network: no ") + TypeName(timer.type) +
                                  " to load");
            Answer("onError", {std::string("no fill"), timer.type, std::string()});
        } else {
            loaded_[timer.type] = true;
            if (logging_)
                Engine::Log::Info(std::string("Stand-in ad network: ") + TypeName(timer.type) + " loaded");
            Answer("onMediationTypeLoad", {timer.type});
        }
    }
    // Erased after the loop, because timer refers into the vector while it runs.
    timers_.erase(timers_.begin(), timers_.begin() + static_cast<std::ptrdiff_t>(fired));
    // Leaves the queue empty, so each request is handed over once.
    return std::exchange(requests_, {});
}

void StandInAdNetwork::Shown(int type, const std::string& zone, int width, int height) {
    std::lock_guard lock(mutex_);
    ++counts_.shown;
    if (logging_)
        Engine::Log::Info(std::string("Stand-in ad network: ") + TypeName(type) + " shown for " + zone);
    Answer("onShow", {type, std::string(kProvider), zone, width, height});
}

void StandInAdNetwork::Clicked(int type, const std::string& zone) {
    std::lock_guard lock(mutex_);
    ++counts_.clicked;
    Answer("onClick", {type, std::string(kProvider), zone});
}

// Leaves fullScreenShowing_ set: the card is still up, and only Closed frees the slot.
void StandInAdNetwork::Rewarded(int type, const std::string& zone) {
    std::lock_guard lock(mutex_);
    ++counts_.rewarded;
    Answer("onReward", {type, std::string(kProvider), zone});
}

void StandInAdNetwork::Closed(int type, const std::string& zone) {
    std::lock_guard lock(mutex_);
    ++counts_.closed;
    // Lets the next full-screen ad through once its type is loaded. The reload is timed from the
    // last Pump: at 20.0 with a 1.5 second delay it is due at 21.5.
    fullScreenShowing_ = false;
    timers_.push_back(Timer{now_ + timing_.loadDelay, false, type});
    Answer("onClose", {type, std::string(kProvider), zone});
}

// Returns a copy made under the lock, so the counters belong to one moment.
StandInAdNetwork::Counts StandInAdNetwork::AdCounts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

bool StandInAdNetwork::UserConsent() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

}  // namespace Game::Content
