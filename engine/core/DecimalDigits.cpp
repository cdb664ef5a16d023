/*
 * Turns integers and floating-point values into bare decimal digits plus a power of ten, then
 * rounds and prints from those digits alone. The Of functions fill a DecimalDigits and finish with
 * Trim, so the other methods can count on there being no trailing zeros and on zero having scale
 * 0. RoundAt changes the digits in place and trims again; the Append methods only read them.
 */
#include "engine/core/DecimalDigits.h"

#include <charconv>
#include <cmath>

namespace Engine {

namespace {

template <typename F>
DecimalDigits OfFloating(F value) {
    DecimalDigits d;
    d.negative = std::signbit(value);
    char text[64];
    // Scientific text has one digit before the point, so scale is the exponent plus 1: 1234.5
    // gives 1.2345e+03, hence digits 12345 and scale 4.
    auto res = std::to_chars(text, text + sizeof(text), value, std::chars_format::scientific);
    const char* p = text;
    const char* end = res.ptr;
    if (p < end && *p == '-') ++p;
    int exponent = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
    }
    if (p < end && *p == 'e') {
        ++p;
        bool negExp = false;
        // from_chars rejects a leading plus, so the sign is consumed by hand first.
        if (p < end && (*p == '+' || *p == '-')) negExp = *p++ == '-';
        std::from_chars(p, end, exponent);
        if (negExp) exponent = -exponent;
    }
    d.scale = exponent + 1;
    // Leading zero only for the value 0 itself.
    if (d.count > 0 && d.digits[0] == '0') d.count = 0;
    d.Trim();
    return d;
}

}  // namespace

DecimalDigits DecimalDigits::OfUnsigned(std::uint64_t value, bool negative) {
    DecimalDigits d;
    d.negative = negative;
    auto res = std::to_chars(d.digits, d.digits + sizeof(d.digits), value);
    d.count = static_cast<int>(res.ptr - d.digits);
    d.scale = d.count;
    if (value == 0) d.count = 0;
    d.Trim();
    return d;
}

DecimalDigits DecimalDigits::OfFloat(float value) {
    return OfFloating(value);
}

DecimalDigits DecimalDigits::OfDouble(double value) {
    return OfFloating(value);
}

void DecimalDigits::Trim() {
    while (count > 0 && digits[count - 1] == '0')
        --count;
    if (count == 0) scale = 0;
}

void DecimalDigits::RoundAt(int keep) {
    if (IsZero()) return;
    if (keep < 0) {
        count = 0;
        scale = 0;
        return;
    }
    if (keep >= count) return;
    const bool up = digits[keep] >= '5';
    count = keep;
    if (up) {
        // A 9 that rounds up would become a trailing zero, so it is cut off: 1.296 kept to 3
        // digits ends as 1.3. When all kept digits are nines, or none are kept, the result is a
        // single 1 one place higher: 9.96 kept to 2 digits gives 10.
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9')
            --i;
        if (i < 0) {
            digits[0] = '1';
            count = 1;
            ++scale;
        } else {
            ++digits[i];
            count = i + 1;
        }
    }
    Trim();
}

void DecimalDigits::AppendSign(std::string& out) const {
    if (negative && !IsZero()) out += '-';
}

void DecimalDigits::AppendGeneral(std::string& out, int maxDigits, char expChar,
                                  bool keepNegativeZero) const {
    if (IsZero()) {
        if (keepNegativeZero && negative) out += '-';
        out += '0';
        return;
    }
    AppendSign(out);
    // The smallest fixed form has scale -3, as in 0.0001; 0.00001 has scale -4 and prints as
    // 1E-05.
    if (scale > maxDigits || scale < -3) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits + 1, digits + count);
        }
        AppendExponent(out, scale - 1, expChar, 2);
        return;
    }
    if (scale <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-scale), '0');
        out.append(digits, digits + count);
        return;
    }
    for (int i = 0; i < scale; ++i)
        out += DigitAt(i);
    if (count > scale) {
        out += '.';
        out.append(digits + scale, digits + count);
    }
}

void AppendExponent(std::string& out, int exponent, char expChar, int minDigits) {
    out += expChar;
    out += exponent < 0 ? '-' : '+';
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof(buf), exponent < 0 ? -exponent : exponent);
    for (int pad = minDigits - static_cast<int>(res.ptr - buf); pad > 0; --pad)
        out += '0';
    out.append(buf, res.ptr);
}

}  // namespace Engine
