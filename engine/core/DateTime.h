#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// A length of time in ticks of 100 ns.
class TimeSpan {
  public:
    static constexpr std::int64_t TicksPerMillisecond = 10000;
    static constexpr std::int64_t TicksPerSecond = 10000000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}

    // Rounded to the nearest tick. Throws std::out_of_range when the result does not fit 64-bit ticks (or is
    // NaN).
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    // Components, truncated toward zero and signed like the span: Hours() is 0..23 of a positive span.
    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }

    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ + b.ticks_); }
    constexpr friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ - b.ticks_); }
    constexpr friend bool operator==(TimeSpan, TimeSpan) = default;
    constexpr friend auto operator<=>(TimeSpan, TimeSpan) = default;

  private:
    std::int64_t ticks_ = 0;
};

// How a date-time relates to UTC, which also decides its ISO 8601 suffix:
//   Unspecified: a clock reading with no zone (no suffix; taken as UTC offset 0 for instants),
//   Utc:         a UTC reading (suffix "Z"),
//   Local:       a reading of a local clock with its UTC offset (suffix "+hh:mm" / "-hh:mm"); the player
//                record's dates are of this kind.
enum class DateTimeKind : std::uint8_t { Unspecified, Utc, Local };

// A date and time of day in ticks of 100 ns since 0001-01-01T00:00:00 (years 1 to 9999), with the UTC offset
// of the clock it was read from (a date-time-with-offset value). Ticks() is the clock reading, UtcTicks() the
// instant. Equality and ordering compare instants; IdenticalTo compares reading, offset and kind.
class DateTime {
  public:
    static constexpr std::int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
    static constexpr std::int64_t MaxTicks = 3155378975999999999;       // 9999-12-31T23:59:59.9999999
    static constexpr std::int64_t UnixEpochTicks = 621355968000000000;  // 1970-01-01T00:00:00
    static constexpr int MaxOffsetMinutes = 14 * 60;

    // 0001-01-01T00:00:00, unspecified: the earliest representable date.
    constexpr DateTime() = default;
    // From calendar parts; `fractionTicks` is 0..9999999 ticks within the second. Throws std::out_of_range
    // for parts outside their ranges, an offset beyond +-14:00 (or an offset on a non-Local kind), or an
    // instant outside years 1 to 9999.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             std::int64_t fractionTicks = 0, DateTimeKind kind = DateTimeKind::Unspecified,
             int offsetMinutes = 0);
    static std::optional<DateTime> TryCreate(int year, int month, int day, int hour, int minute, int second,
                                             std::int64_t fractionTicks, DateTimeKind kind,
                                             int offsetMinutes);
    // Throws std::out_of_range like the constructor.
    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified,
                              int offsetMinutes = 0);

    static DateTime FromUnixSeconds(std::int64_t seconds);            // Utc
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);  // Utc
    // The time point as UTC, truncated to whole ticks.
    static DateTime FromTimePoint(std::chrono::system_clock::time_point point);
    // The time point on the system's local clock, with the zone's offset at that instant.
    static DateTime LocalFromTimePoint(std::chrono::system_clock::time_point point);

    std::int64_t Ticks() const { return ticks_; }
    std::int64_t UtcTicks() const { return ticks_ - static_cast<std::int64_t>(offsetMinutes_) * 600000000; }
    int OffsetMinutes() const { return offsetMinutes_; }
    DateTimeKind Kind() const { return kind_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
    // Ticks within the second, 0..9999999.
    std::int64_t FractionTicks() const { return ticks_ % TimeSpan::TicksPerSecond; }

    // The same instant as UTC, or on a clock with the given offset (Local kind), or on the system's local
    // clock.
    DateTime ToUtc() const;
    DateTime ToOffset(int offsetMinutes) const;
    DateTime ToLocal() const;

    std::int64_t ToUnixSeconds() const;  // floored
    std::int64_t ToUnixMilliseconds() const;
    std::chrono::system_clock::time_point ToTimePoint() const;

    // Arithmetic keeps kind and offset. Throws std::out_of_range when the result leaves years 1 to 9999.
    DateTime AddTicks(std::int64_t ticks) const;
    DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
    DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
    DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
    DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
    DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
    DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
    friend DateTime operator+(const DateTime& d, TimeSpan s) { return d.Add(s); }
    friend DateTime operator-(const DateTime& d, TimeSpan s) { return d.Add(-s); }
    // The time between two instants.
    friend TimeSpan operator-(const DateTime& a, const DateTime& b) {
        return TimeSpan(a.UtcTicks() - b.UtcTicks());
    }

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.UtcTicks() == b.UtcTicks(); }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.UtcTicks() <=> b.UtcTicks(); }
    bool IdenticalTo(const DateTime& other) const {
        return ticks_ == other.ticks_ && offsetMinutes_ == other.offsetMinutes_ && kind_ == other.kind_;
    }

    // "2024-05-01T10:20:30", then "." and up to 7 fraction digits without trailing zeros when the second has
    // a fraction, then "Z" (Utc), "+02:00" / "-05:30" (Local; "+00:00" for offset 0) or nothing
    // (Unspecified).
    std::string ToIso8601() const;
    // Reads exactly those forms (and "-00:00" as offset 0); 1 to 7 fraction digits; the kind follows the
    // suffix.
    static bool TryParseIso8601(std::string_view text, DateTime& out);

  private:
    DateTime(std::int64_t ticks, int offsetMinutes, DateTimeKind kind)
        : ticks_(ticks), offsetMinutes_(static_cast<std::int16_t>(offsetMinutes)), kind_(kind) {}
    static bool Valid(std::int64_t ticks, int offsetMinutes, DateTimeKind kind);

    std::int64_t ticks_ = 0;
    std::int16_t offsetMinutes_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace Engine
