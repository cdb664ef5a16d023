#pragma once

#include <string>
#include <string_view>

#include "engine/core/JsonValue.h"

namespace Engine {

namespace Json {

// The tree as text: compact with no white space ({"a":1,"b":[1,2]}), or indented by two spaces with ": "
// after keys. Floating-point numbers are written as their shortest round-trip text with a ".0" kept on whole
// numbers ("1.0", "0.1", "1E+15"); NaN and infinities as null. Invalid UTF-8 in texts is written as U+FFFD.
std::string Dump(const JsonValue& value, bool indented = false);

}  // namespace Json

namespace JsonDetail {

// The text as a JSON string literal, quotes included, appended to `out`.
void AppendQuoted(std::string& out, std::string_view text);

}  // namespace JsonDetail

}  // namespace Engine
