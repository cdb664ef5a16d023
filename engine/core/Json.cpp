/*
 * Reads JSON text under a strict grammar, writes values back as text and converts single values to
 * the types of fields. One lexer with a moving cursor drives both ways of reading: building a
 * whole tree, and handing out members and items on request. Scalars from text and from trees take
 * the same small form, so both follow the same conversion rules. Problems are thrown as JsonError,
 * whose path is built from the inside out. Texts handed out by the lexer may be views of the
 * source or of a reused buffer, so they must be used or copied before reading on.
 */
#include "engine/core/Json.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/core/Format.h"

namespace Engine {

// --- errors ----------------------------------------------------------------------------------------------

JsonError::JsonError(std::string problem) : problem_(std::move(problem)) {
    Compose();
}

// Meant to be called from the innermost level outwards, since each segment goes in front of the
// path: PrependIndex(3) and then PrependKey("rows") give "$.rows[3]: " before the problem. A key
// over 64 bytes is cut and marked with "...".
void JsonError::PrependKey(std::string_view key) {
    constexpr std::size_t kMaxKey = 64;
    std::string segment = ".";
    segment.append(key.substr(0, kMaxKey));
    if (key.size() > kMaxKey) segment += "...";
    path_.insert(0, segment);
    Compose();
}

void JsonError::PrependIndex(std::size_t index) {
    path_.insert(0, "[" + std::to_string(index) + "]");
    Compose();
}

void JsonError::Compose() {
    // The message is rebuilt from its two parts each time, so `problem_` must stay free of any
    // path. Without a path the "$" is left out as well.
    message_ = path_.empty() ? problem_ : "$" + path_ + ": " + problem_;
}

namespace {

// --- UTF-8 -----------------------------------------------------------------------------------------------

// The length of the valid UTF-8 sequence starting at p (a byte of 0x80 or above), or 0 when it is not one:
// no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // Only the second byte needs a narrower range. E0 A0 80 is U+0800, the first character
        // that needs three bytes, and ED 9F BF is U+D7FF, the last one before the surrogates.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        // In the same way F0 90 80 80 is U+10000, the first that needs four bytes, and F4 8F BF BF
        // is U+10FFFF, the last there is.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // This has to come before p[1] is read, as a text can end in the middle of a sequence.
    if (static_cast<std::size_t>(end - p) < n) return 0;
    if (p[1] < lo || p[1] > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return n;
}

// Splits the code point into groups of six bits from the right, with the length marker in the
// first byte: U+20AC becomes E2 82 AC. Surrogates are not refused here; the caller has to rule
// them out or join them first.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Texts are copied, so the result does not depend on the buffer or source the scalar views. Types
// without a scalar payload, such as objects and arrays, come out as null.
JsonValue ToValue(const JsonDetail::Scalar& s) {
    switch (s.type) {
        case JsonValue::value_t::boolean:
            return JsonValue(s.boolean);
        case JsonValue::value_t::number_integer:
            return JsonValue(s.integer);
        case JsonValue::value_t::number_unsigned:
            return JsonValue(s.unsignedInteger);
        case JsonValue::value_t::number_float:
            return JsonValue(s.number);
        case JsonValue::value_t::string:
            return JsonValue(std::string(s.text));
        default:
            return JsonValue(nullptr);
    }
}

}  // namespace

// --- lexer and tree builder ------------------------------------------------------------------------------

namespace JsonDetail {

// The strict JSON grammar, shared by the tree builder (Json::Parse) and the text reader. Recursion is bounded
// by MaxDepth.
class JsonLexer {
  public:
    explicit JsonLexer(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    [[noreturn]] void Fail(const char* what) const {
        std::size_t line = 1, column = 1;
        for (const char* q = begin_; q < p_ && q < end_; ++q) {
            if (*q == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw JsonError("invalid JSON at line " + std::to_string(line) + ", column " +
                        std::to_string(column) + ": " + what);
    }

    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    // The next significant character, 0 at the end.
    char Peek() {
        // A zero byte in the text gives the same answer as the end, so code that must tell them
        // apart compares `p_` with `end_`.
        SkipSpace();
        return p_ < end_ ? *p_ : '\0';
    }

    void ExpectEnd() {
        SkipSpace();
        if (p_ != end_) Fail("unexpected text after the JSON value");
    }

    // `depth` is raised in the caller's variable. The recursive functions hold it by value, so it
    // falls back when they return; the text reader passes its own counter and has to lower it
    // itself at the closing bracket.
    void EnterContainer(int& depth) {
        if (++depth > Json::MaxDepth) Fail("nesting deeper than 64 levels");
        ++p_;
    }

    // After a member or item: true when a "," leads to another, false at the closing bracket.
    bool NextAfterValue(char close, const char* what) {
        // A comma promises another value, and the caller then reads one without looking for the
        // bracket. That is how the trailing commas in [1,] and {"a":1,} are refused.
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

    // A key and its ":"; the text lands in `buffer` unless it can be viewed in place.
    std::string_view Key(std::string& buffer) {
        // The cursor must already stand on the quote; white space before a key has been skipped by
        // Peek or NextAfterValue. A view into `buffer` holds until that buffer is used again.
        if (p_ == end_ || *p_ != '"') Fail("expected a key in quotes");
        const std::string_view key = StringView(buffer);
        SkipSpace();
        if (p_ == end_ || *p_ != ':') Fail("expected ':' after a key");
        ++p_;
        SkipSpace();
        return key;
    }

    // A scalar at p_ ("..." literal or number). Texts are viewed in place when they hold no escape or
    // non-ASCII byte, else decoded into `buffer`.
    Scalar ReadScalar(std::string& buffer) {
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
                // No other character may begin a number, so "+1", ".5" and "NaN" end in the
                // failure below.
                if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) {
                    Number(s);
                    return s;
                }
                Fail("unexpected character");
        }
    }

    bool TryNull() {
        if (Peek() != 'n') return false;
        Literal("null");
        return true;
    }

    // One value into the tree; `depth` counts the containers around it.
    void ParseValue(JsonValue& out, int depth) {
        // The cursor must be on the first character of the value, as no white space is skipped
        // here. `out` may be half filled when an error is thrown.
        if (p_ == end_) Fail("unexpected end of text");
        switch (*p_) {
            case '{':
                ParseObject(out, depth);
                return;
            case '[':
                ParseArray(out, depth);
                return;
            case '"':
                // The text is decoded straight into the tree's own string, which spares a copy
                // through the scratch buffer.
                out = JsonValue(JsonValue::value_t::string);
                ++p_;
                StringBody(out.get_ref<std::string&>());
                return;
            default:
                out = ToValue(ReadScalar(scratch_));
                return;
        }
    }

    // One value checked and passed over.
    void SkipValue(int depth) {
        const char c = Peek();
        if (c == '{') {
            EnterContainer(depth);
            if (Peek() == '}') {
                ++p_;
                return;
            }
            do {
                // The key is checked for its form and dropped. Duplicate keys pass unnoticed here,
                // since nothing is stored to compare them with.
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

  private:
    // Objects this size and larger find duplicate keys through a hash index instead of a scan.
    static constexpr std::size_t kIndexFrom = 16;

    void Literal(std::string_view word) {
        // The character after the word is not looked at. In "truex" the word is taken and the "x"
        // is refused by whatever comes next, which expects a comma, a bracket or the end.
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            Fail("invalid literal");
        p_ += word.size();
    }

    void ParseObject(JsonValue& out, int depth) {
        EnterContainer(depth);
        out = JsonValue(JsonValue::value_t::object);
        auto& object = out.get_ref<JsonValue::object_t&>();
        if (Peek() == '}') {
            ++p_;
            return;
        }
        // Rows of a sheet share their columns: the previous object at this depth tells how much room to take.
        object.reserve(sizeHint_[depth]);
        // Stays null while the object is small. It maps a key to its position and not to an
        // address, because growing the object moves its members.
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> index;
        do {
            // The key may lie in `scratch_`, which reading the value overwrites, so it is compared
            // and copied into the object before ParseValue runs.
            const std::string_view key = Key(scratch_);
            JsonValue* slot = nullptr;
            if (index) {
                auto it = index->find(std::string(key));
                if (it != index->end())
                    slot = &(object.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
            } else {
                for (auto& member : object) {
                    if (member.first == key) {
                        slot = &member.second;
                        break;
                    }
                }
            }
            // For {"a":1,"b":2,"a":3} the third key finds the first slot, and the object ends up
            // as a = 3, b = 2.
            if (slot) {
                // Last one wins: the earlier value is dropped, its place kept.
                *slot = nullptr;
            } else {
                // Adding may move all members, so `slot` is taken only afterwards.
                object.emplace_back(std::string(key), nullptr);
                slot = &object.back().second;
                if (index) {
                    index->emplace(object.back().first, object.size() - 1);
                } else if (object.size() >= kIndexFrom) {
                    // The 16th distinct key brings the index into being with positions 0 to 15;
                    // each later new key is added one at a time by the branch above.
                    index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
                    std::size_t i = 0;
                    for (const auto& member : object)
                        index->emplace(member.first, i++);
                }
            }
            // `slot` stays good through the nested call, which writes inside that one value. This
            // object next grows in the following turn, which looks up a new slot.
            ParseValue(*slot, depth);
        } while (NextAfterValue('}', "expected ',' or '}' in an object"));
        // An empty object returned earlier and leaves the hint unchanged. EnterContainer has kept
        // `depth` between 1 and MaxDepth, so the index fits the array.
        sizeHint_[depth] = object.size();
    }

    void ParseArray(JsonValue& out, int depth) {
        EnterContainer(depth);
        out = JsonValue(JsonValue::value_t::array);
        auto& array = out.get_ref<JsonValue::array_t&>();
        if (Peek() == ']') {
            ++p_;
            return;
        }
        array.reserve(sizeHint_[depth]);
        do {
            // A null is appended first and then parsed in place. The reference holds because the
            // nested call cannot add to this array.
            array.emplace_back();
            ParseValue(array.back(), depth);
        } while (NextAfterValue(']', "expected ',' or ']' in an array"));
        sizeHint_[depth] = array.size();
    }

    // Each digit pushes the earlier ones up by four bits, so "00e9" gives 0xE9, or 233. Four
    // digits give at most 0xFFFF.
    int Hex4() {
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

    // A text at p_ (on its opening quote): a view of the source when it is plain ASCII without escapes,
    // else decoded into `buffer`.
    std::string_view StringView(std::string& buffer) {
        ++p_;
        const char* start = p_;
        // Stops at the first byte that ends the text, needs decoding or needs checking. What comes
        // before it is plain ASCII that could be used as it lies in the source.
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++p_;
        }
        if (p_ < end_ && *p_ == '"') {
            ++p_;
            return std::string_view(start, static_cast<std::size_t>(p_ - 1 - start));
        }
        // The plain part already passed is kept and StringBody goes on from the byte that stopped
        // the scan. For an escape after "ab" the buffer starts as "ab". An unfinished text also
        // comes this way, and StringBody reports it.
        buffer.assign(start, p_);
        StringBody(buffer);
        return buffer;
    }

    // The rest of a text after its opening quote, appended to `out`.
    void StringBody(std::string& out) {
        for (;;) {
            // Each round copies one run of plain bytes in a single append and then handles the one
            // byte that ended it: a quote, an error, a UTF-8 sequence or an escape.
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
                const std::size_t n = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(p_),
                                                         reinterpret_cast<const unsigned char*>(end_));
                if (n == 0) Fail("invalid UTF-8");
                out.append(p_, n);
                p_ += n;
                continue;
            }
            ++p_;
            // A backslash may be the last byte of the source, so the end is checked again before
            // the escape letter is read.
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
                    // A low surrogate has meaning only right after a high one, and that case reads
                    // it below; met first, it stands for no character.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) Fail("lone low surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') Fail("lone high surrogate");
                        p_ += 2;
                        const auto low = static_cast<std::uint32_t>(Hex4());
                        if (low < 0xDC00 || low > 0xDFFF) Fail("lone high surrogate");
                        // Each half carries ten bits. D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200, which is 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    Fail("invalid escape");
            }
        }
    }

    // Non-negative integers are unsigned, negative ones signed, anything with a fraction or an exponent (or
    // beyond 64 bits) a double, as the tree library itself reads them.
    void Number(Scalar& s) {
        // The start is kept because a double is converted from the whole spelling, sign included,
        // and not from the digits gathered on the way.
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9') Fail("invalid number");
        std::uint64_t value = 0;
        bool overflow = false;
        if (*p_ == '0') {
            // So "0", "-0" and "0.5" pass, while "01" fails.
            ++p_;
            if (p_ < end_ && *p_ >= '0' && *p_ <= '9') Fail("leading zero in a number");
        } else {
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
                const auto digit = static_cast<std::uint64_t>(*p_ - '0');
                // Tested before multiplying, as the product itself would wrap. With
                // 1844674407370955161 so far, a 5 still fits and gives the largest 64-bit value,
                // and a 6 sets the flag. The digits are still walked after that, but `value` is no
                // longer used.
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
            // A negative number may reach 2^63, one more than the largest positive one. A longer
            // negative integer falls through and becomes a double, and "-0" becomes the integer 0.
            if (value <= (std::uint64_t{1} << 63)) {
                s.type = JsonValue::value_t::number_integer;
                // Subtracting in unsigned arithmetic wraps, so 5 becomes 2^64 - 5 and the cast
                // reads that as -5. This also works for 2^63, whose positive form has no signed
                // counterpart.
                s.integer = static_cast<std::int64_t>(0 - value);
                return;
            }
        }
        double d = 0;
        // from_chars takes an explicit end and ignores the locale, which suits a number in the
        // middle of a longer text. It reports too large and too small alike as out of range, hence
        // the second reading below.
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

    // These point into the caller's text and nothing is copied, so that text must outlive the
    // lexer and the views it hands out. `begin_` serves to work out the position of an error.
    const char* begin_;
    const char* p_;
    const char* end_;
    // Shared by keys, tree scalars and skipped values at every depth; its content lasts only until
    // the next of them that needs decoding.
    std::string scratch_;
    // Member or item count of the last object or array closed at each depth, reserved by the next one opened
    // there. Each count is used by one container only (the next one to close replaces it), so what hostile
    // text can make us reserve stays proportional to what it really contains.
    std::size_t sizeHint_[Json::MaxDepth + 1] = {};

  public:
    // The text reader's state: how many containers are open, whether the one just opened has had its first
    // member or item asked for yet, and where its keys and texts are decoded.
    int openDepth = 0;
    // One flag is enough for all depths. Opening a container sets it and the first NextMember or
    // NextItem clears it, so an outer container finds it cleared when it is resumed after an inner
    // one.
    bool justOpened = false;
    // Kept apart from `textBuffer` so that a caller can still look at the key after reading a text
    // value. A nested member's key does replace it.
    std::string keyBuffer;
    std::string textBuffer;
};

}  // namespace JsonDetail

// --- text reader -----------------------------------------------------------------------------------------

JsonTextReader::JsonTextReader(std::string_view text) {
    if (text.size() > Json::MaxDocumentBytes) throw JsonError("JSON text larger than 16 MiB");
    lexer_ = std::make_unique<JsonDetail::JsonLexer>(text);
}
// Defined here because unique_ptr needs the complete lexer type to delete it.
JsonTextReader::~JsonTextReader() = default;

bool JsonTextReader::TryNull() {
    return lexer_->TryNull();
}

JsonDetail::Scalar JsonTextReader::ReadScalar() {
    // The lexer's ReadScalar expects the cursor on the value itself, so white space is passed
    // first. A returned text holds at most until the next one is decoded.
    lexer_->Peek();
    return lexer_->ReadScalar(lexer_->textBuffer);
}

bool JsonTextReader::BeginObject() {
    // On false nothing but white space has been passed, so the caller can go on to try the value
    // as another kind.
    if (lexer_->Peek() != '{') return false;
    lexer_->EnterContainer(lexer_->openDepth);
    lexer_->justOpened = true;
    return true;
}

bool JsonTextReader::BeginArray() {
    if (lexer_->Peek() != '[') return false;
    lexer_->EnterContainer(lexer_->openDepth);
    lexer_->justOpened = true;
    return true;
}

bool JsonTextReader::NextMember(std::string_view& key) {
    JsonDetail::JsonLexer& l = *lexer_;
    bool more = true;
    // No comma may stand before the first member, so the first call looks just for an immediate
    // "}". Later calls demand a comma or the bracket, which means the previous member's value must
    // have been read or skipped by then.
    if (l.justOpened) {
        l.justOpened = false;
        if (l.Peek() == '}') more = l.NextAfterValue('}', "expected ',' or '}' in an object");
    } else {
        more = l.NextAfterValue('}', "expected ',' or '}' in an object");
    }
    if (!more) {
        // Undoes the rise made by EnterContainer; without it, containers opened one after another
        // would use up the nesting limit.
        --l.openDepth;
        return false;
    }
    key = l.Key(l.keyBuffer);
    return true;
}

bool JsonTextReader::NextItem() {
    JsonDetail::JsonLexer& l = *lexer_;
    bool more = true;
    // The same protocol as in NextMember: the first call accepts "]" at once, and each later one
    // needs the previous item to be consumed.
    if (l.justOpened) {
        l.justOpened = false;
        if (l.Peek() == ']') more = l.NextAfterValue(']', "expected ',' or ']' in an array");
    } else {
        more = l.NextAfterValue(']', "expected ',' or ']' in an array");
    }
    if (!more) --l.openDepth;
    return more;
}

void JsonTextReader::SkipValue() {
    // The counter is passed by value, so it is unchanged afterwards. Starting from it makes the
    // nesting limit cover the open containers and the skipped value together.
    lexer_->SkipValue(lexer_->openDepth);
}

void JsonTextReader::ReadTree(JsonValue& out) {
    lexer_->Peek();
    lexer_->ParseValue(out, lexer_->openDepth);
}

void JsonTextReader::Finish() {
    lexer_->ExpectEnd();
}

// --- writer ----------------------------------------------------------------------------------------------

namespace {

void WriteText(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x80) {
            // Bytes that are not valid UTF-8 are replaced one at a time by U+FFFD, so the output
            // stays valid: "a", 0xFF, "b" becomes "a", EF BF BD, "b".
            const std::size_t n = Utf8SequenceLength(p, end);
            if (n == 0) {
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

void WriteNumber(std::string& out, double d) {
    // JSON has no spelling for NaN or the infinities.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // Marks where this number begins, so that a point in the text written earlier is not taken for
    // its own.
    const std::size_t before = out.size();
    out += ToString(d);
    // A whole double keeps a ".0", since "3" would be read back by the parser as an unsigned
    // integer.
    if (out.find_first_of(".E", before) == std::string::npos) out += ".0";
}

void Newline(std::string& out, int level) {
    out += '\n';
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

// `level` is the nesting of the value itself: its children go on lines one level deeper and its
// closing bracket returns to `level`. The first line gets no indent here, as the caller has
// already placed the cursor.
void WriteValue(std::string& out, const JsonValue& v, bool indented, int level) {
    // The longest 64-bit integers take 20 characters, sign included, so to_chars always has room
    // and its error code need not be checked.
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
            WriteText(out, v.get_ref<const std::string&>());
            return;
        case JsonValue::value_t::binary: {
            // Never produced by the parser; written as the list of its bytes.
            out += '[';
            bool first = true;
            for (std::uint8_t byte : v.get_binary()) {
                if (!first) out += ',';
                first = false;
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
            // An empty array stays "[]" on one line, even when indented.
            if (indented && !array.empty()) Newline(out, level);
            out += ']';
            return;
        }
        case JsonValue::value_t::object: {
            const auto& object = v.get_ref<const JsonValue::object_t&>();
            out += '{';
            bool first = true;
            for (const auto& [key, value] : object) {
                if (!first) out += ',';
                first = false;
                if (indented) Newline(out, level + 1);
                WriteText(out, key);
                out += indented ? ": " : ":";
                WriteValue(out, value, indented, level + 1);
            }
            if (indented && !object.empty()) Newline(out, level);
            out += '}';
            return;
        }
    }
}

// --- conversions -----------------------------------------------------------------------------------------

using JsonDetail::Describe;
using JsonDetail::Fail;
using JsonDetail::Scalar;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view t) {
    while (!t.empty() && IsSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && IsSpace(t.back()))
        t.remove_suffix(1);
    return t;
}

// `lower` must already be in lower case. Only the letters A to Z are folded, whatever the locale.
bool EqualsNoCase(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

std::string OutOfRange(const Scalar& v) {
    return Describe(v) + " is out of the field's range";
}

// The value as a whole number: integers as they are; doubles and numeric texts when whole. `isUnsigned`
// tells which of the two results holds it; the caller checks the range of its type.
struct Whole {
    // A value that is not negative can come in either form: the number 5 arrives as unsigned, the
    // text "5" as signed. Callers therefore check the range in both branches.
    bool isUnsigned = false;
    std::uint64_t u = 0;
    std::int64_t i = 0;
};

Whole WholeOfDouble(const Scalar& v, double d) {
    // Comes first because truncating an infinity gives the same infinity, which would then pass as
    // whole.
    if (!std::isfinite(d)) Fail(Describe(v) + " is not a finite number");
    if (d != std::trunc(d)) Fail(Describe(v) + " has a fraction");
    Whole w;
    if (d >= 0) {
        // The bound is 2^64 and itself excluded: the largest 64-bit integer has no exact double,
        // and casting a value out of range is undefined.
        if (d >= 18446744073709551616.0) Fail(OutOfRange(v));
        w.isUnsigned = true;
        w.u = static_cast<std::uint64_t>(d);
    } else {
        // -2^63 does have an exact double and fits, so it is allowed.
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
            const std::string_view text = Trim(v.text);
            // The exact readings are tried first and the double last, because a double would round
            // large integers. "42" stops here, "18446744073709551615" is taken as unsigned below,
            // and "1e3" becomes 1000 through the double.
            if (TryParseInt64(text, w.i)) return w;
            // Beyond int64: a plain unsigned number.
            const std::string_view digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
            // from_chars takes no leading "+", so it has been removed.
            const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), w.u);
            // from_chars runs through all digits even when the number does not fit. Too long an
            // integer thus still counts as whole and gets a range error, not a rounded double.
            const bool whole =
                !digits.empty() && digits[0] != '-' && res.ptr == digits.data() + digits.size();
            if (whole && res.ec == std::errc()) {
                w.isUnsigned = true;
                return w;
            }
            if (whole && res.ec == std::errc::result_out_of_range) Fail(OutOfRange(v));
            double d = 0;
            // Reached by texts with a point or an exponent: "2.0" gives 2, while "2.5" is refused
            // for its fraction.
            if (!TryParseDouble(text, d) || !std::isfinite(d)) Fail(Describe(v) + " is not a number");
            return WholeOfDouble(v, d);
        }
        default:
            Fail("expected a whole number, got " + Describe(v));
    }
}

}  // namespace

namespace Json {

JsonValue Parse(std::string_view text) {
    if (text.size() > MaxDocumentBytes) throw JsonError("JSON text larger than 16 MiB");
    JsonDetail::JsonLexer lexer(text);
    JsonValue root;
    // ParseValue expects the cursor on the value, so leading white space is passed first.
    // ExpectEnd then refuses anything after it, such as the second number in "1 2".
    lexer.Peek();
    lexer.ParseValue(root, 0);
    lexer.ExpectEnd();
    return root;
}

std::string Dump(const JsonValue& value, bool indented) {
    std::string out;
    WriteValue(out, value, indented, 0);
    return out;
}

}  // namespace Json

namespace JsonDetail {

// The text is a view into `v`, so the scalar must not outlive it. Objects and arrays hand over
// their type alone, which is enough for the conversions to refuse and name them.
Scalar ScalarOf(const JsonValue& v) {
    Scalar s;
    s.type = v.type();
    switch (s.type) {
        case JsonValue::value_t::boolean:
            s.boolean = v.get<bool>();
            break;
        case JsonValue::value_t::number_integer:
            s.integer = v.get<std::int64_t>();
            break;
        case JsonValue::value_t::number_unsigned:
            s.unsignedInteger = v.get<std::uint64_t>();
            break;
        case JsonValue::value_t::number_float:
            s.number = v.get<double>();
            break;
        case JsonValue::value_t::string:
            s.text = v.get_ref<const std::string&>();
            break;
        default:
            break;
    }
    return s;
}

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
            // Keeps error messages short. The limit counts bytes, and when it splits a character
            // WriteText turns the leftover bytes into U+FFFD.
            constexpr std::size_t kMax = 40;
            std::string shown;
            if (v.text.size() > kMax)
                WriteText(shown, std::string(v.text.substr(0, kMax)) + "...");
            else
                WriteText(shown, v.text);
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
        // `min` is not tested for unsigned values, which takes it to be at most 0, and `max` must
        // not be negative or the cast would make it huge. The limits of any integer type fit both.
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
    // The sign is tested before the cast, which would turn -1 into 2^64 - 1.
    if (w.i < 0 || static_cast<std::uint64_t>(w.i) > max) Fail(OutOfRange(v));
    return static_cast<std::uint64_t>(w.i);
}

double ReadDouble(const Scalar& v) {
    double d = 0;
    switch (v.type) {
        case JsonValue::value_t::number_unsigned:
            // Integers beyond 2^53 may be rounded to the nearest double; this is not an error.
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
    // Shared by numbers and texts, so a text that reads as an infinity or NaN is refused as well.
    if (!std::isfinite(d)) Fail(Describe(v) + " is not a finite number");
    return d;
}

float ReadFloat(const Scalar& v) {
    float f = 0;
    switch (v.type) {
        case JsonValue::value_t::number_unsigned:
            // Integers go straight to float and are rounded once, so the halfway case treated
            // below cannot arise.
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
                // The neighbouring float on the side where `d` lies; the two enclose it.
                const float other = std::nextafter(f, d > static_cast<double>(f) ? HUGE_VALF : -HUGE_VALF);
                // The sum of two neighbouring floats is exact in a double, so this is true for a
                // real tie only. For 1.0000000596046448 the double is exactly 1 + 2^-24 and the
                // cast gives 1, but the text is a little above the middle and yields the next
                // float, 1 + 2^-23.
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
    // Numbers are not taken as truth values, so 0 and 1 fail, while the text " TRUE " passes.
    if (v.type == JsonValue::value_t::boolean) return v.boolean;
    if (v.type == JsonValue::value_t::string) {
        const std::string_view t = Trim(v.text);
        if (EqualsNoCase(t, "true")) return true;
        if (EqualsNoCase(t, "false")) return false;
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
        // The original spelling is gone by now, so 1.50 gives "1.5"; the ".0" that WriteNumber
        // adds to whole values is not added here.
        case JsonValue::value_t::number_float:
            out = ToString(v.number);
            return;
        default:
            Fail("expected a text, got " + Describe(v));
    }
}

void ReadGuid(const Scalar& v, Guid& out) {
    if (v.type != JsonValue::value_t::string) Fail("expected a GUID text, got " + Describe(v));
    // A text with white space around it fails, as no trimming is done, while enclosing braces are
    // accepted.
    if (!Guid::TryParse(v.text, out)) Fail(Describe(v) + " is not a GUID");
}

void ReadDateTime(const Scalar& v, DateTime& out) {
    if (v.type != JsonValue::value_t::string) Fail("expected an ISO 8601 date text, got " + Describe(v));
    if (!DateTime::TryParseIso8601(v.text, out)) Fail(Describe(v) + " is not an ISO 8601 date");
}

JsonValue WriteDouble(double value) {
    // Refused here because WriteNumber would silently turn the value into null.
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
    const std::string_view t = Trim(key);
    std::uint64_t v = 0;
    // The whole trimmed key must be digits: " 7 " passes, while "+7", "-7", "7.0" and an empty key
    // fail. A number beyond 64 bits fails through the error code before `max` is compared.
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size() || v > max)
        Fail("the key is not a whole number in the key's range");
    return v;
}

}  // namespace JsonDetail

}  // namespace Engine
