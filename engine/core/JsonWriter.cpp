/*
 * Writes a JSON tree as text, compact or indented, by appending to one string passed down through
 * the recursion. Dump starts WriteValue at level 0, and WriteValue calls itself one level deeper
 * for items and members, leaving doubles and strings to their own helpers. Content that JSON has
 * no form for is replaced: broken UTF-8 by a substitute character, non-finite numbers by null.
 */
#include "engine/core/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/core/NumberText.h"
#include "engine/core/Utf8.h"

namespace Engine {

namespace JsonDetail {

void AppendQuoted(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x80) {
            const std::size_t n = Utf8::SequenceLength(p, end);
            if (n == 0) {
                // These three bytes are U+FFFD in UTF-8. One bad byte is consumed at a time, so a
                // good sequence right after it is still found.
                out += "\xEF\xBF\xBD";
                ++p;
            } else {
                out.append(reinterpret_cast<const char*>(p), n);
                p += n;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++p;
    }
    out += '"';
}

}  // namespace JsonDetail

namespace {

void WriteNumber(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    const std::size_t before = out.size();
    AppendShortest(out, d);
    // Without a dot or an exponent the lexer would read the number back as an integer, so 3
    // becomes 3.0. The search starts at before so that earlier text in out does not count.
    if (out.find_first_of(".E", before) == std::string::npos) out += ".0";
}

void Newline(std::string& out, int level) {
    out += '\n';
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

void WriteValue(std::string& out, const JsonValue& v, bool indented, int level) {
    // Large enough for 64-bit integers, whose longest text has 20 characters. to_chars adds no
    // terminator, so res.ptr marks the end.
    char buf[32];
    switch (v.type()) {
        case JsonValue::value_t::null:
        case JsonValue::value_t::discarded:
            out += "null";
            return;
        case JsonValue::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            return;
        case JsonValue::value_t::number_integer: {
            auto res = std::to_chars(buf, buf + sizeof(buf), v.get<std::int64_t>());
            out.append(buf, res.ptr);
            return;
        }
        case JsonValue::value_t::number_unsigned: {
            auto res = std::to_chars(buf, buf + sizeof(buf), v.get<std::uint64_t>());
            out.append(buf, res.ptr);
            return;
        }
        case JsonValue::value_t::number_float:
            WriteNumber(out, v.get<double>());
            return;
        case JsonValue::value_t::string:
            JsonDetail::AppendQuoted(out, v.get_ref<const std::string&>());
            return;
        case JsonValue::value_t::binary: {
            // Never produced by the parser; written as the list of its bytes.
            out += '[';
            bool first = true;
            for (std::uint8_t byte : v.get_binary()) {
                if (!first) out += ',';
                first = false;
                // Promotion to int makes this a decimal number from 0 to 255, not a character.
                out += std::to_string(byte);
            }
            out += ']';
            return;
        }
        case JsonValue::value_t::array: {
            const auto& array = v.get_ref<const JsonValue::array_t&>();
            out += '[';
            for (std::size_t i = 0; i < array.size(); ++i) {
                if (i > 0) out += ',';
                if (indented) Newline(out, level + 1);
                WriteValue(out, array[i], indented, level + 1);
            }
            // The closing bracket goes on a line of its own at this array's level, while an empty
            // array stays [] even when indented. At level 0, [1] becomes three lines, the middle
            // one being 1 after two spaces.
            if (indented && !array.empty()) Newline(out, level);
            out += ']';
            return;
        }
        case JsonValue::value_t::object: {
            const auto& object = v.get_ref<const JsonValue::object_t&>();
            out += '{';
            bool first = true;
            for (const auto& [key, value] : object) {
                // Writing the comma before a member, except the first, leaves none after the last,
                // which the lexer would refuse.
                if (!first) out += ',';
                first = false;
                if (indented) Newline(out, level + 1);
                JsonDetail::AppendQuoted(out, key);
                out += indented ? ": " : ":";
                WriteValue(out, value, indented, level + 1);
            }
            if (indented && !object.empty()) Newline(out, level);
            out += '}';
            return;
        }
    }
}

}  // namespace

namespace Json {

std::string Dump(const JsonValue& value, bool indented) {
    std::string out;
    WriteValue(out, value, indented, 0);
    return out;
}

}  // namespace Json

}  // namespace Engine
