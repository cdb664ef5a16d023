#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/core/DateTime.h"

namespace Engine {

// The wall clock: the calendar date and time, as opposed to the frame clocks of `Time`. Game code reads it
// through WallClock::Current() so that tests can put a FixedWallClock in its place.
class IWallClock {
  public:
    virtual ~IWallClock() = default;
    // Local time (kind Local) with the UTC offset in force at this instant.
    virtual DateTime NowLocal() const = 0;
    // The same instant as UTC (kind Utc).
    virtual DateTime UtcNow() const = 0;
    // UTC in ticks of 100 ns since 0001-01-01T00:00:00.
    std::int64_t UtcTicks() const { return UtcNow().Ticks(); }

    // The UTC offset in minutes of this clock's zone at an instant. By default the offset of NowLocal(): a
    // clock that knows no zone rules keeps one offset.
    virtual int OffsetMinutesAt(const DateTime& instant) const;

    // The instant as this clock's zone reads it (kind Local).
    DateTime ToLocal(const DateTime& instant) const;
    // The instant at which this clock's zone shows the wall time `reading` (its Ticks(); its kind is
    // ignored), as kind Local. Calendar arithmetic ("18:00 tomorrow") goes through here so that it holds
    // across daylight-saving changes. A wall time shown twice (clocks going back) gives the earlier instant;
    // one the zone skips (clocks going forward) is moved forward by the skipped length (02:30 becomes 03:30).
    // Throws std::out_of_range when the instant leaves years 1 to 9999.
    DateTime FromLocalReading(const DateTime& reading) const;
};

// The system's clock and time zone, so a daylight-saving change shows up as a new offset.
class SystemWallClock : public IWallClock {
  public:
    DateTime NowLocal() const override;
    DateTime UtcNow() const override;
    int OffsetMinutesAt(const DateTime& instant) const override;
};

// A clock that stands still until told otherwise. Safe to read from other threads while a test moves it.
class FixedWallClock : public IWallClock {
  public:
    // 2024-01-01T00:00:00Z on a zone of offset 0.
    FixedWallClock();
    // The instant of `now`; its offset too when it is a Local reading, else offset 0.
    explicit FixedWallClock(const DateTime& now);

    DateTime NowLocal() const override;
    DateTime UtcNow() const override;
    int OffsetMinutesAt(const DateTime& instant) const override;

    // The zone's offset in minutes at an instant: a zone with daylight-saving rules for tests. It replaces
    // the fixed offset until Set or SetOffsetMinutes fixes one again. Offsets beyond +-14:00 read as 0.
    using Zone = std::function<int(const DateTime& instant)>;
    void SetZone(Zone zone);

    void Set(const DateTime& now);
    // Keeps the instant and changes the zone's offset (a daylight-saving change). Throws std::out_of_range
    // beyond
    // +-14:00.
    void SetOffsetMinutes(int offsetMinutes);
    // Moves the instant; a negative span goes back. Throws std::out_of_range when it leaves years 1 to 9999.
    void Advance(TimeSpan span);
    void AdvanceSeconds(double seconds) { Advance(TimeSpan::FromSeconds(seconds)); }

  private:
    std::atomic<std::int64_t> utcTicks_;
    std::atomic<int> offsetMinutes_;
    mutable std::mutex zoneMutex_;
    Zone zone_;
};

class WallClock {
  public:
    // The installed clock, or the system clock when none is.
    static IWallClock& Current();
    // Installs a clock (not owned; it must outlive its use); nullptr restores the system clock.
    static void Set(IWallClock* clock);
};

// Installs a clock for one scope and restores the previous one afterwards.
class ScopedWallClock {
  public:
    explicit ScopedWallClock(IWallClock& clock);
    ~ScopedWallClock();
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;

  private:
    IWallClock* previous_;
};

}  // namespace Engine
