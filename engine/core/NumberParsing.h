#pragma once

#include <cstdint>
#include <string_view>

namespace Engine {

// Invariant parsing. Leading and trailing ASCII white space is ignored. Integers: an optional sign and
// decimal digits only. Floating point: an optional sign, digits with an optional "." part and an optional
// exponent ("1", "-1.5", ".5", "5.", "1e-3"), or the words NaN, Infinity (any case, with a sign). No
// thousands separators. A value beyond the type's range is refused; one too small for it becomes 0 (or a
// subnormal).
bool TryParseInt(std::string_view text, int& out);
bool TryParseInt64(std::string_view text, std::int64_t& out);
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);

}  // namespace Engine
