#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/JsonValue.h"

namespace Engine::Json {

inline constexpr int MaxDepth = 64;
inline constexpr std::size_t MaxDocumentBytes = 16u * 1024u * 1024u;

// Strict JSON text (RFC 8259, UTF-8, no byte-order mark, no comments) to a tree. Errors (a JsonError naming
// line and column): malformed text, invalid UTF-8 or lone surrogate escapes, text after the value, a number
// beyond the double range, nesting of objects and arrays deeper than MaxDepth, or a text longer than
// MaxDocumentBytes. A duplicate key keeps the position of its first occurrence and the value of its last.
// Non-negative integers are unsigned, negative ones signed; a number with a fraction or an exponent, or
// beyond 64 bits, is a double.
JsonValue Parse(std::string_view text);

}  // namespace Engine::Json
