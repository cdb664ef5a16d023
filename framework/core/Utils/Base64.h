#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TessaroPlatform::Utils {

// Standard Base64 (alphabet A-Z, a-z, 0-9, "+", "/"), padded with "=", without line breaks.
class Base64 {
  public:
    static std::string Encode(std::span<const std::uint8_t> bytes);

    // Strict: the length is a multiple of 4, every character is of the alphabet, "=" appears only as the
    // last one or two characters, and the bits that padding leaves over are zero. Anything else (white
    // space included) gives nothing.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace TessaroPlatform::Utils
