#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// A number as decimal digits: value = 0.d1 d2 d3 ... x 10^scale, with no leading or trailing zero digit. Zero
// has no digits. The formatter and the round-trip number text work on these digits, so rounding happens on
// the decimal text, never on the binary value.
struct DecimalDigits {
    bool negative = false;
    char digits[48] = {};
    int count = 0;
    int scale = 0;

    static DecimalDigits OfUnsigned(std::uint64_t value, bool negative);
    // The shortest round-trip digits of a finite value.
    static DecimalDigits OfFloat(float value);
    static DecimalDigits OfDouble(double value);

    bool IsZero() const { return count == 0; }
    char DigitAt(int index) const { return index >= 0 && index < count ? digits[index] : '0'; }
    // Drops trailing zero digits (zero itself has none).
    void Trim();
    // Keeps the first `keep` significant digits, rounding half away from zero on the first dropped digit.
    void RoundAt(int keep);

    // "-" for a negative value that is not zero.
    void AppendSign(std::string& out) const;
    // General form: fixed notation while the exponent fits `maxDigits`, scientific (d.dddE+dd) beyond.
    void AppendGeneral(std::string& out, int maxDigits, char expChar, bool keepNegativeZero) const;
};

// "E+05": the exponent letter, its sign and at least `minDigits` digits.
void AppendExponent(std::string& out, int exponent, char expChar, int minDigits);

}  // namespace Engine
