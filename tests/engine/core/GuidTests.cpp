/*
 * Checks Guid's text form, random creation, strict parsing, ordering and hash. Counting supplies a
 * value whose sixteen bytes all differ, so a byte in the wrong place shows up in the text.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>

#include "engine/core/Guid.h"

using Engine::Guid;

namespace {

Guid Counting() {
    Guid::Bytes b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(i);
    return Guid(b);
}

// No group is byte-swapped: the first one reads 00010203 and not 03020100.
TEST(GuidTest, TextIsTheBytesInOrder) {
    EXPECT_EQ(Counting().ToString(), "00010203-0405-0607-0809-0a0b0c0d0e0f");
    EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(Guid().IsEmpty());
    EXPECT_FALSE(Counting().IsEmpty());
}

TEST(GuidTest, NewGuidIsRandomVersion4) {
    std::unordered_set<Guid> seen;
    for (int i = 0; i < 200; ++i) {
        const Guid id = Guid::NewGuid();
        // The version sits in the high half of byte 6 and the variant in the top two bits of byte
        // 8. Byte 6 opens the third text group, at index 8 + 1 + 4 + 1 = 14.
        EXPECT_EQ(id.bytes()[6] >> 4, 4) << id.ToString();
        EXPECT_EQ(id.bytes()[8] & 0xC0, 0x80) << id.ToString();
        const std::string text = id.ToString();
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[14], '4');
        for (char c : text)
            EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << text;
        EXPECT_EQ(Guid::Parse(text), id);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(GuidTest, Parsing) {
    const Guid expected = Guid::Parse("0f8fad5b-d9cb-469f-a165-70867728950e").value();
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
        {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
        {"{0f8fad5b-d9cb-469f-a165-70867728950e}", true},
        {"0f8fad5b-d9cb-469f-a165-70867728950", false},     // short
        {"0f8fad5b-d9cb-469f-a165-70867728950e0", false},   // long
        {"0f8fad5bd9cb-469f-a165-70867728950e0", false},    // dash missing
        {"0f8fad5-bd9cb-469f-a165-70867728950e", false},    // dash misplaced
        {"0f8fad5b-d9cb-469f-a165-70867728950g", false},    // not hex
        {"0f8fad5bd9cb469fa16570867728950e", false},        // no dashes
        {" 0f8fad5b-d9cb-469f-a165-70867728950e", false},   // white space
        {"{0f8fad5b-d9cb-469f-a165-70867728950e", false},   // one brace
        {"(0f8fad5b-d9cb-469f-a165-70867728950e)", false},  // other brackets
        {"", false},
    };
    for (const auto& c : cases) {
        // Starts from a non-empty value so that a failed parse which wrote part of its result
        // would be noticed.
        Guid out = Counting();
        EXPECT_EQ(Guid::TryParse(c.text, out), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(out, expected) << c.text;
        else
            EXPECT_EQ(out, Counting()) << "untouched on failure: " << c.text;
    }
}

// Comparison runs from the first byte: high has its 1 in byte 0 and low in byte 15, so high is the
// larger.
TEST(GuidTest, OrderAndHashFollowTheBytes) {
    Guid::Bytes low{}, high{};
    low[15] = 1;
    high[0] = 1;
    EXPECT_LT(Guid(), Guid(low));
    EXPECT_LT(Guid(low), Guid(high));
    EXPECT_NE(Guid(low), Guid(high));
    const std::set<Guid> ordered{Guid(high), Guid(), Guid(low)};
    EXPECT_EQ(*ordered.begin(), Guid());
    // Equal values must hash alike however they were made; here one comes from bytes and the other
    // from text.
    EXPECT_EQ(std::hash<Guid>()(Counting()), std::hash<Guid>()(Guid::Parse(Counting().ToString()).value()));
}

}  // namespace
