/*
 * Pins the exact text the engine's formatter gives for composite formats, single values and
 * shortest numbers, and the reverse path from text back to numbers. The tests are mostly tables: a
 * row holds the input and the expected text or value, and a loop runs the rows through one engine
 * call. Formatting and parsing meet in the round-trip test, which prints a number and reads it
 * back. The tests share no state.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Format.h"

using Engine::FormatArg;

namespace {

// One row for FormatList. A null expected text marks the row whose result is too long to write
// out; the loop compares that one with a built string instead.
struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

// Rounding here is half away from zero and works on the shortest decimal digits, not on the binary
// value: the double 1.005 is stored slightly below that number, yet F2 gives 1.01. A negative
// number that rounds to zero loses its sign, so -0.04 with F1 is 0.0. An item whose index has no
// argument, or whose braces do not parse, comes out as written.
TEST(FormatTest, CompositeFormatting) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Argument types matter as well as values: X of the int -1 gives eight digits, of the 64-bit
    // -1 sixteen. In a custom pattern a comma right after the digits divides by a thousand, so
    // 12345 with "0," gives 12. The zero section is chosen after rounding: 0.01 becomes 0.0 under
    // the first section and therefore prints as zero.
    const FormatCase cases[] = {
        // Plain items: shortest text, bools and texts as they are.
        {"{0}", {5}, "5"},
        {"{0}", {-5}, "-5"},
        {"{0}", {1.0f}, "1"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {2.5}, "2.5"},
        {"{0}", {true}, "True"},
        {"{0}", {"abc"}, "abc"},
        {"{0:00}", {"abc"}, "abc"},
        {"{0}", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
        {"{0}", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
        // The game's custom patterns.
        {"{0:00}", {5}, "05"},
        {"{0:00}", {123}, "123"},
        {"{0:00}", {-5}, "-05"},
        {"{0:00}", {2.5}, "03"},
        {"{0:00}", {-2.5}, "-03"},
        {"{0:00}", {2.4999f}, "02"},
        {"{0:00}", {9.5f}, "10"},
        {"{0:00}", {-0.4}, "00"},
        {"{0:0.00}", {0.125}, "0.13"},
        {"{0:0.00}", {0.125f}, "0.13"},
        {"{0:0.00}", {9.995}, "10.00"},
        {"{0:00.000}", {12.3456f}, "12.346"},
        {"{0:00.000}", {5.0f}, "05.000"},
        {"{0:00.000}", {65.4321}, "65.432"},
        {"x{0:00}", {7}, "x07"},
        {"{0:00}/{1:00}", {3, 12}, "03/12"},
        {"{0:00.00}s", {4.005f}, "04.01s"},
        {"{0:00}:{1:00}:{2:000}", {1, 5, 42}, "01:05:042"},
        {"{0}_{1:00}", {"Pool", 0}, "Pool_00"},
        // Standard formats.
        {"{0:F2}", {2.675f}, "2.68"},
        {"{0:F2}", {2.675}, "2.68"},
        {"{0:F2}", {1.005}, "1.01"},
        {"{0:F0}", {0.5}, "1"},
        {"{0:F}", {1.5}, "1.50"},
        {"{0:F1}", {-0.04}, "0.0"},
        {"{0:F2}", {7}, "7.00"},
        {"{0:f3}", {-1.0005}, "-1.001"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N2}", {-1234.567}, "-1,234.57"},
        {"{0:N1}", {999.96}, "1,000.0"},
        {"{0:D3}", {7}, "007"},
        {"{0:D3}", {-7}, "-007"},
        {"{0:D}", {0}, "0"},
        {"{0:D}", {2.5}, "2.5"},
        {"{0:X}", {255}, "FF"},
        {"{0:x4}", {255}, "00ff"},
        {"{0:X}", {-1}, "FFFFFFFF"},
        {"{0:X}", {std::int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
        {"{0:P1}", {0.1234}, "12.3 %"},
        {"{0:P0}", {-0.5}, "-50 %"},
        {"{0:E2}", {12345.0}, "1.23E+004"},
        {"{0:e1}", {0.00015}, "1.5e-004"},
        {"{0:G3}", {12345}, "1.23E+04"},
        {"{0:G}", {0.5f}, "0.5"},
        {"{0:Z9}", {1.5}, "1.5"},
        // Custom formats beyond the game's.
        {"{0:#,##0}", {1234567}, "1,234,567"},
        {"{0:#,##0.00}", {-1234.5}, "-1,234.50"},
        {"{0:#.##}", {0.5}, ".5"},
        {"{0:#}", {0}, ""},
        {"{0:0.##}", {1.0}, "1"},
        {"{0:0.0#}", {1.234}, "1.23"},
        {"{0:0.0#}", {1.2}, "1.2"},
        {"{0:0%}", {0.256}, "26%"},
        {"{0:0,}", {12345}, "12"},
        {"{0:0;(0)}", {-5}, "(5)"},
        {"{0:0;(0);zero}", {0}, "zero"},
        {"{0:0.0;(0.0);zero}", {0.01}, "zero"},
        {"{0:'#'0}", {5}, "#5"},
        {"{0:\\#0}", {5}, "#5"},
        {"{0:00-00}", {1234}, "12-34"},
        {"{0:00-00}", {5}, "00-05"},
        {"{0:.00}", {12.5}, "12.50"},
        {"{0:0.00}", {1e21}, "1000000000000000000000.00"},
        {"{0:0.00}", {nan}, "NaN"},
        {"{0:00}", {-std::numeric_limits<float>::infinity()}, "-Infinity"},
        // Braces, alignment and items that cannot be filled.
        {"{{0}}", {1}, "{0}"},
        {"{{{0}}}", {1}, "{1}"},
        {"a}}b", {}, "a}b"},
        {"}", {}, "}"},
        {"{1}", {1}, "{1}"},
        {"{0} {1} {2}", {"a", "b"}, "a b {2}"},
        {"{0:00} {3:00}", {4}, "04 {3:00}"},
        {"{0", {1}, "{0"},
        {"{x}", {1}, "{x}"},
        {"{}", {1}, "{}"},
        {"{-1}", {1}, "{-1}"},
        {"{99999999999999999999}", {1}, "{99999999999999999999}"},
        {"{0,5}", {42}, "   42"},
        {"{0,-5}|", {42}, "42   |"},
        {"{0,4:00}", {7}, "  07"},
        {"{0,3}", {"\xC3\xA9"}, "  \xC3\xA9"},
        {"{0:F999999999}", {1}, nullptr},  // clamped precision: checked below
        {"{0}{0}", {'x'}, "xx"},
    };
    for (const FormatCase& c : cases) {
        const std::string got = Engine::FormatList(c.format, c.args);
        if (c.expected) {
            EXPECT_EQ(got, c.expected) << "format " << c.format;
        } else {
            // A requested precision of 999999999 is cut to 100 digits, so the result is "1." and a
            // hundred zeros, 102 characters in place of about a gigabyte.
            EXPECT_EQ(got, "1." + std::string(100, '0')) << "format " << c.format;
        }
    }
}

TEST(FormatTest, VariadicFormMatchesTheListForm) {
    const std::string name = "CAR_A";
    // 0.25f is exactly halfway between 0.2 and 0.3 and rounds away from zero to 0.3.
    EXPECT_EQ(Engine::Format("{0} has {1:00} of {2:0.0} at {3}", name, 3, 0.25f, false),
              "CAR_A has 03 of 0.3 at False");
    EXPECT_EQ(Engine::Format("no items {{}}"), "no items {}");
    EXPECT_EQ(Engine::FormatValue(3.14159, "0.00"), "3.14");
}

// Whether an exponent is used depends on the digits as well as the size: 1e7f has one significant
// digit and prints as 1E+07, while 16777216.0f has eight and is written in full. Exponents have at
// least two digits. Negative zero keeps its sign here, unlike a negative number that a pattern
// rounds to zero.
TEST(FormatTest, ShortestText) {
    const struct {
        FormatArg value;
        const char* expected;
    } cases[] = {
        {1.0f, "1"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {-2.5f, "-2.5"},
        {1e7f, "1E+07"},
        {16777216.0f, "16777216"},
        {2.5e-5f, "2.5E-05"},
        {3.4028235e38f, "3.4028235E+38"},
        {-0.0f, "-0"},
        {0.0001, "0.0001"},
        {1e-5, "1E-05"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {0.1 + 0.2, "0.30000000000000004"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Engine::FormatValue(c.value, ""), c.expected);
    // The digits have to be found at float width: 0.7f widened to double would print as
    // 0.699999988079071.
    EXPECT_EQ(Engine::ToString(0.7f), "0.7");
    EXPECT_EQ(Engine::ToString(100.0), "100");
}

TEST(FormatTest, ShortestTextReadsBackAsTheSameValue) {
    // A spread of float bit patterns across the whole range, and doubles from them.
    for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += 0x00012345u) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        float back = 0;
        ASSERT_TRUE(Engine::TryParseFloat(Engine::ToString(f), back)) << Engine::ToString(f);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), bits) << Engine::ToString(f);
        // A widened float leaves the low mantissa bits of a double at zero; the factor fills them,
        // so the double needs its own, longer digits.
        const double d = static_cast<double>(f) * 1.000000123456789;
        double backD = 0;
        ASSERT_TRUE(Engine::TryParseDouble(Engine::ToString(d), backD));
        ASSERT_EQ(backD, d) << Engine::ToString(d);
    }
}

// White space around a number and one leading sign are accepted; group separators, hex prefixes,
// suffixes and a decimal point in an int are refused. Range is checked at both ends of int:
// 2147483647 reads, 2147483648 fails.
TEST(FormatTest, InvariantParsing) {
    const struct {
        const char* text;
        bool ok;
        int value;
    } ints[] = {
        {"42", true, 42},
        {" 42 ", true, 42},
        {"+7", true, 7},
        {"-0", true, 0},
        {"\t-12\n", true, -12},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"-2147483649", false, 0},
        {"1.0", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
        {"1,000", false, 0},
        {"0x10", false, 0},
        {"++1", false, 0},
    };
    for (const auto& c : ints) {
        int v = -99;
        EXPECT_EQ(Engine::TryParseInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    std::int64_t big = 0;
    EXPECT_TRUE(Engine::TryParseInt64("-9223372036854775808", big));
    EXPECT_EQ(big, std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(Engine::TryParseInt64("9223372036854775807", big));
    EXPECT_FALSE(Engine::TryParseInt64("9223372036854775808", big));

    // The two range errors differ: a magnitude too small, such as 1e-400, succeeds as zero, while
    // one too large, such as 1e400, fails.
    const struct {
        const char* text;
        bool ok;
        double value;
    } doubles[] = {
        {"1.5", true, 1.5},     {" -2.5e3 ", true, -2500}, {".5", true, 0.5},       {"5.", true, 5},
        {"+1E-3", true, 0.001}, {"1e-400", true, 0},       {"-1e-400", true, -0.0}, {"1e400", false, 0},
        {"1e", false, 0},       {"e5", false, 0},          {".", false, 0},         {"1,5", false, 0},
        {"0x10", false, 0},     {"inf", false, 0},         {"1.5f", false, 0},      {"--1", false, 0},
    };
    for (const auto& c : doubles) {
        double v = -99;
        EXPECT_EQ(Engine::TryParseDouble(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    double special = 0;
    EXPECT_TRUE(Engine::TryParseDouble("NaN", special));
    EXPECT_TRUE(std::isnan(special));
    EXPECT_TRUE(Engine::TryParseDouble(" -infinity", special));
    EXPECT_EQ(special, -std::numeric_limits<double>::infinity());

    float f = 0;
    EXPECT_TRUE(Engine::TryParseFloat("0.1", f));
    EXPECT_EQ(f, 0.1f);
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the range check is the
    // float's own.
    EXPECT_FALSE(Engine::TryParseFloat("1e39", f));
    EXPECT_TRUE(Engine::TryParseFloat("1e-50", f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_TRUE(Engine::TryParseFloat("3.4028235e38", f));
    EXPECT_EQ(f, std::numeric_limits<float>::max());
}

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, in contrast to the formatter's
// rounding away from zero. The last two rows catch an implementation that adds 0.5 and takes the
// floor: 0.49999999999999994 + 0.5 rounds up to 1.0, and 4503599627370497 + 0.5 rounds to
// 4503599627370498.
TEST(FormatTest, RoundHalfToEven) {
    const struct {
        double in, out;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-2.5, -2},
                 {-3.5, -4},
                 {178.5, 178},
                 {2.4, 2},
                 {2.6, 3},
                 {-2.6, -3},
                 {0.49999999999999994, 0},
                 {4503599627370497.0, 4503599627370497.0}};
    for (const auto& c : cases)
        EXPECT_EQ(Engine::RoundHalfToEven(c.in), c.out) << c.in;
    // Negative zero equals zero in a comparison, so the sign bit has to be read directly.
    EXPECT_TRUE(std::signbit(Engine::RoundHalfToEven(-0.5)));
    EXPECT_TRUE(std::isnan(Engine::RoundHalfToEven(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
