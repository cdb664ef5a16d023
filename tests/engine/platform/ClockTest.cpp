#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace Engine
