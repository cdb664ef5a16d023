#include "engine/platform/Clock.h"

#include <chrono>
#include <stdexcept>

namespace Engine {
namespace {

std::atomic<IWallClock*> g_clock{nullptr};

SystemWallClock& System() {
    static SystemWallClock clock;
    return clock;
}

int OffsetOf(const DateTime& d) {
    return d.Kind() == DateTimeKind::Local ? d.OffsetMinutes() : 0;
}

}  // namespace

DateTime SystemWallClock::NowLocal() const {
    return DateTime::LocalFromTimePoint(std::chrono::system_clock::now());
}

DateTime SystemWallClock::UtcNow() const {
    return DateTime::FromTimePoint(std::chrono::system_clock::now());
}

FixedWallClock::FixedWallClock() : FixedWallClock(DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)) {}

FixedWallClock::FixedWallClock(const DateTime& now)
    : utcTicks_(now.UtcTicks()), offsetMinutes_(OffsetOf(now)) {}

DateTime FixedWallClock::UtcNow() const {
    return DateTime::FromTicks(utcTicks_.load(), DateTimeKind::Utc);
}

DateTime FixedWallClock::NowLocal() const {
    return UtcNow().ToOffset(offsetMinutes_.load());
}

void FixedWallClock::Set(const DateTime& now) {
    utcTicks_.store(now.UtcTicks());
    offsetMinutes_.store(OffsetOf(now));
}

void FixedWallClock::SetOffsetMinutes(int offsetMinutes) {
    if (offsetMinutes < -DateTime::MaxOffsetMinutes || offsetMinutes > DateTime::MaxOffsetMinutes) {
        throw std::out_of_range("FixedWallClock: offset beyond +-14:00");
    }
    offsetMinutes_.store(offsetMinutes);
}

void FixedWallClock::Advance(TimeSpan span) {
    utcTicks_.store(UtcNow().Add(span).Ticks());
}

IWallClock& WallClock::Current() {
    IWallClock* clock = g_clock.load();
    return clock != nullptr ? *clock : System();
}

void WallClock::Set(IWallClock* clock) {
    g_clock.store(clock);
}

ScopedWallClock::ScopedWallClock(IWallClock& clock) : previous_(g_clock.exchange(&clock)) {}

ScopedWallClock::~ScopedWallClock() {
    g_clock.store(previous_);
}

}  // namespace Engine
