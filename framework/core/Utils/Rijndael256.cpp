#include "framework/core/Utils/Rijndael256.h"

#include <openssl/crypto.h>

namespace TessaroPlatform::Utils {
namespace {

constexpr int kColumns = 8;   // Nb: 32-bit columns in a block
constexpr int kKeyWords = 8;  // Nk: 32-bit words in the key
// How far each of the four rows moves left in ShiftRows for an eight-column block.
constexpr int kRowShift[4] = {0, 1, 3, 4};

// Multiplication by x in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t XTime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0x00));
}

struct Boxes {
    std::uint8_t forward[256];
    std::uint8_t inverse[256];
};

// The S-box from its definition: the multiplicative inverse in GF(2^8) (through powers of the generator 3)
// followed by the affine transform.
constexpr Boxes MakeBoxes() {
    std::uint8_t power[255]{};
    std::uint8_t logarithm[256]{};
    std::uint8_t p = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = p;
        logarithm[p] = static_cast<std::uint8_t>(i);
        p = static_cast<std::uint8_t>(p ^ XTime(p));
    }
    Boxes boxes{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t inverse = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
        std::uint8_t s = inverse;
        std::uint8_t r = inverse;
        for (int i = 0; i < 4; ++i) {
            r = static_cast<std::uint8_t>((r << 1) | (r >> 7));
            s ^= r;
        }
        s ^= 0x63;
        boxes.forward[x] = s;
        boxes.inverse[s] = static_cast<std::uint8_t>(x);
    }
    return boxes;
}

constexpr Boxes kBoxes = MakeBoxes();

using Block = Rijndael256::Block;

void AddRoundKey(Block& state, const std::uint8_t* key) {
    for (std::size_t i = 0; i < Rijndael256::kBlockBytes; ++i)
        state[i] ^= key[i];
}

// Row r of the state is bytes r, r + 4, r + 8 ... (one per column). Entry i of a table is the byte that moves
// to position i.
struct ShiftTables {
    std::uint8_t forward[Rijndael256::kBlockBytes];
    std::uint8_t inverse[Rijndael256::kBlockBytes];
};

constexpr ShiftTables MakeShiftTables() {
    ShiftTables t{};
    for (int c = 0; c < kColumns; ++c) {
        for (int row = 0; row < 4; ++row) {
            t.forward[4 * c + row] = static_cast<std::uint8_t>(4 * ((c + kRowShift[row]) % kColumns) + row);
            t.inverse[4 * c + row] =
                static_cast<std::uint8_t>(4 * ((c - kRowShift[row] + kColumns) % kColumns) + row);
        }
    }
    return t;
}

constexpr ShiftTables kShift = MakeShiftTables();

// SubBytes and ShiftRows in one pass (they commute: one substitutes bytes, the other moves them).
void SubShift(Block& state, const std::uint8_t (&box)[256],
              const std::uint8_t (&from)[Rijndael256::kBlockBytes]) {
    const Block in = state;
    for (std::size_t i = 0; i < Rijndael256::kBlockBytes; ++i)
        state[i] = box[in[from[i]]];
}

void MixColumns(Block& state) {
    for (int c = 0; c < kColumns; ++c) {
        std::uint8_t* col = &state[4 * c];
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        const std::uint8_t all = a0 ^ a1 ^ a2 ^ a3;
        col[0] = static_cast<std::uint8_t>(a0 ^ all ^ XTime(a0 ^ a1));
        col[1] = static_cast<std::uint8_t>(a1 ^ all ^ XTime(a1 ^ a2));
        col[2] = static_cast<std::uint8_t>(a2 ^ all ^ XTime(a2 ^ a3));
        col[3] = static_cast<std::uint8_t>(a3 ^ all ^ XTime(a3 ^ a0));
    }
}

// The inverse as a cheap premultiplication followed by MixColumns: {0e,0b,0d,09} = {02,03,01,01} x
// {05,00,04,00}.
void InvMixColumns(Block& state) {
    for (int c = 0; c < kColumns; ++c) {
        std::uint8_t* col = &state[4 * c];
        const std::uint8_t u = XTime(XTime(col[0] ^ col[2]));
        const std::uint8_t v = XTime(XTime(col[1] ^ col[3]));
        col[0] ^= u;
        col[1] ^= v;
        col[2] ^= u;
        col[3] ^= v;
    }
    MixColumns(state);
}

}  // namespace

Rijndael256::Rijndael256(std::span<const std::uint8_t, kKeyBytes> key) {
    // The key schedule on 4-byte words; word i occupies bytes 4i..4i+3 of roundKeys_, so round r's key is
    // words 8r..8r+7, one per column, exactly as the state is laid out.
    constexpr int kWords = kColumns * (kRounds + 1);
    std::uint8_t* w = roundKeys_.data();
    for (std::size_t i = 0; i < kKeyBytes; ++i)
        w[i] = key[i];
    std::uint8_t rcon = 1;
    for (int i = kKeyWords; i < kWords; ++i) {
        std::uint8_t t[4] = {w[4 * (i - 1)], w[4 * (i - 1) + 1], w[4 * (i - 1) + 2], w[4 * (i - 1) + 3]};
        if (i % kKeyWords == 0) {
            const std::uint8_t first = t[0];
            t[0] = static_cast<std::uint8_t>(kBoxes.forward[t[1]] ^ rcon);
            t[1] = kBoxes.forward[t[2]];
            t[2] = kBoxes.forward[t[3]];
            t[3] = kBoxes.forward[first];
            rcon = XTime(rcon);
        } else if (i % kKeyWords == 4) {
            for (auto& b : t)
                b = kBoxes.forward[b];
        }
        for (int k = 0; k < 4; ++k)
            w[4 * i + k] = w[4 * (i - kKeyWords) + k] ^ t[k];
    }
}

Rijndael256::~Rijndael256() {
    OPENSSL_cleanse(roundKeys_.data(), roundKeys_.size());
}

void Rijndael256::EncryptBlock(Block& block) const {
    AddRoundKey(block, roundKeys_.data());
    for (int round = 1; round < kRounds; ++round) {
        SubShift(block, kBoxes.forward, kShift.forward);
        MixColumns(block);
        AddRoundKey(block, roundKeys_.data() + round * kBlockBytes);
    }
    SubShift(block, kBoxes.forward, kShift.forward);
    AddRoundKey(block, roundKeys_.data() + kRounds * kBlockBytes);
}

void Rijndael256::DecryptBlock(Block& block) const {
    AddRoundKey(block, roundKeys_.data() + kRounds * kBlockBytes);
    for (int round = kRounds - 1; round >= 1; --round) {
        SubShift(block, kBoxes.inverse, kShift.inverse);
        AddRoundKey(block, roundKeys_.data() + round * kBlockBytes);
        InvMixColumns(block);
    }
    SubShift(block, kBoxes.inverse, kShift.inverse);
    AddRoundKey(block, roundKeys_.data());
}

}  // namespace TessaroPlatform::Utils
