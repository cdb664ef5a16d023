#pragma once

#include <string>
#include <string_view>

namespace Game {

// A localized format text with its one argument: every "{0}" of `format` becomes `argument`; everything
// else, other braces and placeholders included, stays as it stands, so a translation cannot make the text
// misbehave.
std::string FillTermFormat(std::string_view format, std::string_view argument);

}  // namespace Game
