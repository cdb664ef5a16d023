#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace Engine {
namespace {

TEST(PlatformClockTest, FixedClockGivesUtcLocalAndTicks) {
    FixedWallClock clock;
    EXPECT_EQ(clock.UtcTicks(), 638396640000000000);  // 2024-01-01T00:00:00Z
    EXPECT_EQ(clock.UtcNow().Kind(), DateTimeKind::Utc);

    // A local reading fixes both the instant and the zone's offset.
    clock.Set(DateTime(2024, 3, 30, 23, 30, 0, 0, DateTimeKind::Local, 60));
    EXPECT_EQ(clock.NowLocal().ToIso8601(), "2024-03-30T23:30:00+01:00");
    EXPECT_EQ(clock.UtcNow().ToIso8601(), "2024-03-30T22:30:00Z");
    EXPECT_EQ(clock.UtcTicks(), clock.NowLocal().UtcTicks());

    clock.AdvanceSeconds(1800.25);
    EXPECT_EQ(clock.NowLocal().ToIso8601(), "2024-03-31T00:00:00.25+01:00");
    // A daylight-saving change moves the reading, not the instant.
    const auto before = clock.UtcTicks();
    clock.SetOffsetMinutes(120);
    EXPECT_EQ(clock.UtcTicks(), before);
    EXPECT_EQ(clock.NowLocal().ToIso8601(), "2024-03-31T01:00:00.25+02:00");

    clock.Advance(-TimeSpan(TimeSpan::TicksPerDay));
    EXPECT_EQ(clock.UtcNow().ToIso8601(), "2024-03-29T23:00:00.25Z");

    EXPECT_THROW(clock.SetOffsetMinutes(15 * 60), std::out_of_range);
    EXPECT_THROW(clock.Advance(TimeSpan(DateTime::MaxTicks)), std::out_of_range);
    EXPECT_EQ(clock.UtcNow().ToIso8601(), "2024-03-29T23:00:00.25Z");  // a refused step changes nothing
}

TEST(PlatformClockTest, CurrentIsTheSystemClockUnlessReplaced) {
    const auto systemNow = DateTime::FromTimePoint(std::chrono::system_clock::now());
    const DateTime utc = WallClock::Current().UtcNow();
    const DateTime local = WallClock::Current().NowLocal();
    EXPECT_LT(std::abs((utc - systemNow).TotalSeconds()), 5.0);
    EXPECT_LT(std::abs((local - utc).TotalSeconds()), 5.0);  // the same instant, read on another clock face
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    const std::time_t t = static_cast<std::time_t>(local.ToUnixSeconds());
    std::tm tm{};
    localtime_r(&t, &tm);
    EXPECT_EQ(local.OffsetMinutes(), tm.tm_gmtoff / 60);

    FixedWallClock fixed;
    {
        ScopedWallClock scoped(fixed);
        EXPECT_EQ(&WallClock::Current(), &fixed);
        FixedWallClock inner(DateTime(2030, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc));
        WallClock::Set(&inner);
        EXPECT_EQ(WallClock::Current().UtcNow().Year(), 2030);
        WallClock::Set(&fixed);
    }
    EXPECT_NE(&WallClock::Current(), &fixed);
    EXPECT_NE(dynamic_cast<SystemWallClock*>(&WallClock::Current()), nullptr);
}

// A zone on +01:00 that goes to +02:00 at 2024-03-31T01:00Z and back at 2024-10-27T01:00Z.
int CentralEuropean2024(const DateTime& instant) {
    const DateTime forward(2024, 3, 31, 1, 0, 0, 0, DateTimeKind::Utc);
    const DateTime back(2024, 10, 27, 1, 0, 0, 0, DateTimeKind::Utc);
    return instant >= forward && instant < back ? 120 : 60;
}

TEST(PlatformClockTest, LocalReadingsFollowTheZoneAcrossDaylightSavingChanges) {
    FixedWallClock clock(DateTime(2024, 3, 30, 12, 0, 0, 0, DateTimeKind::Utc));
    clock.SetZone(CentralEuropean2024);
    EXPECT_EQ(clock.NowLocal().ToIso8601(), "2024-03-30T13:00:00+01:00");
    EXPECT_EQ(clock.ToLocal(DateTime(2024, 7, 1, 0, 0, 0, 0, DateTimeKind::Utc)).ToIso8601(),
              "2024-07-01T02:00:00+02:00");

    struct Case {
        DateTime reading;
        const char* local;
    };
    const Case cases[] = {
        {DateTime(2024, 3, 31, 18, 0, 0), "2024-03-31T18:00:00+02:00"},   // after the change
        {DateTime(2024, 3, 31, 1, 59, 59), "2024-03-31T01:59:59+01:00"},  // just before it
        {DateTime(2024, 3, 31, 2, 30, 0), "2024-03-31T03:30:00+02:00"},   // skipped: moved forward
        {DateTime(2024, 10, 27, 2, 30, 0), "2024-10-27T02:30:00+02:00"},  // shown twice: the earlier
        {DateTime(2024, 10, 27, 3, 0, 0), "2024-10-27T03:00:00+01:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clock.FromLocalReading(c.reading).ToIso8601(), c.local) << c.reading.ToIso8601();
    // 18:00 to 18:00 across the spring change is 23 hours.
    EXPECT_EQ((clock.FromLocalReading(DateTime(2024, 3, 31, 18, 0, 0)) -
               clock.FromLocalReading(DateTime(2024, 3, 30, 18, 0, 0)))
                  .TotalHours(),
              23.0);

    // Fixing an offset drops the zone.
    clock.SetOffsetMinutes(-300);
    EXPECT_EQ(clock.FromLocalReading(DateTime(2024, 7, 1, 9, 0, 0)).ToIso8601(), "2024-07-01T09:00:00-05:00");
}

TEST(PlatformClockTest, SystemClockReadsTheSystemZoneRules) {
    // In a child process, so the zone set there does not reach the other tests.
    EXPECT_EXIT(
        {
            ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
            ::tzset();
            SystemWallClock system;
            const bool ok =
                system.OffsetMinutesAt(DateTime(2024, 1, 15, 0, 0, 0, 0, DateTimeKind::Utc)) == 60 &&
                system.OffsetMinutesAt(DateTime(2024, 7, 15, 0, 0, 0, 0, DateTimeKind::Utc)) == 120 &&
                system.FromLocalReading(DateTime(2024, 3, 31, 2, 30, 0)).ToIso8601() ==
                    "2024-03-31T03:30:00+02:00";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Engine
