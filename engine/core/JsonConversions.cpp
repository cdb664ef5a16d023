/*
 * Decides what a scalar field accepts and how floating-point values are written. Integer fields go
 * through ReadWhole, which turns a number or a numeric text into an exact 64-bit Whole, and
 * ReadSigned or ReadUnsigned then checks it against the field's range. The other types have a
 * reader each, and map keys are parsed by a separate pair of functions. Refusals go through Fail,
 * which throws a JsonError that holds the problem without a path; the calling codecs add the
 * place.
 */
#include "engine/core/JsonConversions.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/AsciiText.h"
#include "engine/core/JsonError.h"
#include "engine/core/JsonWriter.h"
#include "engine/core/NumberParsing.h"
#include "engine/core/NumberText.h"

namespace Engine::JsonDetail {

namespace {

std::string OutOfRange(const Scalar& v) {
    return Describe(v) + " is out of the field's range";
}

// The value as a whole number: integers as they are; doubles and numeric texts when whole. `isUnsigned`
// tells which of the two results holds it; the caller checks the range of its type.
struct Whole {
    bool isUnsigned = false;
    std::uint64_t u = 0;
    std::int64_t i = 0;
};

// Every whole number of this magnitude and below has a double of its own; from here on a double may stand for
// several whole numbers (9007199254740993.0 reads as 9007199254740992), so it is not taken as exact.
constexpr double kExactDoubleLimit = 9007199254740992.0;  // 2^53

Whole WholeOfDouble(const Scalar& v, double d) {
    // Must come before the fraction test: NaN differs from its own truncation and would be
    // reported as having a fraction.
    if (!std::isfinite(d)) Fail(Describe(v) + " is not a finite number");
    if (d != std::trunc(d)) Fail(Describe(v) + " has a fraction");
    // The bounds are 2^64 and -2^63. Testing them before exactness gives 1e20 the range message,
    // while 1e16, which would fit, gets the one about 2^53.
    if (d >= 18446744073709551616.0 || d < -9223372036854775808.0) Fail(OutOfRange(v));
    // The limit itself is refused, because 2^53 may already be a rounded neighbour;
    // 9007199254740991.0 still passes.
    if (std::fabs(d) >= kExactDoubleLimit)
        Fail(Describe(v) +
             " is beyond 2^53, where a floating-point number is not exact; write it as an integer");
    Whole w;
    // Negative zero compares equal to zero, so it takes this branch and becomes an unsigned 0.
    if (d >= 0) {
        w.isUnsigned = true;
        w.u = static_cast<std::uint64_t>(d);
    } else {
        w.i = static_cast<std::int64_t>(d);
    }
    return w;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal text ("-12", "3.0", "1e2", "12.50e1") as an exact whole number, from its digits: no rounding
// through a double. False when the text is not a decimal number at all; a fraction or a value beyond 64 bits
// is an error.
bool WholeOfText(const Scalar& v, std::string_view t, Whole& w) {
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    std::string digits;  // significant digits, leading zeros dropped
    std::size_t i = 0;
    // Counts the dropped zeros too, which is how "0" or "0.0" is told from a text without digits
    // such as "-" or ".".
    std::size_t mantissaDigits = 0;
    long long exponent = 0;  // of the last digit
    for (; i < t.size() && IsDigit(t[i]); ++i, ++mantissaDigits) {
        if (!digits.empty() || t[i] != '0') digits += t[i];
    }
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && IsDigit(t[i]); ++i, ++mantissaDigits) {
            if (!digits.empty() || t[i] != '0') digits += t[i];
            // Lowered for a dropped leading zero as well, since it still moves the point: "0.05"
            // is the digit 5 with exponent -2.
            --exponent;
        }
    }
    if (mantissaDigits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
        if (i == t.size() || !IsDigit(t[i])) return false;
        long long e = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i) {
            // Digits past the cap are consumed but not added, so a very long exponent cannot
            // overflow e and the end-of-text test below still works.
            if (e < 100000000) e = e * 10 + (t[i] - '0');
        }
        exponent += negativeExponent ? -e : e;
    }
    if (i != t.size()) return false;
    if (digits.empty()) {  // zero, whatever its sign and exponent
        // w.u is left at its initial 0, so "-0" and "0e999" both read as an unsigned zero.
        w.isUnsigned = true;
        return true;
    }
    if (exponent < 0) {
        // The digits below the point must all be zeros.
        const auto below = static_cast<std::size_t>(-exponent);
        // The first stored digit is not zero, so when the digits below the point are as many as
        // those stored, or more, a fraction is certain. This test also guards the subtraction
        // after it, which would wrap if below were larger than the size.
        if (below >= digits.size() ||
            digits.find_first_not_of('0', digits.size() - below) != std::string::npos)
            Fail(Describe(v) + " has a fraction");
        digits.resize(digits.size() - below);
    } else if (exponent > 0) {
        // The largest 64-bit value has 20 digits. Checking before the append keeps a text like
        // "1e999999999" from building a huge string; "1e19" makes exactly 20 digits and goes on.
        if (digits.size() + static_cast<std::size_t>(exponent) > 20) Fail(OutOfRange(v));
        digits.append(static_cast<std::size_t>(exponent), '0');
    }
    std::uint64_t magnitude = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // Catches what the digit count lets through, such as a 20-digit number above
    // 18446744073709551615.
    if (res.ec != std::errc()) Fail(OutOfRange(v));
    if (!negative) {
        w.isUnsigned = true;
        w.u = magnitude;
    } else if (magnitude <= std::uint64_t{1} << 63) {
        w.i = static_cast<std::int64_t>(0 - magnitude);
    } else {
        Fail(OutOfRange(v));
    }
    return true;
}

Whole ReadWhole(const Scalar& v) {
    Whole w;
    switch (v.type) {
        case JsonValue::value_t::number_unsigned:
            w.isUnsigned = true;
            w.u = v.unsignedInteger;
            return w;
        case JsonValue::value_t::number_integer:
            w.i = v.integer;
            return w;
        case JsonValue::value_t::number_float:
            return WholeOfDouble(v, v.number);
        case JsonValue::value_t::string: {
            const std::string_view text = TrimAsciiSpace(v.text);
            // Plain integers take the short way. WholeOfText handles the rest, such as "3.0",
            // "1e2" or "18446744073709551615", which is too large for a signed result; it throws
            // by itself for fractions and overflow.
            if (TryParseInt64(text, w.i) || WholeOfText(v, text, w)) return w;
            Fail(Describe(v) + " is not a number");
        }
        default:
            Fail("expected a whole number, got " + Describe(v));
    }
}

}  // namespace

// Declared [[noreturn]], so the value-returning readers can end in a call to it without a return
// statement.
void Fail(std::string problem) {
    throw JsonError(std::move(problem));
}

std::string Describe(const Scalar& v) {
    switch (v.type) {
        case JsonValue::value_t::null:
            return "null";
        case JsonValue::value_t::boolean:
            return v.boolean ? "true" : "false";
        case JsonValue::value_t::object:
            return "an object";
        case JsonValue::value_t::array:
            return "an array";
        case JsonValue::value_t::string: {
            // Longer texts are cut to their first 40 bytes plus "...", so a large value does not
            // swamp the message.
            constexpr std::size_t kMax = 40;
            std::string shown;
            if (v.text.size() > kMax)
                AppendQuoted(shown, std::string(v.text.substr(0, kMax)) + "...");
            else
                AppendQuoted(shown, v.text);
            return "the text " + shown;
        }
        case JsonValue::value_t::number_float:
        case JsonValue::value_t::number_integer:
        case JsonValue::value_t::number_unsigned:
            return "the number " + Json::Dump(ToValue(v));
        default:
            return "a binary value";
    }
}

std::string Describe(const JsonValue& v) {
    return Describe(ScalarOf(v));
}

std::int64_t ReadSigned(const Scalar& v, std::int64_t min, std::int64_t max) {
    const Whole w = ReadWhole(v);
    if (w.isUnsigned) {
        // Compared as unsigned, so a value above the signed maximum cannot turn negative and slip
        // under max. This needs max to be non-negative; min needs no test here as long as it is
        // not above zero.
        if (w.u > static_cast<std::uint64_t>(max)) Fail(OutOfRange(v));
        return static_cast<std::int64_t>(w.u);
    }
    if (w.i < min || w.i > max) Fail(OutOfRange(v));
    return w.i;
}

std::uint64_t ReadUnsigned(const Scalar& v, std::uint64_t max) {
    const Whole w = ReadWhole(v);
    if (w.isUnsigned) {
        if (w.u > max) Fail(OutOfRange(v));
        return w.u;
    }
    // The sign is tested first, since -1 converted to unsigned would be the largest 64-bit value.
    // Positive numbers come here too: the text "5" is parsed as a signed integer.
    if (w.i < 0 || static_cast<std::uint64_t>(w.i) > max) Fail(OutOfRange(v));
    return static_cast<std::uint64_t>(w.i);
}

double ReadDouble(const Scalar& v) {
    double d = 0;
    switch (v.type) {
        case JsonValue::value_t::number_unsigned:
            // Integers above 2^53 may be rounded here, which a floating-point field accepts
            // although an integer field insists on exactness.
            return static_cast<double>(v.unsignedInteger);
        case JsonValue::value_t::number_integer:
            return static_cast<double>(v.integer);
        case JsonValue::value_t::number_float:
            d = v.number;
            break;
        case JsonValue::value_t::string:
            if (!TryParseDouble(v.text, d)) Fail(Describe(v) + " is not a number");
            break;
        default:
            Fail("expected a number, got " + Describe(v));
    }
    // Covers numbers and texts alike, so a text that parses to infinity or NaN is refused as well.
    if (!std::isfinite(d)) Fail(Describe(v) + " is not a finite number");
    return d;
}

float ReadFloat(const Scalar& v) {
    float f = 0;
    switch (v.type) {
        case JsonValue::value_t::number_unsigned:
            return static_cast<float>(v.unsignedInteger);
        case JsonValue::value_t::number_integer:
            return static_cast<float>(v.integer);
        case JsonValue::value_t::number_float: {
            const double d = v.number;
            if (!std::isfinite(d)) Fail(Describe(v) + " is not a finite number");
            // Halfway between the largest float and 2^128 and beyond, the value rounds to infinity.
            constexpr double kFloatLimit = 0x1.fffffep127 + 0x1p103;
            // Must precede the cast, because the language does not define converting a double far
            // outside float's range; 1e39 stops here.
            if (std::fabs(d) >= kFloatLimit) Fail(OutOfRange(v));
            f = static_cast<float>(d);
            // The decimal text went to double first; when that double lies exactly halfway between two floats
            // the second rounding may pick the wrong one, so take the float of its shortest text instead.
            if (static_cast<double>(f) != d) {
                // Takes the neighbouring float on d's side; if the mean of the two equals d, the
                // value is a tie. For 16777217.0 the cast gives 16777216, the neighbour is
                // 16777218 and their mean is d, so the float is parsed again from the text.
                const float other = std::nextafter(f, d > static_cast<double>(f) ? HUGE_VALF : -HUGE_VALF);
                if ((static_cast<double>(f) + static_cast<double>(other)) / 2 == d)
                    TryParseFloat(ToString(d), f);
            }
            return f;
        }
        case JsonValue::value_t::string:
            if (!TryParseFloat(v.text, f)) Fail(Describe(v) + " is not a number");
            if (!std::isfinite(f)) Fail(Describe(v) + " is not a finite number");
            return f;
        default:
            Fail("expected a number, got " + Describe(v));
    }
}

// Numbers are not taken as booleans, so 1 and 0 are refused, and so is null.
bool ReadBool(const Scalar& v) {
    if (v.type == JsonValue::value_t::boolean) return v.boolean;
    if (v.type == JsonValue::value_t::string) {
        const std::string_view t = TrimAsciiSpace(v.text);
        if (EqualsLowerAscii(t, "true")) return true;
        if (EqualsLowerAscii(t, "false")) return false;
        Fail(Describe(v) + " is not true or false");
    }
    Fail("expected true or false, got " + Describe(v));
}

void ReadString(const Scalar& v, std::string& out) {
    switch (v.type) {
        case JsonValue::value_t::string:
            out.assign(v.text);
            return;
        // Null counts as an empty text, so an optional string is needed where the two must stay
        // distinct.
        case JsonValue::value_t::null:
            out.clear();
            return;
        case JsonValue::value_t::boolean:
            out = v.boolean ? "true" : "false";
            return;
        case JsonValue::value_t::number_unsigned:
            out = std::to_string(v.unsignedInteger);
            return;
        case JsonValue::value_t::number_integer:
            out = std::to_string(v.integer);
            return;
        case JsonValue::value_t::number_float:
            out = ToString(v.number);
            return;
        default:
            Fail("expected a text, got " + Describe(v));
    }
}

// Null is refused, unlike in ReadString. A field that may be null has to be a std::optional<Guid>,
// whose codec handles null before it gets here.
void ReadGuid(const Scalar& v, Guid& out) {
    if (v.type != JsonValue::value_t::string) Fail("expected a GUID text, got " + Describe(v));
    if (!Guid::TryParse(v.text, out)) Fail(Describe(v) + " is not a GUID");
}

// Dates follow the same rule as GUIDs: numbers and null are refused, and a text must parse.
void ReadDateTime(const Scalar& v, DateTime& out) {
    if (v.type != JsonValue::value_t::string) Fail("expected an ISO 8601 date text, got " + Describe(v));
    if (!DateTime::TryParseIso8601(v.text, out)) Fail(Describe(v) + " is not an ISO 8601 date");
}

JsonValue WriteDouble(double value) {
    // JSON has no notation for NaN or the infinities, so writing stops with an error before such a
    // value enters the tree.
    if (!std::isfinite(value)) Fail("cannot write " + ToString(value) + ": not a finite number");
    return JsonValue(value);
}

JsonValue WriteFloat(float value) {
    if (!std::isfinite(value)) Fail("cannot write " + ToString(value) + ": not a finite number");
    // The double nearest the float's shortest text, so the text written is that text ("0.1", not
    // "0.10000000149011612").
    double d = 0;
    TryParseDouble(ToString(value), d);
    return JsonValue(d);
}

// Null is refused too, so the codecs that give null a meaning of their own test for it before this
// call.
void ExpectObject(const JsonValue& v) {
    if (!v.is_object()) Fail("expected an object, got " + Describe(v));
}

void ExpectArray(const JsonValue& v) {
    if (!v.is_array()) Fail("expected an array, got " + Describe(v));
}

std::int64_t ReadKeyInt(std::string_view key, std::int64_t min, std::int64_t max) {
    std::int64_t v = 0;
    // The key is not named in the message, because the map codec's tree reading puts it into the
    // path.
    if (!TryParseInt64(key, v) || v < min || v > max)
        Fail("the key is not a whole number in the key's range");
    return v;
}

std::uint64_t ReadKeyUnsigned(std::string_view key, std::uint64_t max) {
    const std::string_view t = TrimAsciiSpace(key);
    std::uint64_t v = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // Parsed directly and not through TryParseInt64, so keys above the signed maximum work.
    // from_chars takes no sign for an unsigned type, which refuses "-1" and "+1", and the
    // end-pointer test refuses trailing characters as in "12a".
    if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size() || v > max)
        Fail("the key is not a whole number in the key's range");
    return v;
}

}  // namespace Engine::JsonDetail
