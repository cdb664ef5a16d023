#pragma once

#include <cstddef>
#include <string_view>

namespace Engine {

// Space, tab, line feed, vertical tab, form feed or carriage return.
inline bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text without the ASCII white space around it.
inline std::string_view TrimAsciiSpace(std::string_view t) {
    while (!t.empty() && IsAsciiSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && IsAsciiSpace(t.back()))
        t.remove_suffix(1);
    return t;
}

// Whether `text` equals the lower-case word `lower`, ASCII letters of `text` in any case.
inline bool EqualsLowerAscii(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace Engine
