/*
 * Answers time queries from the current world's TimeState, fetched anew on each call, so a world
 * must exist. The float getters narrow values that are kept as doubles where a double variant
 * exists, and the setters filter their input through NonNegative. SteadyRealClock supplies real
 * seconds independently of that state.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <cmath>

#include "engine/core/World.h"

namespace Engine {
namespace {
TimeState& T() {
    return World::Get().time();
}
}  // namespace

float Time::deltaTime() {
    const TimeState& t = T();
    // Code shared by frame and fixed updates thus gets the step that applies to it without asking
    // which one is running.
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    const TimeState& t = T();
    return t.inFixedStep ? t.fixedTime : t.time;
}
float Time::unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return T().unscaledTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(World::Get().realtime());
}
double Time::realtimeSinceStartupAsDouble() {
    return World::Get().realtime();
}
std::uint64_t Time::frameCount() {
    return T().frameCount;
}
float Time::timeScale() {
    return T().timeScale;
}
// Negative, NaN and infinite values read as 0: they would otherwise poison every clock for the rest of the
// run.
namespace {
// For example 0.5 stays 0.5, while -2 and NaN both become 0; 0 itself is a valid result.
float NonNegative(float value) {
    return std::isfinite(value) && value > 0 ? value : 0.0f;
}
}  // namespace

void Time::SetTimeScale(float scale) {
    T().timeScale = NonNegative(scale);
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float step) {
    T().fixedDeltaTime = NonNegative(step);
}
float Time::maximumDeltaTime() {
    return T().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float value) {
    T().maximumDeltaTime = NonNegative(value);
}
bool Time::inFixedTimeStep() {
    return T().inFixedStep;
}

SteadyRealClock::SteadyRealClock()
    : origin_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count()) {}

double SteadyRealClock::Now() {
    auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
                   .count();
    // Subtracting as integers first keeps the nanoseconds exact; a difference of 1500000000 then
    // becomes 1.5 seconds.
    return static_cast<double>(now - origin_) * 1e-9;
}

}  // namespace Engine
