#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine::Utf8 {

// The length of the valid UTF-8 sequence starting at p (a byte of 0x80 or above, p < end), or 0 when it is
// not one: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t SequenceLength(const unsigned char* p, const unsigned char* end);

// Appends the code point (at most U+10FFFF, not a surrogate) as UTF-8.
void Append(std::string& out, std::uint32_t codePoint);

}  // namespace Engine::Utf8
