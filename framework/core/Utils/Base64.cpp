/*
 * Converts between bytes and Base64 text three bytes, or four characters, at a time through a
 * 24-bit integer. Encode reads its digits straight from the alphabet, while Decode uses a reverse
 * table built from that same alphabet at compile time, so the two directions cannot disagree.
 */
#include "framework/core/Utils/Base64.h"

#include <array>

namespace TessaroPlatform::Utils {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Every entry starts as kInvalid, which no real digit (0 to 63) can equal, so one lookup both
// translates a character and rejects a foreign one.
constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table)
        v = kInvalid;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v =
            (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits. The single byte 0x4D gives v = 0x4D0000, digits 19
        // and 16, hence "TQ==".
        std::uint32_t v = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    // Counts at most two "="; a third one falls on a position that is looked up below and fails
    // there.
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t pad = last ? padding : 0;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Padding positions add a zero digit, so v still fills 24 bits and the shifts below
            // hold for every group. "TR==" gives 0x4D1000, whose leftover bits are not zero, so it
            // is refused.
            const std::uint8_t d = k < 4 - pad ? kDecode[static_cast<unsigned char>(text[i + k])] : 0;
            if (d == kInvalid) return std::nullopt;  // also an "=" before the final padding
            v = (v << 6) | d;
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
        // Only one text decodes to given bytes: the bits under the padding must be zero.
        if ((pad == 2 && (v & 0xFFFF) != 0) || (pad == 1 && (v & 0xFF) != 0)) return std::nullopt;
    }
    return out;
}

}  // namespace TessaroPlatform::Utils
