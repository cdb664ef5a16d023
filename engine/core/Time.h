#pragma once

#include <cstdint>

namespace Engine {

// The clocks of the current world's frame. Inside a fixed step, `deltaTime` is the fixed step and `time` the
// fixed-step time.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static std::uint64_t frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float value);
    static bool inFixedTimeStep();
};

// Source of real time (monotonic, unaffected by time scale or pause).
class IRealClock {
  public:
    virtual ~IRealClock() = default;
    virtual double Now() = 0;  // seconds since an arbitrary origin
    // Called once at the start of each frame with the frame's unscaled time, before the cap.
    virtual void OnTick(double /*unscaledDt*/) {}
};

class SteadyRealClock : public IRealClock {
  public:
    SteadyRealClock();
    double Now() override;

  private:
    std::int64_t origin_;
};

// A clock for tests: advances by each frame's unscaled time, and by hand with Advance.
class ManualRealClock : public IRealClock {
  public:
    double Now() override { return now_; }
    void OnTick(double unscaledDt) override {
        if (followFrames) now_ += unscaledDt;
    }
    void Advance(double seconds) { now_ += seconds; }
    bool followFrames = true;

  private:
    double now_ = 0;
};

}  // namespace Engine
