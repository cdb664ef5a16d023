// The save-data cipher: known answers for its parts, its format, and every way deciphering fails.
#include "framework/core/Utils/StringEncryption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Utils/Base64.h"
#include "framework/core/Utils/Rijndael256.h"

namespace {

using TessaroPlatform::Utils::Base64;
using TessaroPlatform::Utils::Rijndael256;
using TessaroPlatform::Utils::StringEncryption;
using Bytes32 = StringEncryption::Bytes32;

// Goes through key derivation with a salt, so these 32 characters are not the cipher key
// themselves.
constexpr const char* kPhrase = "0123456789abcdef0123456789abcdef";

// Gives 32 consecutive byte values, so a shifted or swapped byte shows up in a comparison.
// Counting(0x40) runs from 0x40 to 0x5f.
Bytes32 Counting(std::uint8_t from = 0) {
    Bytes32 b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(from + i);
    return b;
}

std::string Hex(const std::uint8_t* data, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        // High half first: 0xc6 gives 12 and then 6, written "c6".
        s += digits[data[i] >> 4];
        s += digits[data[i] & 15];
    }
    return s;
}
// Takes blocks, keys and vectors alike, whatever has data() and size() over bytes.
template <typename C>
std::string Hex(const C& c) {
    return Hex(c.data(), c.size());
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. Bad Base64 fails
// the test and yields an empty vector, so callers never read an empty optional.
std::vector<std::uint8_t> Decoded(const std::string& text) {
    auto bytes = Base64::Decode(text);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(std::vector<std::uint8_t>{});
}

// --- known answers ----------------------------------------------------------------------------------------

TEST(Rijndael256, KnownAnswersForTheWideBlockAndKey) {
    // AES fixes the block at 16 bytes, so an AES routine could not give these answers for a
    // 32-byte block.
    struct Case {
        Bytes32 key;
        Bytes32 plain;
        const char* cipher;
    };
    const Case cases[] = {
        {Counting(), Counting(), "623d2bd4ca3796dc3d02ecf2f37fb637fd3da58509cebb67ab9265b04db51e7d"},
        {Bytes32{}, Bytes32{}, "c6227e7740b7e53b5cb77865278eab0726f62366d9aabad908936123a1fc8af3"},
    };
    for (const Case& c : cases) {
        // Encryption and decryption both work in place, so one block goes to the cipher text and
        // back with the same key schedule.
        const Rijndael256 cipher(c.key);
        Rijndael256::Block block = c.plain;
        cipher.EncryptBlock(block);
        EXPECT_EQ(Hex(block), c.cipher);
        cipher.DecryptBlock(block);
        EXPECT_EQ(block, c.plain);
    }
}

// SHA-1 gives 20 bytes, so the 32-byte key takes the whole first PBKDF2 block and 12 bytes of the
// second. The expected value therefore covers the block counter as well.
TEST(StringEncryption, KeyDerivationIsPbkdf2HmacSha1With1000Iterations) {
    EXPECT_EQ(Hex(StringEncryption::DeriveKey(kPhrase, Counting())),
              "dc5dd0fdb10cd0179670589c43d86f140008a136f020ba4f08542fa87bd460d1");
}

// A fixed salt and IV: the output is salt || IV || CBC blocks of the padded text under the derived key.
TEST(StringEncryption, FormatIsSaltIvAndCbcBlocksWithPkcs7Padding) {
    // Salt and IV share no byte value (0x40 to 0x5f against 0x80 to 0x9f), so swapping them in the
    // output would be noticed.
    const Bytes32 salt = Counting(0x40);
    const Bytes32 iv = Counting(0x80);
    const std::string plain = "{\"a\":\"0123456789012345678901234567\"}";  // 36 bytes: two blocks
    ASSERT_EQ(plain.size(), 36u);

    const std::string text = StringEncryption::EncryptWith(plain, kPhrase, salt, iv);
    const std::vector<std::uint8_t> bytes = Decoded(text);
    // 32 bytes of salt and 32 of IV, then 36 bytes of text padded to two blocks of 32.
    ASSERT_EQ(bytes.size(), 64u + 64u);
    EXPECT_TRUE(std::equal(salt.begin(), salt.end(), bytes.begin()));
    EXPECT_TRUE(std::equal(iv.begin(), iv.end(), bytes.begin() + 32));

    const Rijndael256 cipher(StringEncryption::DeriveKey(kPhrase, salt));
    // Rebuilds the CBC chain by hand: it starts as the IV, takes in a plain block by XOR, is
    // enciphered, and is then both the expected cipher block and the input to the next round.
    Rijndael256::Block chain = iv;
    for (std::size_t block = 0; block < 2; ++block) {
        for (std::size_t i = 0; i < 32; ++i) {
            const std::size_t at = block * 32 + i;
            // Positions 36 to 63 lie past the text and hold the pad value, 64 - 36 = 28.
            chain[i] ^= at < plain.size() ? static_cast<std::uint8_t>(plain[at]) : std::uint8_t{28};
        }
        cipher.EncryptBlock(chain);
        EXPECT_TRUE(std::equal(chain.begin(), chain.end(), bytes.begin() + 64 + 32 * block)) << block;
    }
    EXPECT_EQ(StringEncryption::Decrypt(text, kPhrase), plain);
}

// --- round trips and sizes --------------------------------------------------------------------------------

TEST(StringEncryption, RoundTripsAnyTextAtTheDocumentedSizes) {
    struct Case {
        std::string plain;
        std::size_t bytes;
    };
    // The size is 64 + 32 * (n / 32 + 1) for n bytes of UTF-8. A text of 31 bytes leaves room for
    // one pad byte, while 32 bytes need a whole extra block of padding. For 1000 bytes that is 64
    // + 32 * 32 = 1088.
    const Case cases[] = {
        {"", 96},
        {std::string(31, 'x'), 96},
        {std::string(32, 'x'), 128},
        {std::string(33, 'x'), 128},
        {"Ñandú — 速度 🏎️", 96},
        {std::string(1000, 'q'), 64 + 32 * (1000 / 32 + 1)},
    };
    for (const Case& c : cases) {
        const std::string text = StringEncryption::Encrypt(c.plain, kPhrase);
        EXPECT_EQ(Decoded(text).size(), c.bytes) << c.plain.size();
        // Base64 writes four characters for each started group of three bytes: 96 bytes give 128
        // characters, 128 bytes give 172.
        EXPECT_EQ(text.size(), (c.bytes + 2) / 3 * 4);
        EXPECT_EQ(StringEncryption::Decrypt(text, kPhrase), c.plain);
    }
    EXPECT_EQ(StringEncryption::Encrypt("", kPhrase).size(), 128u);
}

TEST(StringEncryption, EveryEnciphermentDrawsAFreshSaltAndIv) {
    const std::vector<std::uint8_t> a = Decoded(StringEncryption::Encrypt("same", kPhrase));
    const std::vector<std::uint8_t> b = Decoded(StringEncryption::Encrypt("same", kPhrase));
    ASSERT_EQ(a.size(), b.size());
    // Bytes 0 to 31 are the salt and 32 to 63 the IV. Both must differ between two runs on equal
    // input.
    EXPECT_FALSE(std::equal(a.begin(), a.begin() + 32, b.begin()));
    EXPECT_FALSE(std::equal(a.begin() + 32, a.begin() + 64, b.begin() + 32));
    EXPECT_FALSE(std::equal(a.begin() + 32, a.begin() + 64, a.begin()));  // two separate draws
    EXPECT_NE(Hex(StringEncryption::Generate256BitsOfRandomEntropy()),
              Hex(StringEncryption::Generate256BitsOfRandomEntropy()));
}

// --- failures ---------------------------------------------------------------------------------------------

// Bytes of the format made by hand, so that the last plain block can hold any padding.
std::string Forge(const Rijndael256::Block& lastPlainBlock) {
    const Bytes32 salt = Counting(1);
    const Bytes32 iv = Counting(2);
    const Rijndael256 cipher(StringEncryption::DeriveKey(kPhrase, salt));
    Rijndael256::Block block = lastPlainBlock;
    // CBC XORs the first block with the IV before enciphering. Doing it here makes Decrypt recover
    // exactly the block passed in, padding included.
    for (std::size_t i = 0; i < 32; ++i)
        block[i] ^= iv[i];
    cipher.EncryptBlock(block);
    std::vector<std::uint8_t> bytes(salt.begin(), salt.end());
    bytes.insert(bytes.end(), iv.begin(), iv.end());
    bytes.insert(bytes.end(), block.begin(), block.end());
    return Base64::Encode(bytes);
}

TEST(StringEncryption, EveryPadByteIsChecked) {
    // The shortest pad, a middling one, and a whole block of padding, for which the plain text is
    // empty.
    for (std::uint8_t pad : {std::uint8_t{1}, std::uint8_t{4}, std::uint8_t{32}}) {
        Rijndael256::Block good{};
        std::fill(good.begin(), good.end(), 'z');
        std::fill(good.end() - pad, good.end(), pad);
        EXPECT_EQ(StringEncryption::Decrypt(Forge(good), kPhrase), std::string(32 - pad, 'z'));
        // Starts at 1 because byte 31 states the pad length and has to stay valid. For pad 4 it
        // spoils bytes 30, 29 and 28 in turn; for pad 1 there is nothing more to spoil.
        for (std::size_t wrong = 1; wrong < pad; ++wrong) {
            Rijndael256::Block bad = good;
            bad[31 - wrong] = static_cast<std::uint8_t>(pad + 1);
            EXPECT_THROW(StringEncryption::Decrypt(Forge(bad), kPhrase), StringEncryption::DecryptError)
                << "pad " << int(pad) << ", byte " << wrong;
        }
    }
    // Lengths outside 1 to 32. The whole block holds the same value, so no pad byte disagrees with
    // the last one and the length itself must be refused.
    for (std::uint8_t last : {std::uint8_t{0}, std::uint8_t{33}, std::uint8_t{255}}) {
        Rijndael256::Block bad{};
        std::fill(bad.begin(), bad.end(), last);
        EXPECT_THROW(StringEncryption::Decrypt(Forge(bad), kPhrase), StringEncryption::DecryptError)
            << int(last);
    }
}

TEST(StringEncryption, UndecipherableTextFailsToTheCaller) {
    const std::string good = StringEncryption::Encrypt("{\"Coins\":12}", kPhrase);
    std::vector<std::uint8_t> bytes = Decoded(good);
    // The 12 bytes of text fit one padded block: 64 + 32.
    ASSERT_EQ(bytes.size(), 96u);

    auto encoded = [](std::vector<std::uint8_t> b) { return Base64::Encode(b); };
    std::vector<std::uint8_t> lastBlockChanged = bytes;
    // Changing one cipher bit scrambles the whole deciphered block, not just its last byte.
    lastBlockChanged.back() ^= 0x01;

    // None of these depends on the key or the padding: each is either not canonical Base64 or
    // decodes to something other than 64 bytes plus one or more whole blocks.
    const std::vector<std::string> bad = {
        "not base64!",
        good.substr(0, good.size() - 4),              // cuts a block short (and so 93 bytes)
        good.substr(0, 40) + "\n" + good.substr(40),  // white space is not Base64 here
        good + "====",
        encoded(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 64)),  // no cipher block
        encoded(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 95)),  // a partial block
        encoded([&] {
            auto b = bytes;
            b.push_back(0);
            return b;
        }()),  // 97 bytes: not whole blocks
        "",
    };
    for (const std::string& text : bad)
        EXPECT_THROW(StringEncryption::Decrypt(text, kPhrase), StringEncryption::DecryptError) << text;

    // A changed last block or another pass phrase never yields the plain text.
    for (const auto& [text, phrase] : {std::pair{encoded(lastBlockChanged), std::string(kPhrase)},
                                       std::pair{good, std::string("ffffffffffffffffffffffffffffffff")}}) {
        // Scrambled data can end in valid padding by chance, about once in 256 for a final byte of
        // 1, so a throw cannot be demanded. The result stays empty when Decrypt throws, and an
        // empty optional differs from the plain text.
        std::optional<std::string> result;
        try {
            result = StringEncryption::Decrypt(text, phrase);
        } catch (const StringEncryption::DecryptError&) {
        }
        EXPECT_NE(result, std::optional<std::string>("{\"Coins\":12}"));
    }
}

TEST(Base64, EncodesAndDecodesOnlyTheCanonicalForm) {
    // The first three bytes produce both '+' and '/', and the single byte left over needs two
    // padding signs.
    const std::vector<std::uint8_t> raw = {0xfb, 0xff, 0x00, 'A'};
    EXPECT_EQ(Base64::Encode(raw), "+/8AQQ==");
    EXPECT_EQ(Base64::Decode("+/8AQQ=="), raw);
    EXPECT_EQ(Base64::Decode(""), std::vector<std::uint8_t>{});
    EXPECT_EQ(Base64::Decode("QUI="), (std::vector<std::uint8_t>{'A', 'B'}));
    // "QR==" and "QUJ=" carry nonzero bits in the part that padding discards, so they would be
    // second spellings of "QQ==" and "QUI=". The others have wrong length, misplaced padding, the
    // URL alphabet or a space.
    for (const char* bad : {"QQ=", "QR==", "QUJ=", "Q===", "QQ=A", "=QQQ", "QQ==QQ==", "QQ-_", " QQ="})
        EXPECT_FALSE(Base64::Decode(bad).has_value()) << bad;
}

}  // namespace
