/*
 * Turns text into integers and floating-point numbers; the output is written only on success, so a
 * refused text leaves the caller's value as it was. Both paths trim the text and take off one sign
 * by hand. Integers are then built digit by digit as an unsigned magnitude, while floating-point
 * text must pass a grammar check before std::from_chars converts it.
 */
#include "engine/core/NumberParsing.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "engine/core/AsciiText.h"

namespace Engine {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the decimal grammar of `t` (no sign) and tells whether the value's magnitude is below 1, which
// decides between underflow and overflow when the conversion reports a value out of range.
bool CheckDecimal(std::string_view t, bool& belowOne) {
    std::size_t i = 0;
    std::size_t intDigits = 0, fracDigits = 0;
    int firstNonZero = 0;  // decimal position of the leading non-zero digit: > 0 left of the point
    bool seenNonZero = false;
    while (i < t.size() && IsDigit(t[i])) {
        if (!seenNonZero && t[i] != '0') {
            seenNonZero = true;
            firstNonZero = 1;
        } else if (seenNonZero) {
            ++firstNonZero;
        }
        ++i;
        ++intDigits;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        int zeros = 0;
        while (i < t.size() && IsDigit(t[i])) {
            if (!seenNonZero) {
                if (t[i] != '0') {
                    seenNonZero = true;
                    // Zeros after the point push the position down: "0.5" gives 0 and "0.05" gives
                    // -1, while "120" gave 3 in the loop above.
                    firstNonZero = -zeros;
                } else {
                    ++zeros;
                }
            }
            ++i;
            ++fracDigits;
        }
    }
    // Refuses "", "." and "e5", yet lets "5." and ".5" through.
    if (intDigits + fracDigits == 0) return false;
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool neg = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
        if (i >= t.size() || !IsDigit(t[i])) return false;
        while (i < t.size() && IsDigit(t[i])) {
            // Further digits are read but dropped once the exponent reaches 100000000, so it stays
            // below a billion and cannot overflow.
            if (exponent < 100000000) exponent = exponent * 10 + (t[i] - '0');
            ++i;
        }
        if (neg) exponent = -exponent;
    }
    if (i != t.size()) return false;
    // "12e-2" gives 2 - 2 = 0, below one; "12e-1" gives 1, not below.
    belowOne = firstNonZero + exponent <= 0;
    return true;
}

template <typename F>
bool ParseFloating(std::string_view text, F& out) {
    std::string_view t = TrimAsciiSpace(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (EqualsLowerAscii(t, "nan")) {
        out = std::numeric_limits<F>::quiet_NaN();
        return true;
    }
    if (EqualsLowerAscii(t, "infinity")) {
        out = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
        return true;
    }
    bool belowOne = false;
    // Also stops a second sign, as in "+-1", which std::from_chars would accept as -1.
    if (!CheckDecimal(t, belowOne)) return false;
    F value{};
    auto res = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // The same error code covers both ends of the range: as a double, "1e400" is refused and
        // "1e-400" becomes 0.
        if (!belowOne) return false;
        value = 0;
    } else if (res.ec != std::errc() || res.ptr != t.data() + t.size()) {
        return false;
    }
    // Negating at the end keeps the sign of zero, so "-0" yields negative zero.
    out = negative ? -value : value;
    return true;
}

}  // namespace

bool TryParseInt64(std::string_view text, std::int64_t& out) {
    std::string_view t = TrimAsciiSpace(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return false;
    const std::uint64_t limit = negative
                                    ? std::uint64_t{1} << 63
                                    : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t v = 0;
    for (char c : t) {
        if (!IsDigit(c)) return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so v never wraps. With the positive limit ending in 807, a
        // final 8 after 922337203685477580 is refused and a final 7 passes.
        if (v > (limit - digit) / 10) return false;
        v = v * 10 + digit;
    }
    // Subtracting as unsigned lets a magnitude of 2^63 become the minimum value, which negating a
    // signed integer could not do.
    out = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return true;
}

bool TryParseInt(std::string_view text, int& out) {
    std::int64_t v = 0;
    if (!TryParseInt64(text, v)) return false;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

bool TryParseFloat(std::string_view text, float& out) {
    return ParseFloating(text, out);
}
bool TryParseDouble(std::string_view text, double& out) {
    return ParseFloating(text, out);
}

}  // namespace Engine
