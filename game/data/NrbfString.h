#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tessaro {

// The sheet cache files and built-in sheet assets hold one text in the binary serialization stream format
// (MS-NRBF) that older builds of the game wrote, so files left by those builds stay readable. Only the one
// stream shape that they wrote is supported, exactly:
//
//   00  root id 1, header id -1, major 1, minor 0 (int32, little-endian)   serialization header
//   06  object id 1 (int32), byte length (7-bit variable-length, 1-5 bytes), UTF-8 bytes   the string
//   0B                                                                      end of the message
//
// Older builds rewrote files in place without truncating them, so bytes after the end record are ignored.

// The stream of one string. Throws std::length_error for a text of 2^31 bytes or more, which the format
// cannot hold.
std::string EncodeNrbfString(std::string_view utf8);

// The string of a stream of exactly that shape, or nothing: any other record, a wrong id or version, a
// length prefix longer than 5 bytes or beyond int32, a length past the end of the data, or a missing end
// record. On failure `reason` (when given) receives a short description. The text's bytes are returned as
// they stand; whether they are valid UTF-8 is for the JSON reader to decide.
std::optional<std::string> DecodeNrbfString(std::string_view bytes, std::string* reason = nullptr);

}  // namespace Tessaro
