#include "game/data/NrbfString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tessaro {
namespace {

std::string Bytes(const std::vector<int>& values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Header (17 bytes) and the string record up to its length prefix (5 bytes).
const std::string kHeader = Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0});
const std::string kStringStart = Bytes({0x06, 1, 0, 0, 0});

TEST(NrbfString, EmptyArrayIsPinnedToTheBytesOlderBuildsWrote) {
    const std::string expected = kHeader + kStringStart + Bytes({0x02, '[', ']', 0x0B});
    EXPECT_EQ(expected.size(), 26u);
    EXPECT_EQ(EncodeNrbfString("[]"), expected);
    EXPECT_EQ(DecodeNrbfString(expected), "[]");
}

TEST(NrbfString, LengthPrefixIsSevenBitVariableLength) {
    const std::string text(300, 'x');
    const std::string encoded = EncodeNrbfString(text);
    ASSERT_EQ(encoded.size(), 17u + 5u + 2u + 300u + 1u);
    EXPECT_EQ(encoded.substr(22, 2), Bytes({0xAC, 0x02}));  // 300 = 0x2C | 2 << 7
    EXPECT_EQ(DecodeNrbfString(encoded), text);

    // Round trips on both sides of each prefix-length boundary, including the empty text.
    for (std::size_t n : {0u, 1u, 127u, 128u, 16383u, 16384u}) {
        const std::string s(n, 'a');
        EXPECT_EQ(DecodeNrbfString(EncodeNrbfString(s)), s) << n;
    }
    EXPECT_EQ(EncodeNrbfString(std::string(128, 'a')).substr(22, 2), Bytes({0x80, 0x01}));
}

TEST(NrbfString, BytesAfterTheEndRecordAreIgnored) {
    // What an in-place rewrite with a shorter text left behind.
    const std::string file = EncodeNrbfString("[1]") + "2,3]" + Bytes({0x0B, 0x00});
    EXPECT_EQ(DecodeNrbfString(file), "[1]");
}

TEST(NrbfString, EveryTruncationIsRejected) {
    const std::string full = EncodeNrbfString("[{\"a\":1}]");
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::string reason;
        EXPECT_EQ(DecodeNrbfString(full.substr(0, n), &reason), std::nullopt) << n;
        EXPECT_FALSE(reason.empty()) << n;
    }
}

TEST(NrbfString, RejectsOtherRecordsAndValues) {
    const std::string good = EncodeNrbfString("ab");
    struct Case {
        const char* what;
        std::size_t at;
        int value;
    };
    const Case cases[] = {
        {"not a serialization header", 0, 0x01},
        {"root id 2", 1, 2},
        {"header id other than -1", 5, 0},
        {"major version 2", 9, 2},
        {"minor version 1", 13, 1},
        {"a class record, not a string", 17, 0x05},
        {"object id 2", 18, 2},
        {"an object null record in place of the end", 17 + 5 + 1 + 2, 0x0A},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        bad[c.at] = static_cast<char>(c.value);
        EXPECT_EQ(DecodeNrbfString(bad), std::nullopt) << c.what;
    }
}

TEST(NrbfString, LengthPrefixIsBounded) {
    const std::string end = Bytes({0x0B});
    // Six prefix bytes, even of value 0, are refused; five are the most a length may take.
    EXPECT_EQ(DecodeNrbfString(kHeader + kStringStart + Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}) + end),
              std::nullopt);
    EXPECT_EQ(DecodeNrbfString(kHeader + kStringStart + Bytes({0x82, 0x80, 0x80, 0x80, 0x00}) + "ab" + end),
              "ab");
    // A fifth byte beyond 0x07 is a length past int32.
    EXPECT_EQ(DecodeNrbfString(kHeader + kStringStart + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + end),
              std::nullopt);
    // A length past the end of the file.
    std::string reason;
    EXPECT_EQ(DecodeNrbfString(kHeader + kStringStart + Bytes({0x0A}) + "ab" + end, &reason), std::nullopt);
    EXPECT_NE(reason.find("past the end"), std::string::npos) << reason;
}

}  // namespace
}  // namespace Tessaro
