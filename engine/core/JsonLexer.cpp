/*
 * Reads JSON text through one moving pointer, p_, checking the grammar on the way and throwing at
 * the first error. Callers reach a token with Peek, read it with Key, ReadScalar or
 * EnterContainer, and let NextAfterValue decide whether the list goes on. Plain ASCII text comes
 * back as a view of the source, so both the source and the caller's buffer must outlive what is
 * returned. Text with escapes or other bytes is decoded by StringBody, and Number picks the type a
 * number is stored in.
 */
#include "engine/core/JsonLexer.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "engine/core/JsonError.h"
#include "engine/core/NumberParsing.h"
#include "engine/core/Utf8.h"

namespace Engine::JsonDetail {

void JsonLexer::Fail(const char* what) const {
    std::size_t line = 1, column = 1;
    for (const char* q = begin_; q < p_ && q < end_; ++q) {
        if (*q == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    throw JsonError("invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                    ": " + what);
}

void JsonLexer::ExpectEnd() {
    SkipSpace();
    if (p_ != end_) Fail("unexpected text after the JSON value");
}

// The space after a comma is skipped too, since Key and ReadScalar do not skip any before their
// token. A comma followed by the closing bracket still gives true: in [1,] the caller then tries
// to read a value at ] and fails there.
bool JsonLexer::NextAfterValue(char close, const char* what) {
    SkipSpace();
    if (p_ < end_ && *p_ == ',') {
        ++p_;
        SkipSpace();
        return true;
    }
    if (p_ < end_ && *p_ == close) {
        ++p_;
        return false;
    }
    Fail(what);
}

std::string_view JsonLexer::Key(std::string& buffer) {
    if (p_ == end_ || *p_ != '"') Fail("expected a key in quotes");
    const std::string_view key = StringView(buffer);
    SkipSpace();
    if (p_ == end_ || *p_ != ':') Fail("expected ':' after a key");
    ++p_;
    SkipSpace();
    return key;
}

// The position must already be on the value's first character, which alone picks the type; a fresh
// Scalar is null, so that case sets nothing.
Scalar JsonLexer::ReadScalar(std::string& buffer) {
    Scalar s;
    if (p_ == end_) Fail("unexpected end of text");
    switch (*p_) {
        case '"':
            s.type = JsonValue::value_t::string;
            s.text = StringView(buffer);
            return s;
        case 't':
            Literal("true");
            s.type = JsonValue::value_t::boolean;
            s.boolean = true;
            return s;
        case 'f':
            Literal("false");
            s.type = JsonValue::value_t::boolean;
            return s;
        case 'n':
            Literal("null");
            return s;
        case '{':
        case '[':
            Fail("expected a single value");
        default:
            if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) {
                Number(s);
                return s;
            }
            Fail("unexpected character");
    }
}

bool JsonLexer::TryNull() {
    // A leading n commits to null: a word such as nope throws instead of giving false.
    if (Peek() != 'n') return false;
    Literal("null");
    return true;
}

// Depth is passed by value, so EnterContainer raises this call's own copy: nested values see one
// more, and the caller's count needs no decrement afterwards. Keys and texts can share scratch_
// because they are dropped once checked.
void JsonLexer::SkipValue(int depth) {
    const char c = Peek();
    if (c == '{') {
        EnterContainer(depth);
        if (Peek() == '}') {
            ++p_;
            return;
        }
        do {
            Key(scratch_);
            SkipValue(depth);
        } while (NextAfterValue('}', "expected ',' or '}' in an object"));
    } else if (c == '[') {
        EnterContainer(depth);
        if (Peek() == ']') {
            ++p_;
            return;
        }
        do {
            SkipValue(depth);
        } while (NextAfterValue(']', "expected ',' or ']' in an array"));
    } else {
        ReadScalar(scratch_);
    }
}

void JsonLexer::Literal(std::string_view word) {
    // The length is compared first so that the view cannot reach past end_. What follows the word
    // is left to the next step: nullx passes here and fails in NextAfterValue or ExpectEnd.
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
        Fail("invalid literal");
    p_ += word.size();
}

int JsonLexer::Hex4() {
    // Asking for four characters up front lets the loop read without bounds tests. Each digit
    // shifts in four bits: 00E9 goes 0, 0, 0xE, 0xE9.
    if (end_ - p_ < 4) Fail("incomplete \\u escape");
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = *p_++;
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= c - '0';
        else if (c >= 'a' && c <= 'f')
            v |= c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v |= c - 'A' + 10;
        else
            Fail("invalid \\u escape");
    }
    return v;
}

// A view of the source when the text is plain ASCII without escapes, else the text decoded into `buffer`.
std::string_view JsonLexer::StringView(std::string& buffer) {
    ++p_;
    const char* start = p_;
    while (p_ < end_) {
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p_;
    }
    if (p_ < end_ && *p_ == '"') {
        ++p_;
        return std::string_view(start, static_cast<std::size_t>(p_ - 1 - start));
    }
    // The scan stopped at something a view cannot carry, or at the end. The prefix is kept and
    // StringBody goes on from p_: for ab\tc the buffer starts as ab, then gains a tab and c.
    buffer.assign(start, p_);
    StringBody(buffer);
    return buffer;
}

// Alternates between copying a plain run in one append and handling the character that stopped it.
// It adds to what out already holds, which StringView relies on for its prefix.
void JsonLexer::StringBody(std::string& out) {
    for (;;) {
        const char* start = p_;
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++p_;
        }
        out.append(start, p_);
        if (p_ == end_) Fail("unterminated text");
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return;
        }
        if (c < 0x20) Fail("control character in a text");
        if (c >= 0x80) {
            const std::size_t n = Utf8::SequenceLength(reinterpret_cast<const unsigned char*>(p_),
                                                       reinterpret_cast<const unsigned char*>(end_));
            if (n == 0) Fail("invalid UTF-8");
            out.append(p_, n);
            p_ += n;
            continue;
        }
        ++p_;
        if (p_ == end_) Fail("unterminated text");
        const char e = *p_++;
        switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                auto cp = static_cast<std::uint32_t>(Hex4());
                if (cp >= 0xDC00 && cp <= 0xDFFF) Fail("lone low surrogate");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') Fail("lone high surrogate");
                    p_ += 2;
                    const auto low = static_cast<std::uint32_t>(Hex4());
                    if (low < 0xDC00 || low > 0xDFFF) Fail("lone high surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                Utf8::Append(out, cp);
                break;
            }
            default:
                Fail("invalid escape");
        }
    }
}

// Non-negative integers are unsigned, negative ones signed, anything with a fraction or an exponent (or
// beyond 64 bits) a double, as the tree library itself reads them.
void JsonLexer::Number(Scalar& s) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || *p_ < '0' || *p_ > '9') Fail("invalid number");
    std::uint64_t value = 0;
    bool overflow = false;
    if (*p_ == '0') {
        ++p_;
        if (p_ < end_ && *p_ >= '0' && *p_ <= '9') Fail("leading zero in a number");
    } else {
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            const auto digit = static_cast<std::uint64_t>(*p_ - '0');
            // Tests value * 10 + digit against the limit without computing it. With value
            // 1844674407370955161 a digit 5 just fits, while a digit 6 lowers the bound to
            // 1844674407370955160 and overflows. The remaining digits are still consumed, since
            // the double is parsed from the text itself.
            if (value > (UINT64_MAX - digit) / 10)
                overflow = true;
            else
                value = value * 10 + digit;
            ++p_;
        }
    }
    bool isFloat = false;
    if (p_ < end_ && *p_ == '.') {
        ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9') Fail("digit expected after '.'");
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
            ++p_;
        isFloat = true;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9') Fail("digit expected in an exponent");
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
            ++p_;
        isFloat = true;
    }
    if (!isFloat && !overflow) {
        if (!negative) {
            s.type = JsonValue::value_t::number_unsigned;
            s.unsignedInteger = value;
            return;
        }
        // The magnitude may reach 2^63, one more than the largest positive int64. Subtracting from
        // zero wraps in unsigned arithmetic, so 5 becomes 2^64 - 5, which casts to -5. Larger
        // magnitudes fall through to the double below.
        if (value <= (std::uint64_t{1} << 63)) {
            s.type = JsonValue::value_t::number_integer;
            s.integer = static_cast<std::int64_t>(0 - value);
            return;
        }
    }
    double d = 0;
    const auto res = std::from_chars(start, p_, d);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero; too large is refused.
        if (!TryParseDouble(std::string_view(start, static_cast<std::size_t>(p_ - start)), d))
            Fail("number out of range");
    } else if (res.ec != std::errc() || res.ptr != p_) {
        Fail("invalid number");
    }
    s.type = JsonValue::value_t::number_float;
    s.number = d;
}

}  // namespace Engine::JsonDetail
