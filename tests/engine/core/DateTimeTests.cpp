/*
 * Pins down the date type through its tick count: 100 ns steps from 0001-01-01T00:00, paired with
 * a kind and an offset in minutes. The tests go from calendar parts to ticks and back, then
 * through ISO 8601 text, arithmetic, Unix time and the system clock. Two comparisons matter
 * throughout: == asks whether two values are the same instant, while IdenticalTo also tells apart
 * values that differ in kind and offset. Only the last test changes process state, the TZ
 * variable, and it puts that back before checking its results.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/DateTime.h"

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;

namespace {

TEST(DateTimeTest, TicksOfKnownDates) {
    EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630822816000000000);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(DateTime().Ticks(), 0);
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 9999999).Ticks(), DateTime::MaxTicks);
    // 2024 has a 29 February, so 1 March is two days after the 28th. 2100 is divisible by 100 but
    // not by 400, so there it is one day.
    EXPECT_EQ(DateTime(2024, 3, 1).Ticks() - DateTime(2024, 2, 28).Ticks(), 2 * TimeSpan::TicksPerDay);
    EXPECT_EQ(DateTime(2100, 3, 1).Ticks() - DateTime(2100, 2, 28).Ticks(), 1 * TimeSpan::TicksPerDay);
}

TEST(DateTimeTest, PartsReadBack) {
    const DateTime d(2024, 2, 29, 13, 45, 7, 1234567, DateTimeKind::Local, -330);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.Hour(), 13);
    EXPECT_EQ(d.Minute(), 45);
    EXPECT_EQ(d.Second(), 7);
    // 1234567 ticks are 123.4567 ms, and the part is cut to whole milliseconds, not rounded.
    EXPECT_EQ(d.Millisecond(), 123);
    EXPECT_EQ(d.FractionTicks(), 1234567);
    EXPECT_EQ(d.OffsetMinutes(), -330);
    // Ticks() counts local time, and UTC is local time minus the offset. With -330 minutes, UTC is
    // therefore five and a half hours later.
    EXPECT_EQ(d.UtcTicks(), d.Ticks() + 330 * TimeSpan::TicksPerMinute);
    // Every day of a range of years maps to itself.
    for (std::int64_t day = DateTime(1899, 12, 25).Ticks() / TimeSpan::TicksPerDay;
         day < DateTime(1901, 1, 5).Ticks() / TimeSpan::TicksPerDay; ++day) {
        // The range takes in all of 1900, a century year without a leap day, and the year ends on
        // both sides of it.
        const DateTime t = DateTime::FromTicks(day * TimeSpan::TicksPerDay);
        ASSERT_EQ(DateTime(t.Year(), t.Month(), t.Day()).Ticks(), t.Ticks());
    }
}

// TryCreate reports a bad part through its result, while the constructor and FromTicks throw
// out_of_range for the same kind of mistake.
TEST(DateTimeTest, InvalidPartsAreRefused) {
    EXPECT_FALSE(DateTime::TryCreate(2023, 2, 29, 0, 0, 0, 0, DateTimeKind::Unspecified, 0));
    EXPECT_FALSE(DateTime::TryCreate(2024, 13, 1, 0, 0, 0, 0, DateTimeKind::Unspecified, 0));
    EXPECT_FALSE(DateTime::TryCreate(2024, 1, 1, 24, 0, 0, 0, DateTimeKind::Unspecified, 0));
    EXPECT_FALSE(DateTime::TryCreate(2024, 1, 1, 0, 0, 60, 0, DateTimeKind::Unspecified, 0));
    // A second has 10000000 ticks, so the largest valid fraction is 9999999.
    EXPECT_FALSE(DateTime::TryCreate(2024, 1, 1, 0, 0, 0, 10000000, DateTimeKind::Unspecified, 0));
    EXPECT_FALSE(DateTime::TryCreate(0, 1, 1, 0, 0, 0, 0, DateTimeKind::Unspecified, 0));
    EXPECT_FALSE(DateTime::TryCreate(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Local, 15 * 60));
    // A UTC value may not carry an offset other than zero.
    EXPECT_FALSE(DateTime::TryCreate(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc, 60));
    // The instant must exist too: 0001-01-01T00:00 at +01:00 is before the first instant.
    EXPECT_FALSE(DateTime::TryCreate(1, 1, 1, 0, 0, 0, 0, DateTimeKind::Local, 60));
    EXPECT_THROW(DateTime(2024, 4, 31), std::out_of_range);
    EXPECT_THROW(DateTime::FromTicks(-1), std::out_of_range);
    EXPECT_THROW(DateTime::FromTicks(DateTime::MaxTicks + 1), std::out_of_range);
}

TEST(DateTimeTest, Iso8601Text) {
    // The fraction loses its trailing zeros and disappears when it is zero: 1230000 is written
    // .123, and 5 is written .0000005. A local value at offset 0 ends in +00:00, not Z, which lets
    // the kind survive the round trip.
    const struct {
        DateTime value;
        const char* text;
    } cases[] = {
        {DateTime(2024, 5, 1, 10, 20, 30, 0, DateTimeKind::Local, 120), "2024-05-01T10:20:30+02:00"},
        {DateTime(2019, 5, 1, 10, 20, 30, 1234567, DateTimeKind::Local, 120),
         "2019-05-01T10:20:30.1234567+02:00"},
        {DateTime(2019, 5, 1, 10, 20, 30, 1000000, DateTimeKind::Local, -330), "2019-05-01T10:20:30.1-05:30"},
        {DateTime(2019, 5, 1, 10, 20, 30, 5, DateTimeKind::Local, 0), "2019-05-01T10:20:30.0000005+00:00"},
        {DateTime(2019, 5, 1, 0, 0, 0, 1230000, DateTimeKind::Utc), "2019-05-01T00:00:00.123Z"},
        {DateTime(2019, 5, 1, 23, 59, 59), "2019-05-01T23:59:59"},
        {DateTime(), "0001-01-01T00:00:00"},
        {DateTime(9999, 12, 31, 23, 59, 59, 9999999, DateTimeKind::Utc), "9999-12-31T23:59:59.9999999Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToIso8601(), c.text);
        DateTime back;
        ASSERT_TRUE(DateTime::TryParseIso8601(c.text, back)) << c.text;
        // == would accept a value read back with the wrong kind or offset, as long as the instant
        // matched.
        EXPECT_TRUE(back.IdenticalTo(c.value)) << c.text << " read as " << back.ToIso8601();
    }
    DateTime fromShortFraction;
    ASSERT_TRUE(DateTime::TryParseIso8601("2019-05-01T10:20:30.12-00:00", fromShortFraction));
    // Missing digits count as zeros on the right: .12 is 0.12 s, or 1200000 ticks, not 12.
    EXPECT_EQ(fromShortFraction.FractionTicks(), 1200000);
    EXPECT_EQ(fromShortFraction.OffsetMinutes(), 0);
    EXPECT_EQ(fromShortFraction.Kind(), DateTimeKind::Local);

    // The last entry is well formed and has valid parts, but its instant lies half an hour before
    // tick 0.
    const char* invalid[] = {
        "",
        "2024-05-01",
        "2024-05-01T10:20",
        "2024-05-01 10:20:30",
        "2024-05-01T10:20:30.",
        "2024-05-01T10:20:30.12345678",
        "2024-05-01T10:20:30+2:00",
        "2024-05-01T10:20:30+0200",
        "2024-05-01T10:20:30+02:60",
        "2024-05-01T10:20:30+15:00",
        "2024-05-01T10:20:30z",
        "2024-05-01T10:20:30Zx",
        "2024-13-01T10:20:30",
        "2023-02-29T10:20:30",
        "2024-05-01T24:00:00",
        "24-05-01T10:20:30",
        "+2024-05-01T10:20:30",
        "0001-01-01T00:30:00+01:00",
    };
    for (const char* text : invalid) {
        // Starts from a recognisable date to show that a failed parse leaves the caller's value as
        // it was.
        DateTime out(2000, 1, 1);
        EXPECT_FALSE(DateTime::TryParseIso8601(text, out)) << text;
        EXPECT_TRUE(out.IdenticalTo(DateTime(2000, 1, 1))) << text;
    }
}

TEST(DateTimeTest, InstantsAndOffsets) {
    const DateTime local(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Local, 120);
    const DateTime utc(2024, 5, 1, 10, 0, 0, 0, DateTimeKind::Utc);
    // 12:00 at +02:00 is 10:00 UTC, so the two are equal although their ticks and kinds differ.
    EXPECT_EQ(local, utc);
    EXPECT_FALSE(local.IdenticalTo(utc));
    EXPECT_TRUE(local.ToUtc().IdenticalTo(utc));
    EXPECT_EQ(utc.ToOffset(-300).ToIso8601(), "2024-05-01T05:00:00-05:00");
    EXPECT_LT(utc, utc.AddTicks(1));
    // Subtraction works on instants: 13:00 at +02:00 is 11:00 UTC, one hour after `utc`.
    // Subtracting plain ticks would give three hours.
    EXPECT_EQ((local.AddHours(1) - utc).TotalSeconds(), 3600.0);

    // The carry runs from the seconds through to the day and stops at the leap day. The offset of
    // +01:00 is kept.
    const DateTime d = DateTime(2024, 2, 28, 23, 59, 59, 0, DateTimeKind::Local, 60).AddSeconds(1.5);
    EXPECT_EQ(d.ToIso8601(), "2024-02-29T00:00:00.5+01:00");
    EXPECT_EQ(d.AddDays(-1).Day(), 28);
    EXPECT_THROW(DateTime().AddTicks(-1), std::out_of_range);
    EXPECT_THROW(DateTime::FromTicks(DateTime::MaxTicks).AddSeconds(1), std::out_of_range);

    const TimeSpan span = TimeSpan::FromSeconds(2 * 86400 + 3 * 3600 + 4 * 60 + 5.678);
    EXPECT_EQ(span.Days(), 2);
    EXPECT_EQ(span.Hours(), 3);
    EXPECT_EQ(span.Minutes(), 4);
    EXPECT_EQ(span.Seconds(), 5);
    EXPECT_EQ(span.Milliseconds(), 678);
    // Far more seconds than a tick count can hold, so the conversion has to throw before it
    // overflows.
    EXPECT_THROW(TimeSpan::FromSeconds(1e300), std::out_of_range);
}

TEST(DateTimeTest, UnixTimeAndClockPoints) {
    EXPECT_EQ(DateTime::FromUnixSeconds(0).Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime::FromUnixSeconds(1714558830).ToIso8601(), "2024-05-01T10:20:30Z");
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-1).ToIso8601(), "1969-12-31T23:59:59.999Z");
    // Half a second before the epoch rounds down to -1; cutting towards zero would give 0, the
    // epoch itself. In milliseconds it is exactly -500.
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 5000000, DateTimeKind::Utc).ToUnixSeconds(), -1);
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 5000000, DateTimeKind::Utc).ToUnixMilliseconds(), -500);
    EXPECT_EQ(DateTime(2024, 5, 1, 12, 20, 30, 0, DateTimeKind::Local, 120).ToUnixSeconds(), 1714558830);

    const auto now = std::chrono::system_clock::now();
    const DateTime d = DateTime::FromTimePoint(now);
    EXPECT_EQ(d.Kind(), DateTimeKind::Utc);
    const auto back = d.ToTimePoint();
    // The clock may be finer than 100 ns. The part below one tick is dropped downwards, so the
    // result is never later than `now`, and a second trip loses nothing more.
    EXPECT_LE(back, now);
    EXPECT_LT(now - back, std::chrono::microseconds(1));
    EXPECT_EQ(DateTime::FromTimePoint(back).Ticks(), d.Ticks());
    // Outside the clock's span the point is clamped, not wrapped.
    EXPECT_EQ(DateTime().ToTimePoint(), std::chrono::system_clock::time_point::min());
}

TEST(DateTimeTest, LocalClockUsesTheZoneOffset) {
    const char* saved = std::getenv("TZ");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    const std::string savedValue = saved ? saved : "";
    // POSIX zone strings count hours west of UTC as positive, so -2:30 means two and a half hours
    // ahead.
    setenv("TZ", "<+0230>-2:30", 1);
    tzset();
    const DateTime utc(2024, 5, 1, 10, 0, 0, 0, DateTimeKind::Utc);
    const DateTime local = utc.ToLocal();
    const DateTime fromPoint = DateTime::LocalFromTimePoint(utc.ToTimePoint());
    if (saved)
        setenv("TZ", savedValue.c_str(), 1);
    else
        unsetenv("TZ");
    // The C library keeps the zone it last read, so it must read the restored one too, or later
    // tests in this process could run at +02:30.
    tzset();

    EXPECT_EQ(local.ToIso8601(), "2024-05-01T12:30:00+02:30");
    EXPECT_EQ(local, utc);
    // Converting a date and converting a clock point must agree on kind and offset, not just on
    // the instant.
    EXPECT_TRUE(fromPoint.IdenticalTo(local));
}

}  // namespace
