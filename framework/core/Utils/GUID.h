#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Guid.h"

namespace TessaroPlatform::Utils {

// A 128-bit unique id (`Id`) as a value: empty by default, from an id or from its text (both also by implicit
// conversion). Text, equality and hash are those of the id.
//
// Two spellings, on purpose: `Engine::Guid` is the engine's id value; `GUID` is the framework's wrapper that
// the game's code calls, spelt as its saved record keys are (`OwnerGUID`).
class GUID {
  public:
    GUID() = default;
    GUID(const Engine::Guid& id) : Id(id) {}
    // Text in the id's accepted forms; any other text throws std::invalid_argument (there is no "bad" id).
    GUID(std::string_view text);
    GUID(const char* text) : GUID(std::string_view(text ? text : "")) {}
    GUID(const std::string& text) : GUID(std::string_view(text)) {}

    static GUID NewGuid() { return GUID(Engine::Guid::NewGuid()); }
    bool IsEmpty() const { return Id.IsEmpty(); }
    std::string ToString() const { return Id.ToString(); }

    friend bool operator==(const GUID& a, const GUID& b) { return a.Id == b.Id; }

    Engine::Guid Id;
};

}  // namespace TessaroPlatform::Utils

template <>
struct std::hash<TessaroPlatform::Utils::GUID> {
    std::size_t operator()(const TessaroPlatform::Utils::GUID& g) const noexcept {
        return std::hash<Engine::Guid>()(g.Id);
    }
};
