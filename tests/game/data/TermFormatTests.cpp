// A localized format's "{0}" is filled with its argument and nothing else is read as a format.

#include <gtest/gtest.h>

#include "game/data/TermFormat.h"

namespace {

TEST(TermFormat, FillsEveryZeroPlaceholderAndLeavesEverythingElse) {
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"{0} m ahead", "12 m ahead"},
        {"Ahead by {0} m ({0})", "Ahead by 12 m (12)"},
        {"no placeholder", "no placeholder"},
        {"{1} and {0:00} and %s %d and {{0}}", "{1} and {0:00} and %s %d and {12}"},
        {"", ""},
        {"{0", "{0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Game::FillTermFormat(c.format, "12"), c.expected) << c.format;
    EXPECT_EQ(Game::FillTermFormat("{0}{0}", "{0}"), "{0}{0}") << "the argument is not read again";
}

}  // namespace
