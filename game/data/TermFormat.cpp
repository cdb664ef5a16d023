/*
 * Substitutes one argument into a format text in a single left-to-right pass.
 */
#include "game/data/TermFormat.h"

namespace Game {

std::string FillTermFormat(std::string_view format, std::string_view argument) {
    constexpr std::string_view kPlaceholder = "{0}";
    std::string text;
    text.reserve(format.size() + argument.size());
    std::size_t at = 0;
    for (std::size_t found = format.find(kPlaceholder); found != std::string_view::npos;
         found = format.find(kPlaceholder, at)) {
        text.append(format.substr(at, found - at));
        text.append(argument);
        // The search goes on in the format, never in the output, so an argument that itself
        // contains "{0}" is not expanded again.
        at = found + kPlaceholder.size();
    }
    text.append(format.substr(at));
    return text;
}

}  // namespace Game
