#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/WorkerThread.h"

namespace Game::Content {

// The stand-in network's delays, in seconds of unscaled time.
struct StandInAdTiming {
    double initDelay = 0.5;  // from init to the network's answer
    double loadDelay = 1.5;  // from then, or from a close, to a loaded ad
    float countdown = 5.0f;  // before a card can be closed
};

// The desktop's ad network: it stands in, on the device bridge, for the native ad-mediation plug-in, so that
// every ad flow of the game can be played. After init it reports itself ready, then each format it was
// given loads after a short delay; a full-screen ad (interstitial or rewarded video) is a card over every
// screen with the game's name and a countdown, then a close button (StandInAdCard); a banner is a strip at
// the bottom of the screen (StandInAdBanner). A used full-screen ad loads again after the load delay. No
// placement is ever capped. Told to fail, it initialises but every load fails, so the game shows no ad.
//
// The plug-in's calls come on any thread (the bridge's UI thread, the game's for the two queries); the
// answers go to the listener from the network's own thread, in order, as a device plug-in's do. Timers and
// cards live on the main thread: the presenter pumps the network once a frame with the unscaled time.
class StandInAdNetwork : public Engine::AndroidClassStandIn {
  public:
    enum class Mode { Serve, Fail, None };
    // The plug-in's ad type numbers.
    static constexpr int kBanner = 0;
    static constexpr int kInterstitial = 1;
    static constexpr int kRewardedVideo = 3;
    static constexpr std::string_view kProvider = "DesktopStandIn";

    using Timing = StandInAdTiming;

    // What the presenter puts on (or takes off) the screen.
    struct Request {
        enum class Kind { FullScreen, Banner, HideBanner };
        Kind kind;
        int type;
        std::string zone;
    };

    struct Counts {
        int shown = 0;
        int clicked = 0;
        int rewarded = 0;
        int closed = 0;
        int failedLoads = 0;
    };

    // "on", "fail" or "none".
    static std::optional<Mode> ModeFromName(std::string_view name);

    // The network for the current world: registered on the device bridge as the plug-in's entry class, with
    // its presenter on a kept object. `closeWhenCountdownEnds` closes every card at the end of its countdown
    // (headless, where nobody clicks). Mode::None registers nothing and answers null: the game then runs with
    // the wrapper's logging stand-in.
    static std::shared_ptr<StandInAdNetwork> Install(Mode mode, bool closeWhenCountdownEnds,
                                                     Timing timing = {});

    StandInAdNetwork(Mode mode, Timing timing);
    ~StandInAdNetwork() override;

    std::optional<Engine::BridgeValue> CallStatic(std::string_view method,
                                                  const std::vector<Engine::BridgeValue>& args) override;

    // Main thread (the presenter): fires the timers due at `now` (unscaled seconds) and hands over what the
    // screen must show.
    std::vector<Request> Pump(double now);
    // Main thread (the cards and the banner).
    void Shown(int type, const std::string& zone, int width, int height);
    void Clicked(int type, const std::string& zone);
    void Rewarded(int type, const std::string& zone);
    void Closed(int type, const std::string& zone);

    Mode NetworkMode() const { return mode_; }
    const Timing& NetworkTiming() const { return timing_; }
    Counts AdCounts() const;
    bool UserConsent() const;
    // Blocks until every answer sent so far has reached the listener (tests).
    void WaitIdle() { thread_.WaitIdle(); }

  private:
    struct Timer {
        double due;
        bool isInit;
        int type;
    };
    // Under mutex_, so answers leave in the order the network decided them.
    void Answer(std::string method, std::vector<Engine::BridgeValue> args);
    void ShowFullScreen(int type, const std::string& zone);

    const Mode mode_;
    const Timing timing_;
    mutable std::mutex mutex_;
    std::shared_ptr<Engine::BridgeObject> listener_;
    std::map<int, bool> loaded_;
    bool fullScreenShowing_ = false;
    bool logging_ = false;
    bool consent_ = false;
    double now_ = 0;
    std::vector<Timer> timers_;
    std::vector<Request> requests_;
    Counts counts_;
    Engine::WorkerThread thread_;  // last: stopped before the rest goes
};

}  // namespace Game::Content
