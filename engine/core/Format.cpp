/*
 * Builds text from values and format strings. FormatList scans a template, copies literal text and
 * hands each well-formed item to AppendValue, which FormatValue calls directly. AppendValue prints
 * text, characters, booleans and non-finite numbers without regard to the format, and sends other
 * numbers to the shortest, standard or custom writer. Apart from hexadecimal and the shortest
 * floating-point text, numbers go through DecimalDigits: they are scaled and rounded as digits
 * first, then written. Malformed items are copied to the output instead of raising an error.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/DecimalDigits.h"

namespace Engine {

namespace {

// Precisions above this are taken as this, so a format text can never ask for a huge allocation.
constexpr int kMaxPrecision = 100;
// Argument indexes and alignments from this on make an item malformed (copied as it stands).
constexpr std::size_t kMaxIndexOrWidth = 1000000;

bool IsIntegerKind(FormatArg::Kind k) {
    return k == FormatArg::Kind::Int32 || k == FormatArg::Kind::Int64 || k == FormatArg::Kind::UInt64;
}

DecimalDigits ToDecimal(const FormatArg& arg) {
    switch (arg.kind()) {
        case FormatArg::Kind::Int32:
        case FormatArg::Kind::Int64: {
            const std::int64_t v = arg.AsInt();
            // Negating in unsigned arithmetic keeps the lowest 64-bit value valid: its magnitude,
            // 9223372036854775808, does not fit in a signed integer.
            const std::uint64_t mag =
                v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            return DecimalDigits::OfUnsigned(mag, v < 0);
        }
        case FormatArg::Kind::UInt64:
            return DecimalDigits::OfUnsigned(arg.AsUInt(), false);
        case FormatArg::Kind::Float:
            return DecimalDigits::OfFloat(arg.AsFloat());
        default:
            return DecimalDigits::OfDouble(arg.AsDouble());
    }
}

void AppendGroupedInteger(std::string& out, const DecimalDigits& d, bool grouping) {
    // A positive scale is the number of integer digits. It can exceed the stored count, since
    // trailing zeros are trimmed: 1200 is held as 12 with scale 4, and DigitAt supplies the
    // missing zeros.
    const int intLen = d.scale > 0 ? d.scale : 0;
    if (intLen == 0) {
        out += '0';
        return;
    }
    for (int i = 0; i < intLen; ++i) {
        out += d.DigitAt(i);
        // Commas depend on how many digits remain: in 1234567 six remain after the 1 and three
        // after the 4, giving 1,234,567.
        const int left = intLen - 1 - i;
        if (grouping && left > 0 && left % 3 == 0) out += ',';
    }
}

// Expects digits already rounded to fracDigits places, since further digits are simply not
// printed. The sign is decided after that rounding, so -0.001 at two places prints 0.00 without a
// minus.
void AppendFixed(std::string& out, const DecimalDigits& d, int fracDigits, bool grouping) {
    d.AppendSign(out);
    AppendGroupedInteger(out, d, grouping);
    if (fracDigits > 0) {
        out += '.';
        // A negative scale makes the first indexes negative, and DigitAt reads those as zeros:
        // 0.05 is digit 5 with scale -1, so indexes -1 and 0 give 05.
        for (int j = 0; j < fracDigits; ++j)
            out += d.DigitAt(d.scale + j);
    }
}

// The shortest text: integers exactly, floating-point values as their round-trip text.
void AppendShortest(std::string& out, const FormatArg& arg) {
    switch (arg.kind()) {
        case FormatArg::Kind::Float:
            // The qualification is needed: inside this unnamed namespace the plain name finds this
            // function and hides the overloads of the enclosing one.
            Engine::AppendShortest(out, arg.AsFloat());
            return;
        case FormatArg::Kind::Double:
            Engine::AppendShortest(out, arg.AsDouble());
            return;
        default:
            // The unlimited digit count keeps integers in fixed notation however long they are.
            ToDecimal(arg).AppendGeneral(out, std::numeric_limits<int>::max(), 'E', true);
            return;
    }
}

// Infinity and NaN must be caught before ToDecimal, which finds no digits in their text and would
// turn them into zero.
bool IsNonFinite(const FormatArg& arg) {
    if (arg.kind() == FormatArg::Kind::Float) return !std::isfinite(arg.AsFloat());
    if (arg.kind() == FormatArg::Kind::Double) return !std::isfinite(arg.AsDouble());
    return false;
}

// A standard format is one letter and at most 9 digits; precision -1 when none is given.
bool ParseStandard(std::string_view formatText, char& letter, int& precision) {
    // The length limit also keeps p within an int, as nine digits reach at most 999999999. Text
    // that fails here, such as 0.00 or F2x, is treated as a custom format by AppendValue.
    if (formatText.empty() || formatText.size() > 10) return false;
    const char c = formatText[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    precision = -1;
    if (formatText.size() > 1) {
        int p = 0;
        for (std::size_t i = 1; i < formatText.size(); ++i) {
            if (formatText[i] < '0' || formatText[i] > '9') return false;
            p = p * 10 + (formatText[i] - '0');
        }
        precision = std::min(p, kMaxPrecision);
    }
    letter = c;
    return true;
}

void AppendHex(std::string& out, const FormatArg& arg, bool upper, int precision) {
    std::uint64_t bits = 0;
    if (arg.kind() == FormatArg::Kind::Int32) {
        // Narrowing to 32 bits first stops sign extension from widening the result: an Int32 of -1
        // gives FFFFFFFF, not sixteen digits.
        bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(arg.AsInt()));
    } else if (arg.kind() == FormatArg::Kind::Int64) {
        bits = static_cast<std::uint64_t>(arg.AsInt());
    } else {
        bits = arg.AsUInt();
    }
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), bits, 16);
    for (int pad = precision - static_cast<int>(res.ptr - buf); pad > 0; --pad)
        out += '0';
    for (const char* p = buf; p < res.ptr; ++p)
        out += upper && *p >= 'a' ? static_cast<char>(*p - 'a' + 'A') : *p;
}

// A break from the switch means the letter does not apply to this value, and the shortest text is
// written instead. That covers unknown letters, G without a positive precision, and D or X on a
// floating-point value.
void AppendStandard(std::string& out, const FormatArg& arg, char letter, int precision) {
    DecimalDigits d = ToDecimal(arg);
    const bool isInt = IsIntegerKind(arg.kind());
    switch (letter) {
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            const int frac = precision < 0 ? 2 : precision;
            // The scale counts the digits before the point, so adding frac gives the number to
            // keep: 3.14159 at two places keeps 1 + 2 digits. For 0.005 the scale is -2, so none
            // are kept and the 5 rounds up to 0.01.
            d.RoundAt(d.scale + frac);
            AppendFixed(out, d, frac, letter == 'N' || letter == 'n');
            return;
        }
        case 'P':
        case 'p': {
            const int frac = precision < 0 ? 2 : precision;
            // Raising the scale by 2 multiplies by 100 exactly, and it has to precede the
            // rounding: 0.12345 becomes 12.345 and prints as 12.35 %. Zero must keep scale 0.
            if (!d.IsZero()) d.scale += 2;
            d.RoundAt(d.scale + frac);
            AppendFixed(out, d, frac, true);
            out += " %";
            return;
        }
        case 'E':
        case 'e': {
            const int frac = precision < 0 ? 6 : precision;
            // One digit stands before the point, hence the extra one: 1234.5 with E2 keeps 123 and
            // prints 1.23E+003.
            d.RoundAt(frac + 1);
            d.AppendSign(out);
            out += d.DigitAt(0);
            if (frac > 0) {
                out += '.';
                for (int j = 1; j <= frac; ++j)
                    out += d.DigitAt(j);
            }
            // Zero has scale 0, which would otherwise give an exponent of -1.
            AppendExponent(out, d.IsZero() ? 0 : d.scale - 1, letter, 3);
            return;
        }
        case 'G':
        case 'g': {
            if (precision <= 0) break;
            // The precision is both the digits kept and the limit for fixed notation: 1234.5 with
            // G3 keeps 123 at scale 4, and as 4 exceeds 3 it prints 1.23E+03.
            d.RoundAt(precision);
            d.AppendGeneral(out, precision, letter == 'G' ? 'E' : 'e', false);
            return;
        }
        case 'D':
        case 'd': {
            if (!isInt) break;
            d.AppendSign(out);
            // Zero holds no digits but still needs one printed. Padding comes after the sign, so
            // -42 with D5 gives -00042.
            const int intLen = d.IsZero() ? 1 : d.scale;
            for (int pad = precision - intLen; pad > 0; --pad)
                out += '0';
            for (int i = 0; i < intLen; ++i)
                out += d.DigitAt(i);
            return;
        }
        case 'X':
        case 'x':
            if (!isInt) break;
            AppendHex(out, arg, letter == 'X', precision);
            return;
        default:
            break;
    }
    AppendShortest(out, arg);
}

// --- custom numeric formats
// ----------------------------------------------------------------------------------

// Splits a custom format into its (up to three) ";" sections, honouring quotes and escapes.
int SplitSections(std::string_view formatText, std::string_view (&sections)[3]) {
    // Returns at least 1, since text without a separator is one section. A third separator ends
    // the scan and whatever follows it is ignored.
    int n = 0;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < formatText.size(); ++i) {
        const char c = formatText[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            ++i;
        } else if (c == ';') {
            if (n < 2) {
                sections[n++] = formatText.substr(start, i - start);
                start = i + 1;
            } else {
                sections[n++] = formatText.substr(start, i - start);
                return n;
            }
        }
    }
    sections[n++] = formatText.substr(start);
    return n;
}

// What must be known about a section before its first character can be written: how far to scale
// and round, and how many digits are optional.
struct SectionLayout {
    int intCount = 0;      // digit placeholders before the point
    int firstZero = -1;    // index of the first '0' among them
    int fracCount = 0;     // digit placeholders after the point
    int lastZeroFrac = 0;  // 1-based index of the last '0' after the point
    bool grouping = false;
    int thousandsScale = 0;
    int percents = 0;
};

// Quotes and escapes have to be skipped here just as the writing loop in AppendCustom consumes
// them, or the placeholder counts would not match.
SectionLayout ScanSection(std::string_view s) {
    SectionLayout l;
    bool point = false;
    int thousandPos = -1;
    int thousandCount = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        switch (c) {
            case '0':
            case '#':
                if (point) {
                    ++l.fracCount;
                    if (c == '0') l.lastZeroFrac = l.fracCount;
                } else {
                    if (c == '0' && l.firstZero < 0) l.firstZero = l.intCount;
                    ++l.intCount;
                }
                break;
            case '.':
                point = true;
                break;
            case ',':
                // A comma's meaning depends on what follows it. With more integer placeholders
                // after it, it turns on grouping, as in #,##0. Directly after the last one it
                // divides by 1000, and repeated commas add up, so 0,, divides by a million. The
                // position is remembered as the placeholder count, and the final decision waits
                // until the end of the scan.
                if (l.intCount > 0 && !point) {
                    if (thousandPos >= 0) {
                        if (thousandPos == l.intCount) {
                            ++thousandCount;
                            break;
                        }
                        l.grouping = true;
                    }
                    thousandPos = l.intCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                ++l.percents;
                break;
            case '\'':
            case '"': {
                const std::size_t close = s.find(c, i + 1);
                i = close == std::string_view::npos ? s.size() : close;
                break;
            }
            case '\\':
                ++i;
                break;
            default:
                break;
        }
    }
    if (thousandPos >= 0) {
        if (thousandPos == l.intCount)
            l.thousandsScale = thousandCount;
        else
            l.grouping = true;
    }
    return l;
}

void AppendCustom(std::string& out, const FormatArg& arg, std::string_view formatText) {
    DecimalDigits d = ToDecimal(arg);
    std::string_view sections[3];
    const int n = SplitSections(formatText, sections);
    int chosen = 0;
    // An empty section does not count as present, so the value falls back to the first one.
    if (d.negative && !d.IsZero() && n >= 2 && !sections[1].empty())
        chosen = 1;
    else if (d.IsZero() && n >= 3 && !sections[2].empty())
        chosen = 2;
    std::string_view s = sections[chosen];

    const SectionLayout l = ScanSection(s);
    // Scaling comes before rounding so that the placeholders apply to the number as shown: 1500000
    // with 0,,.0 goes from scale 7 to 1 and prints 1.5. Each percent sign adds 2 instead.
    if (!d.IsZero()) d.scale += 2 * l.percents - 3 * l.thousandsScale;
    d.RoundAt(d.scale + l.fracCount);
    // A value that rounds to zero under a sign section takes the zero section when there is one.
    if (d.IsZero() && chosen != 2 && n >= 3 && !sections[2].empty()) {
        // For example, -0.4 with 0;(0);zero first picks the negative section, then rounds to 0 and
        // prints zero. The recursion goes one level deep, because the third section holds no
        // active separator.
        AppendCustom(out, FormatArg(0), sections[2]);
        return;
    }

    // The integer digits are empty for values below 1, so # prints nothing for zero. Every
    // placeholder from the first 0 onwards demands a digit: 7 with 000 is padded to 007.
    std::string intDigits;
    for (int i = 0; i < d.scale; ++i)
        intDigits += d.DigitAt(i);
    const int minInt = l.firstZero < 0 ? 0 : l.intCount - l.firstZero;
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');
    const int intLen = static_cast<int>(intDigits.size());

    // Fraction digits up to the last 0 placeholder are required; those after it appear only as far
    // as the last nonzero digit. With 0.0##, 1.25 prints two places and 1 prints 1.0.
    int printFrac = l.lastZeroFrac;
    for (int j = l.fracCount - 1; j >= printFrac; --j) {
        if (d.DigitAt(d.scale + j) != '0') {
            printFrac = j + 1;
            break;
        }
    }

    // The second section has to show the sign itself, for instance with brackets. In the first one
    // the minus goes before any literal text, so -5 with $0 gives -$5.
    if (chosen == 0 && d.negative && !d.IsZero()) out += '-';
    auto emitInt = [&](int index) {
        out += intDigits[static_cast<std::size_t>(index)];
        const int left = intLen - 1 - index;
        if (l.grouping && left > 0 && left % 3 == 0) out += ',';
    };
    // Positive when the number has more digits than there are placeholders, negative when it has
    // fewer. The digits are aligned to the right.
    const int offset = intLen - l.intCount;
    int intIdx = 0;
    int fracIdx = 0;
    bool point = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        switch (c) {
            case '0':
            case '#':
                if (point) {
                    if (fracIdx < printFrac) out += d.DigitAt(d.scale + fracIdx);
                    ++fracIdx;
                } else {
                    const int k = intIdx++;
                    // The first placeholder also takes the surplus digits: 12345 with #-## has
                    // offset 2, so it writes 123 and the rest give 123-45. With a negative offset,
                    // leading placeholders write nothing until k + offset reaches 0.
                    if (k == 0 && offset > 0) {
                        for (int m = 0; m <= offset; ++m)
                            emitInt(m);
                    } else if (k + offset >= 0) {
                        emitInt(k + offset);
                    }
                }
                break;
            case '.':
                if (!point) {
                    point = true;
                    // Without integer placeholders the whole integer part is written at the point,
                    // so 12.5 with .00 gives 12.50.
                    if (l.intCount == 0) {
                        for (int m = 0; m < intLen; ++m)
                            emitInt(m);
                    }
                    // The point is dropped when no fraction digit follows, so 3 with 0.## prints
                    // 3. Further points in the section are ignored.
                    if (printFrac > 0) out += '.';
                }
                break;
            case ',':
                break;
            case '\'':
            case '"': {
                // An unclosed quote runs to the end of the section.
                const std::size_t close = s.find(c, i + 1);
                const std::size_t stop = close == std::string_view::npos ? s.size() : close;
                out.append(s.substr(i + 1, stop - i - 1));
                i = stop;
                break;
            }
            case '\\':
                if (i + 1 < s.size()) out += s[++i];
                break;
            default:
                // The percent sign lands here too: its scaling is already applied, and the
                // character is printed where it stands.
                out += c;
                break;
        }
    }
}

void AppendValue(std::string& out, const FormatArg& arg, std::string_view formatText) {
    switch (arg.kind()) {
        case FormatArg::Kind::Text:
        case FormatArg::Kind::Char:
            out.append(arg.AsText());
            return;
        case FormatArg::Kind::Bool:
            out += arg.AsBool() ? "True" : "False";
            return;
        default:
            break;
    }
    if (IsNonFinite(arg)) {  // whatever the format
        AppendShortest(out, arg);
        return;
    }
    if (formatText.empty()) {
        AppendShortest(out, arg);
        return;
    }
    char letter = 0;
    int precision = -1;
    // Standard parsing is tried first, so a letter followed by digits is not read as custom text.
    if (ParseStandard(formatText, letter, precision)) {
        AppendStandard(out, arg, letter, precision);
        return;
    }
    AppendCustom(out, arg, formatText);
}

// Counts bytes other than UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts as one
// and padding follows characters, not bytes.
std::size_t CodePoints(std::string_view text, std::size_t from) {
    std::size_t n = 0;
    for (std::size_t i = from; i < text.size(); ++i)
        n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return n;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Parses decimal digits at f[j...]; false when there are none or the number reaches kMaxIndexOrWidth.
bool ParseSmall(std::string_view f, std::size_t& j, std::size_t& value) {
    if (j >= f.size() || !IsDigit(f[j])) return false;
    value = 0;
    while (j < f.size() && IsDigit(f[j])) {
        value = value * 10 + static_cast<std::size_t>(f[j] - '0');
        // Checking after each digit keeps the value small enough that the next multiplication
        // cannot overflow. On failure j may already have moved, so the caller goes back to its own
        // saved start.
        if (value >= kMaxIndexOrWidth) return false;
        ++j;
    }
    return true;
}

void SkipSpaces(std::string_view f, std::size_t& j) {
    while (j < f.size() && f[j] == ' ')
        ++j;
}

}  // namespace

std::string FormatValue(const FormatArg& value, std::string_view format) {
    std::string out;
    AppendValue(out, value, format);
    return out;
}

std::string FormatList(std::string_view f, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(f.size() + 8 * args.size());
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        if (c == '}') {
            out += '}';
            // A doubled brace gives one brace, and a lone closing brace is printed as it is.
            i += (i + 1 < f.size() && f[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            const std::size_t next = f.find_first_of("{}", i);
            const std::size_t stop = next == std::string_view::npos ? f.size() : next;
            out.append(f.substr(i, stop - i));
            i = stop;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // {index[,alignment][:format]}
        const std::size_t start = i;
        std::size_t j = i + 1;
        std::size_t index = 0, width = 0;
        // From here j reads ahead while i stays put, so nothing is consumed until the item proves
        // well formed.
        bool left = false, ok = ParseSmall(f, j, index);
        if (ok) {
            SkipSpaces(f, j);
            if (j < f.size() && f[j] == ',') {
                ++j;
                SkipSpaces(f, j);
                if (j < f.size() && f[j] == '-') {
                    left = true;
                    ++j;
                }
                ok = ParseSmall(f, j, width);
                SkipSpaces(f, j);
            }
        }
        std::string_view formatText;
        if (ok && j < f.size() && f[j] == ':') {
            const std::size_t formatStart = ++j;
            // The format ends at the first brace of either kind, even inside quotes, so an item's
            // format cannot contain braces.
            while (j < f.size() && f[j] != '}' && f[j] != '{')
                ++j;
            formatText = f.substr(formatStart, j - formatStart);
        }
        if (!ok || j >= f.size() || f[j] != '}') {
            // Only the opening brace is written and scanning resumes just after it, so a valid
            // item further on still works: {x{0} prints {x and then the argument.
            out += '{';
            i = start + 1;
            continue;
        }
        i = j + 1;
        // An index past the arguments leaves the item's own text in the output.
        if (index >= args.size()) {
            out.append(f.substr(start, i - start));
            continue;
        }
        // The value is appended first and measured in place, as its width is unknown until then.
        // Left alignment adds spaces at the end; otherwise they are inserted at this position, so
        // 42 with {0,5} gets three spaces in front. A value longer than the width is not cut.
        const std::size_t before = out.size();
        AppendValue(out, args[index], formatText);
        const std::size_t len = CodePoints(out, before);
        if (len < width) {
            const std::size_t pad = width - len;
            if (left)
                out.append(pad, ' ');
            else
                out.insert(before, pad, ' ');
        }
    }
    return out;
}

}  // namespace Engine
