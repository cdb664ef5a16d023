/*
 * Supplies the current date and time through a replaceable clock and converts between instants and
 * local readings. Conversions in the base class rest on OffsetMinutesAt, so a clock gains zone
 * rules by overriding that one method. The fixed clock stores a UTC instant and derives its local
 * time from it, while an atomic pointer selects the clock that callers get.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <optional>
#include <stdexcept>

namespace Engine {
namespace {

// Not owned; null selects the system clock.
std::atomic<IWallClock*> g_clock{nullptr};

SystemWallClock& System() {
    static SystemWallClock clock;
    return clock;
}

// Only a Local reading brings its own offset; other kinds count as offset 0.
int OffsetOf(const DateTime& d) {
    return d.Kind() == DateTimeKind::Local ? d.OffsetMinutes() : 0;
}

}  // namespace

int IWallClock::OffsetMinutesAt(const DateTime& /*instant*/) const {
    return NowLocal().OffsetMinutes();
}

DateTime IWallClock::ToLocal(const DateTime& instant) const {
    return instant.ToOffset(OffsetMinutesAt(instant));
}

DateTime IWallClock::FromLocalReading(const DateTime& reading) const {
    // The zone's offsets a day before and a day after bracket the reading's instant (no offset exceeds a
    // day); each gives one candidate instant, valid when the zone has that offset there.
    const DateTime asUtc = DateTime::FromTicks(reading.Ticks(), DateTimeKind::Utc);
    // Within a day of either end of the calendar the reading itself is probed, as the shifted date
    // would be out of range.
    const DateTime dayBefore = asUtc.Ticks() >= TimeSpan::TicksPerDay ? asUtc.AddDays(-1) : asUtc;
    const DateTime dayAfter =
        asUtc.Ticks() <= DateTime::MaxTicks - TimeSpan::TicksPerDay ? asUtc.AddDays(1) : asUtc;
    const int earlier = OffsetMinutesAt(dayBefore);
    const int later = OffsetMinutesAt(dayAfter);
    std::optional<DateTime> best;
    for (int offset : {earlier, later}) {
        const DateTime candidate = DateTime::FromTicks(reading.Ticks(), DateTimeKind::Local, offset);
        // Take a zone going from +120 to +60 minutes at 01:00 UTC. The reading 02:30 gives 00:30
        // UTC on +120 and 01:30 UTC on +60; both pass, and the earlier one is kept.
        if (OffsetMinutesAt(candidate) != offset) continue;
        if (!best || candidate < *best) best = candidate;
    }
    // Going from +60 to +120 at 01:00 UTC, 02:30 gives 01:30 UTC and 00:30 UTC, and neither
    // passes. The fallback takes 01:30 UTC, which reads 03:30 on +120.
    if (best) return *best;
    // Skipped by the zone: the reading on the earlier offset, seen on the later one.
    return ToLocal(DateTime::FromTicks(reading.Ticks(), DateTimeKind::Local, earlier));
}

DateTime SystemWallClock::NowLocal() const {
    return DateTime::LocalFromTimePoint(std::chrono::system_clock::now());
}

DateTime SystemWallClock::UtcNow() const {
    return DateTime::FromTimePoint(std::chrono::system_clock::now());
}

int SystemWallClock::OffsetMinutesAt(const DateTime& instant) const {
    return instant.ToLocal().OffsetMinutes();
}

FixedWallClock::FixedWallClock() : FixedWallClock(DateTime(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)) {}

FixedWallClock::FixedWallClock(const DateTime& now)
    : utcTicks_(now.UtcTicks()), offsetMinutes_(OffsetOf(now)) {}

DateTime FixedWallClock::UtcNow() const {
    return DateTime::FromTicks(utcTicks_.load(), DateTimeKind::Utc);
}

DateTime FixedWallClock::NowLocal() const {
    const DateTime now = UtcNow();
    return now.ToOffset(OffsetMinutesAt(now));
}

int FixedWallClock::OffsetMinutesAt(const DateTime& instant) const {
    std::lock_guard lock(zoneMutex_);
    if (!zone_) return offsetMinutes_.load();
    // Runs with zoneMutex_ held, so a zone function must not ask this clock for its local time or
    // offset, nor change its zone.
    const int offset = zone_(instant);
    return offset < -DateTime::MaxOffsetMinutes || offset > DateTime::MaxOffsetMinutes ? 0 : offset;
}

void FixedWallClock::SetZone(Zone zone) {
    std::lock_guard lock(zoneMutex_);
    zone_ = std::move(zone);
}

void FixedWallClock::Set(const DateTime& now) {
    utcTicks_.store(now.UtcTicks());
    offsetMinutes_.store(OffsetOf(now));
    // A zone left in place would override the offset just stored.
    SetZone(nullptr);
}

void FixedWallClock::SetOffsetMinutes(int offsetMinutes) {
    if (offsetMinutes < -DateTime::MaxOffsetMinutes || offsetMinutes > DateTime::MaxOffsetMinutes) {
        // Thrown before anything is stored, so a rejected offset leaves the clock and its zone
        // unchanged.
        throw std::out_of_range("FixedWallClock: offset beyond +-14:00");
    }
    offsetMinutes_.store(offsetMinutes);
    SetZone(nullptr);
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

// Installs the new clock and fetches the old one in a single atomic step. Nested scopes must end
// in reverse order, or a restored pointer may name a clock already replaced.
ScopedWallClock::ScopedWallClock(IWallClock& clock) : previous_(g_clock.exchange(&clock)) {}

ScopedWallClock::~ScopedWallClock() {
    g_clock.store(previous_);
}

}  // namespace Engine
