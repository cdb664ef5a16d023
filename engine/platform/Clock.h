#pragma once

#include <atomic>
#include <cstdint>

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
};

// The system's clock and time zone, so a daylight-saving change shows up as a new offset.
class SystemWallClock : public IWallClock {
  public:
    DateTime NowLocal() const override;
    DateTime UtcNow() const override;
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
