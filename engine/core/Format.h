#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/FormatArg.h"
// Formatting callers read and write plain numbers too; these come with the formatter.
#include "engine/core/NumberParsing.h"
#include "engine/core/NumberText.h"

namespace Engine {

// Composite formatting in the invariant culture, as the game writes its texts:
//   "{index[,alignment][:format]}" items; "{{" and "}}" stand for one brace.
//   Standard formats: a letter and an optional precision of up to 9 digits - F (fixed, 2 places by default),
//   N (fixed with "," thousands groups), D (integers only: at least that many digits), X/x (integers only:
//   hex of the value's two's complement), P (percent, "12.50 %"), E/e (d.ddddddE+ddd), G/R (shortest text, as
//   ToString; G with a precision rounds to that many significant digits). An unknown letter, or D/X on
//   a non-integer, writes the shortest text. Custom formats: "0" and "#" digit placeholders, "." decimal
//   point, "," thousands groups (between placeholders) or scaling by 1000 (just before the point or the end),
//   "%" (value x 100), quoted '...' or
//   "..." literals, "\" escapes, and ";" sections (positive;negative;zero). Scientific custom formats are not
//   supported: "E" is written as a literal.
// Numbers are rounded half away from zero on their decimal digits. A float or double is first taken at its
// shortest round-trip decimal (2.675f is 2.675, so "F2" gives "2.68"). Integer values are exact. A value that
// rounds to zero is written without a sign; only the shortest form keeps negative zero's sign ("-0"), as
// round-trip text must. NaN and infinities are written "NaN", "Infinity", "-Infinity" whatever the format.
// Bools are written "True"/"False" and texts as they are; a format given to either is ignored.
// Never throws: an item whose index has no argument, and any malformed item, is copied to the output as it
// stands (so "{2}" with two arguments stays "{2}"); a lone "}" is copied too.
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <typename... A>
std::string Format(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatList(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, list);
    }
}

// One value with one format, as "{0:format}" would write it (the empty format is the shortest text).
std::string FormatValue(const FormatArg& value, std::string_view format);

}  // namespace Engine
