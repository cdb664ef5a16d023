#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

// One argument of a composite format. Integers, floating-point values, bools and texts convert implicitly, so
// Format("{0:00}/{1:00}", a, b) takes its arguments as they are.
class FormatArg {
  public:
    enum class Kind : std::uint8_t { Int32, Int64, UInt64, Float, Double, Bool, Char, Text };

    template <std::signed_integral I>
    requires(!std::same_as<I, char>) FormatArg(I value)  // NOLINT(google-explicit-constructor)
        : kind_(sizeof(I) <= 4 ? Kind::Int32 : Kind::Int64), i_(static_cast<std::int64_t>(value)) {}
    template <std::unsigned_integral U>
    requires(!std::same_as<U, bool> && !std::same_as<U, char>)
        FormatArg(U value)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::UInt64), u_(static_cast<std::uint64_t>(value)) {}
    FormatArg(bool value) : kind_(Kind::Bool), b_(value) {}      // NOLINT(google-explicit-constructor)
    FormatArg(float value) : kind_(Kind::Float), f_(value) {}    // NOLINT(google-explicit-constructor)
    FormatArg(double value) : kind_(Kind::Double), d_(value) {}  // NOLINT(google-explicit-constructor)
    FormatArg(char value) : kind_(Kind::Char), c_(value) {}      // NOLINT
    FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}    // NOLINT
    FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}  // NOLINT
    FormatArg(const char* value)                                              // NOLINT
        : kind_(Kind::Text), text_(value ? std::string_view(value) : std::string_view()) {}

    Kind kind() const { return kind_; }
    std::int64_t AsInt() const { return i_; }
    std::uint64_t AsUInt() const { return u_; }
    float AsFloat() const { return f_; }
    double AsDouble() const { return d_; }
    bool AsBool() const { return b_; }
    // The text of a Text or Char argument.
    std::string_view AsText() const { return kind_ == Kind::Char ? std::string_view(&c_, 1) : text_; }

  private:
    Kind kind_ = Kind::Int32;
    union {
        std::int64_t i_ = 0;
        std::uint64_t u_;
        float f_;
        double d_;
        bool b_;
        char c_;
    };
    std::string_view text_;
};

// Composite formatting in the invariant culture, as the game writes its texts:
//   "{index[,alignment][:format]}" items; "{{" and "}}" stand for one brace.
//   Standard formats: a letter and an optional precision of up to 9 digits - F (fixed, 2 places by default),
//   N (fixed with "," thousands groups), D (integers only: at least that many digits), X/x (integers only:
//   hex of the value's two's complement), P (percent, "12.50 %"), E/e (d.ddddddE+ddd), G/R (shortest text, as
//   ToString below; G with a precision rounds to that many significant digits). An unknown letter, or D/X on
//   a non-integer, writes the shortest text. Custom formats: "0" and "#" digit placeholders, "." decimal
//   point, "," thousands groups (between placeholders) or scaling by 1000 (just before the point or the end),
//   "%" (value x 100), quoted '...' or
//   "..." literals, "\" escapes, and ";" sections (positive;negative;zero). Scientific custom formats are not
//   supported: "E" is written as a literal.
// Numbers are rounded half away from zero on their decimal digits. A float or double is first taken at its
// shortest round-trip decimal (2.675f is 2.675, so "F2" gives "2.68"). Integer values are exact. A value that
// rounds to zero is written without a sign; only the shortest form keeps negative zero's sign ("-0"), as
// round-trip text must. NaN and infinities are written "NaN", "Infinity", "-Infinity" whatever the format.
// Bools are written "True"/"False" and texts as they are; a format given to either is ignored.
// Never throws: an item whose index has no argument, and any malformed item, is copied to the output as it
// stands (so "{2}" with two arguments stays "{2}"); a lone "}" is copied too.
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <typename... A>
std::string Format(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatList(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, list);
    }
}

// One value with one format, as "{0:format}" would write it (the empty format is the shortest text).
std::string FormatValue(const FormatArg& value, std::string_view format);

// The shortest text that reads back as the same value, invariant culture: "1" for 1.0f, "0.1" for 0.1f,
// "2.5E-05", "1E+15". Fixed notation while the decimal exponent is from -5 up to the type's display
// precision (7 digits for float, 15 for double, or the digit count when that is larger); scientific beyond.
std::string ToString(float value);
std::string ToString(double value);

// Invariant parsing. Leading and trailing ASCII white space is ignored. Integers: an optional sign and
// decimal digits only. Floating point: an optional sign, digits with an optional "." part and an optional
// exponent
// ("1", "-1.5", ".5", "5.", "1e-3"), or the words NaN, Infinity (any case, with a sign). No thousands
// separators. A value beyond the type's range is refused; one too small for it becomes 0 (or a subnormal).
bool TryParseInt(std::string_view text, int& out);
bool TryParseInt64(std::string_view text, std::int64_t& out);
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);

// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> -0).
double RoundHalfToEven(double value);

}  // namespace Engine
