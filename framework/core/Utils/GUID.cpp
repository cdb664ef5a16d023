/*
 * Builds an id from text, turning a failed parse into an exception that quotes the text.
 */
#include "framework/core/Utils/GUID.h"

#include <stdexcept>

namespace TessaroPlatform::Utils {

GUID::GUID(std::string_view text) {
    if (!Engine::Guid::TryParse(text, Id))
        throw std::invalid_argument("Not a GUID: \"" + std::string(text) + "\"");
}

}  // namespace TessaroPlatform::Utils
