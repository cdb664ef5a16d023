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

Whole WholeOfDouble(const Scalar& v, double d) {
    if (!std::isfinite(d)) Fail(Describe(v) + " is not a finite number");
    if (d != std::trunc(d)) Fail(Describe(v) + " has a fraction");
    Whole w;
    if (d >= 0) {
        if (d >= 18446744073709551616.0) Fail(OutOfRange(v));
        w.isUnsigned = true;
        w.u = static_cast<std::uint64_t>(d);
    } else {
        if (d < -9223372036854775808.0) Fail(OutOfRange(v));
        w.i = static_cast<std::int64_t>(d);
    }
    return w;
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
            if (TryParseInt64(text, w.i)) return w;
            // Beyond int64: a plain unsigned number.
            const std::string_view digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
            const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), w.u);
            const bool whole =
                !digits.empty() && digits[0] != '-' && res.ptr == digits.data() + digits.size();
            if (whole && res.ec == std::errc()) {
                w.isUnsigned = true;
                return w;
            }
            if (whole && res.ec == std::errc::result_out_of_range) Fail(OutOfRange(v));
            double d = 0;
            if (!TryParseDouble(text, d) || !std::isfinite(d)) Fail(Describe(v) + " is not a number");
            return WholeOfDouble(v, d);
        }
        default:
            Fail("expected a whole number, got " + Describe(v));
    }
}

}  // namespace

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
    if (w.i < 0 || static_cast<std::uint64_t>(w.i) > max) Fail(OutOfRange(v));
    return static_cast<std::uint64_t>(w.i);
}

double ReadDouble(const Scalar& v) {
    double d = 0;
    switch (v.type) {
        case JsonValue::value_t::number_unsigned:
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
            if (std::fabs(d) >= kFloatLimit) Fail(OutOfRange(v));
            f = static_cast<float>(d);
            // The decimal text went to double first; when that double lies exactly halfway between two floats
            // the second rounding may pick the wrong one, so take the float of its shortest text instead.
            if (static_cast<double>(f) != d) {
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

void ReadGuid(const Scalar& v, Guid& out) {
    if (v.type != JsonValue::value_t::string) Fail("expected a GUID text, got " + Describe(v));
    if (!Guid::TryParse(v.text, out)) Fail(Describe(v) + " is not a GUID");
}

void ReadDateTime(const Scalar& v, DateTime& out) {
    if (v.type != JsonValue::value_t::string) Fail("expected an ISO 8601 date text, got " + Describe(v));
    if (!DateTime::TryParseIso8601(v.text, out)) Fail(Describe(v) + " is not an ISO 8601 date");
}

JsonValue WriteDouble(double value) {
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

void ExpectObject(const JsonValue& v) {
    if (!v.is_object()) Fail("expected an object, got " + Describe(v));
}

void ExpectArray(const JsonValue& v) {
    if (!v.is_array()) Fail("expected an array, got " + Describe(v));
}

std::int64_t ReadKeyInt(std::string_view key, std::int64_t min, std::int64_t max) {
    std::int64_t v = 0;
    if (!TryParseInt64(key, v) || v < min || v > max)
        Fail("the key is not a whole number in the key's range");
    return v;
}

std::uint64_t ReadKeyUnsigned(std::string_view key, std::uint64_t max) {
    const std::string_view t = TrimAsciiSpace(key);
    std::uint64_t v = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size() || v > max)
        Fail("the key is not a whole number in the key's range");
    return v;
}

}  // namespace Engine::JsonDetail
