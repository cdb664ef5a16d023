/*
 * Converts between calendar parts, 100 ns ticks, Unix time, chrono time points and ISO 8601 text.
 * Calendar dates pass through a day count from 1970, shifted to year one to make ticks. The stored
 * ticks are the clock reading, and subtracting the offset gives the instant, which the Unix and
 * time point conversions use. Parts, parsed text and raw ticks all have to pass Valid before a
 * DateTime is made from them.
 */
#include "engine/core/DateTime.h"

#include <time.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Engine {

namespace {

constexpr std::int64_t kTicksPerMinute = TimeSpan::TicksPerMinute;
constexpr std::int64_t kTicksPerDay = TimeSpan::TicksPerDay;
constexpr std::int64_t kDaysFromYearOneToUnixEpoch = 719162;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil calendar algorithms).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last. 2024-03-01 gives era 5, yoe 24, doy 0 and doe 8766, hence 730485 + 8766 -
    // 719468 = 19783.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years: -1 falls in era -1,
    // not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Five months from March span 153 days, which gives the month starts without a table: April 1
    // is (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil, with the same March-based year and 400-year eras of 146097 days.
constexpr Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. The last term matters on the final day of an
    // era: 146096 becomes 145999 and stays in year 399, where 146000 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the civil year that follows their March-based one.
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

static_assert(DaysFromCivil(1, 1, 1) == -kDaysFromYearOneToUnixEpoch);

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month indexes the table, so it must already be 1 to 12; TryCreate checks it first.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

Civil CivilOf(std::int64_t ticks) {
    // Plain division is enough because a valid reading is never negative.
    return CivilFromDays(ticks / kTicksPerDay - kDaysFromYearOneToUnixEpoch);
}

TimeSpan SpanFrom(double value, double ticksPerUnit) {
    // The range is tested on the double, as casting one that does not fit is undefined. -2^63
    // itself is refused too, so a span made here can be negated without overflow.
    const double ticks = std::round(value * ticksPerUnit);
    // 2^63 is exactly representable; anything at or beyond it (or NaN) does not fit.
    if (!(ticks > -9223372036854775808.0 && ticks < 9223372036854775808.0))
        throw std::out_of_range("TimeSpan: value out of range");
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

// Digits are gathered lowest first and written out backwards after the zero padding, so 7 at width
// 2 gives "07". The width is a minimum, and the value must not be negative.
void AppendDigits(std::string& out, int value, int width) {
    char buf[12];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int pad = width - n; pad > 0; --pad)
        out += '0';
    while (n > 0)
        out += buf[--n];
}

// Takes exactly `count` digits, with no sign or space. The position moves only on success, but
// `value` may hold a partial number after a failure.
bool ReadDigits(std::string_view t, std::size_t& pos, int count, int& value) {
    if (pos + static_cast<std::size_t>(count) > t.size()) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = t[pos + static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += static_cast<std::size_t>(count);
    return true;
}

bool Expect(std::string_view t, std::size_t& pos, char c) {
    if (pos >= t.size() || t[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    return SpanFrom(seconds, static_cast<double>(TicksPerSecond));
}
TimeSpan TimeSpan::FromMilliseconds(double ms) {
    return SpanFrom(ms, static_cast<double>(TicksPerMillisecond));
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return SpanFrom(minutes, static_cast<double>(TicksPerMinute));
}
TimeSpan TimeSpan::FromHours(double hours) {
    return SpanFrom(hours, static_cast<double>(TicksPerHour));
}
TimeSpan TimeSpan::FromDays(double days) {
    return SpanFrom(days, static_cast<double>(TicksPerDay));
}

bool DateTime::Valid(std::int64_t ticks, int offsetMinutes, DateTimeKind kind) {
    if (ticks < 0 || ticks > MaxTicks) return false;
    if (offsetMinutes < -MaxOffsetMinutes || offsetMinutes > MaxOffsetMinutes) return false;
    if (kind != DateTimeKind::Local && offsetMinutes != 0) return false;
    // The reading and the instant must both fit: 0001-01-01T00:00:00 at +01:00 reads as tick 0 but
    // its instant is 36000000000 ticks too early.
    const std::int64_t utc = ticks - static_cast<std::int64_t>(offsetMinutes) * kTicksPerMinute;
    return utc >= 0 && utc <= MaxTicks;
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            std::int64_t fractionTicks, DateTimeKind kind,
                                            int offsetMinutes) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    // A leap second, written as second 60, is refused.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (fractionTicks < 0 || fractionTicks >= TicksPerSecond) return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                              kDaysFromYearOneToUnixEpoch;
    const std::int64_t ticks = days * kTicksPerDay + hour * TimeSpan::TicksPerHour +
                               minute * kTicksPerMinute + second * TicksPerSecond + fractionTicks;
    if (!Valid(ticks, offsetMinutes, kind)) return std::nullopt;
    return DateTime(ticks, offsetMinutes, kind);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, std::int64_t fractionTicks,
                   DateTimeKind kind, int offsetMinutes) {
    const auto made = TryCreate(year, month, day, hour, minute, second, fractionTicks, kind, offsetMinutes);
    if (!made) throw std::out_of_range("DateTime: parts out of range");
    *this = *made;
}

DateTime DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind, int offsetMinutes) {
    if (!Valid(ticks, offsetMinutes, kind)) throw std::out_of_range("DateTime: ticks out of range");
    return DateTime(ticks, offsetMinutes, kind);
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
    // The bounds are in whole seconds and tested before the multiplication, which could otherwise
    // overflow. The last accepted second is 253402300799.
    constexpr std::int64_t maxSeconds = (MaxTicks - UnixEpochTicks) / TicksPerSecond;
    constexpr std::int64_t minSeconds = -UnixEpochTicks / TicksPerSecond;
    if (seconds < minSeconds || seconds > maxSeconds)
        throw std::out_of_range("DateTime: seconds out of range");
    return FromTicks(UnixEpochTicks + seconds * TicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms) {
    constexpr std::int64_t maxMs = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
    constexpr std::int64_t minMs = -UnixEpochTicks / TimeSpan::TicksPerMillisecond;
    if (ms < minMs || ms > maxMs) throw std::out_of_range("DateTime: milliseconds out of range");
    return FromTicks(UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond, DateTimeKind::Utc);
}

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point point) {
    using Ticks100ns = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    // Flooring sends times before 1970 to the earlier tick: -50 ns becomes tick -1, where
    // truncation would give 0.
    const auto ticks = std::chrono::floor<Ticks100ns>(point.time_since_epoch()).count();
    return FromTicks(UnixEpochTicks + ticks, DateTimeKind::Utc);
}

DateTime DateTime::LocalFromTimePoint(std::chrono::system_clock::time_point point) {
    return FromTimePoint(point).ToLocal();
}

int DateTime::Year() const {
    return CivilOf(ticks_).year;
}
int DateTime::Month() const {
    return CivilOf(ticks_).month;
}
int DateTime::Day() const {
    return CivilOf(ticks_).day;
}

DateTime DateTime::ToUtc() const {
    // No new check is needed, since Valid has already held the instant to the range. An
    // unspecified reading keeps its ticks and becomes Utc.
    return DateTime(UtcTicks(), 0, DateTimeKind::Utc);
}

DateTime DateTime::ToOffset(int offsetMinutes) const {
    // Throws through FromTicks when the offset is beyond 14 hours or the shifted reading leaves
    // the calendar.
    return FromTicks(UtcTicks() + static_cast<std::int64_t>(offsetMinutes) * kTicksPerMinute,
                     DateTimeKind::Local, offsetMinutes);
}

DateTime DateTime::ToLocal() const {
    const time_t seconds = static_cast<time_t>(ToUnixSeconds());
    struct tm local {};
    int offset = 0;
    // tm_gmtoff is in seconds east of UTC, and seconds beyond a whole minute are dropped: 1172
    // becomes 19 minutes. If the lookup fails the offset stays 0, and the result is still of Local
    // kind.
    if (localtime_r(&seconds, &local)) offset = static_cast<int>(local.tm_gmtoff / 60);
    if (offset < -MaxOffsetMinutes || offset > MaxOffsetMinutes) offset = 0;
    // Near the ends of the calendar an offset could push the reading out of range; keep UTC there.
    const std::int64_t reading = UtcTicks() + static_cast<std::int64_t>(offset) * kTicksPerMinute;
    // Without this ToOffset would throw for such dates.
    if (reading < 0 || reading > MaxTicks) offset = 0;
    return ToOffset(offset);
}

std::int64_t DateTime::ToUnixSeconds() const {
    const std::int64_t t = UtcTicks() - UnixEpochTicks;
    // Rounds down on both sides of 1970: one tick before the epoch is second -1, where plain
    // division would give 0.
    return t >= 0 ? t / TicksPerSecond : -((-t + TicksPerSecond - 1) / TicksPerSecond);
}

std::int64_t DateTime::ToUnixMilliseconds() const {
    const std::int64_t t = UtcTicks() - UnixEpochTicks;
    constexpr std::int64_t k = TimeSpan::TicksPerMillisecond;
    return t >= 0 ? t / k : -((-t + k - 1) / k);
}

std::chrono::system_clock::time_point DateTime::ToTimePoint() const {
    using Clock = std::chrono::system_clock;
    using Ticks100ns = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    const Ticks100ns since(UtcTicks() - UnixEpochTicks);
    // The clock's duration may be finer than ticks and not span years 1 to 9999: clamp to what it holds.
    const auto lo = std::chrono::floor<Ticks100ns>(Clock::time_point::min().time_since_epoch());
    const auto hi = std::chrono::floor<Ticks100ns>(Clock::time_point::max().time_since_epoch());
    // `lo` is floored and may lie just below the clock's minimum, so equality must clamp as well.
    if (since <= lo) return Clock::time_point::min();
    if (since >= hi) return Clock::time_point::max();
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(since));
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // The room left is compared instead of the sum, which a large positive count could overflow.
    // FromTicks then checks the instant, which can leave the range while the reading is still
    // inside it.
    if ((ticks > 0 && ticks_ > MaxTicks - ticks) || (ticks < 0 && ticks_ < -ticks))
        throw std::out_of_range("DateTime: result out of range");
    return FromTicks(ticks_ + ticks, kind_, offsetMinutes_);
}

std::string DateTime::ToIso8601() const {
    const Civil c = CivilOf(ticks_);
    std::string out;
    // The longest form is 19 characters, 8 for the fraction and 6 for the offset.
    out.reserve(33);
    AppendDigits(out, c.year, 4);
    out += '-';
    AppendDigits(out, c.month, 2);
    out += '-';
    AppendDigits(out, c.day, 2);
    out += 'T';
    AppendDigits(out, Hour(), 2);
    out += ':';
    AppendDigits(out, Minute(), 2);
    out += ':';
    AppendDigits(out, Second(), 2);
    std::int64_t fraction = FractionTicks();
    if (fraction != 0) {
        int digits = 7;
        // Each zero dropped narrows the field by one, so the leading zeros survive: 5000000 gives
        // ".5" and 500 gives ".00005". The loop ends because the fraction is not zero.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        out += '.';
        AppendDigits(out, static_cast<int>(fraction), digits);
    }
    if (kind_ == DateTimeKind::Utc) {
        out += 'Z';
    } else if (kind_ == DateTimeKind::Local) {
        // The sign is written separately, since dividing -30 by 60 would lose it; this gives
        // "-00:30".
        const int off = offsetMinutes_ < 0 ? -offsetMinutes_ : offsetMinutes_;
        out += offsetMinutes_ < 0 ? '-' : '+';
        AppendDigits(out, off / 60, 2);
        out += ':';
        AppendDigits(out, off % 60, 2);
    }
    return out;
}

// `out` is written only when the whole text has been accepted.
bool DateTime::TryParseIso8601(std::string_view t, DateTime& out) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(t, pos, 4, year) || !Expect(t, pos, '-') || !ReadDigits(t, pos, 2, month) ||
        !Expect(t, pos, '-') || !ReadDigits(t, pos, 2, day) || !Expect(t, pos, 'T') ||
        !ReadDigits(t, pos, 2, hour) || !Expect(t, pos, ':') || !ReadDigits(t, pos, 2, minute) ||
        !Expect(t, pos, ':') || !ReadDigits(t, pos, 2, second))
        return false;
    std::int64_t fraction = 0;
    if (pos < t.size() && t[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
            // An eighth digit fails the parse; it is not rounded away.
            if (++digits > 7) return false;
            fraction = fraction * 10 + (t[pos] - '0');
            ++pos;
        }
        if (digits == 0) return false;
        // Scales the digits to ticks: ".25" reads as 25 and becomes 2500000.
        for (; digits < 7; ++digits)
            fraction *= 10;
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    int offset = 0;
    if (pos < t.size() && t[pos] == 'Z') {
        ++pos;
        kind = DateTimeKind::Utc;
    } else if (pos < t.size() && (t[pos] == '+' || t[pos] == '-')) {
        const bool negative = t[pos++] == '-';
        int oh = 0, om = 0;
        // Minutes are limited here because 60 or more would blend into the hours once summed. The
        // 14-hour limit is left to TryCreate, which refuses "+15:00".
        if (!ReadDigits(t, pos, 2, oh) || !Expect(t, pos, ':') || !ReadDigits(t, pos, 2, om) || om > 59)
            return false;
        offset = oh * 60 + om;
        if (negative) offset = -offset;
        kind = DateTimeKind::Local;
    }
    // Anything left over fails, including a lower-case "z" or a trailing space.
    if (pos != t.size()) return false;
    // The digits have only been checked for form so far; this refuses dates such as 2023-02-29.
    const auto made = TryCreate(year, month, day, hour, minute, second, fraction, kind, offset);
    if (!made) return false;
    out = *made;
    return true;
}

}  // namespace Engine
