#pragma once

#include <string>
#include <string_view>

#include "engine/core/Json.h"

namespace TessaroPlatform::Utils {

// The game's JSON entry points over the engine's record mapper (engine/core/Json.h holds the rules).
//
// Two spellings, on purpose: `Engine::Json` is the engine's reader, writer and mapper; `JSON` is the
// framework's wrapper with the names the game's code calls. Both work on one tree type, `Engine::JsonValue`.
class JSON {
  public:
    // The JSON text of `obj`: compact unless `indented`. Records are written through their field table;
    // `alsoPrivate` has no effect, because a table lists exactly the members that are saved, whatever their
    // access, so both settings map the same table. Throws Engine::JsonError for a value that cannot be
    // written (a non-finite float).
    template <typename T>
    static std::string Serialize(const T& obj, bool alsoPrivate = false, bool indented = false) {
        (void)alsoPrivate;
        return Engine::Json::Serialize(obj, indented);
    }

    // The value of type T read from the text. Errors of the parser and the mapper reach the caller as
    // Engine::JsonError.
    template <typename T>
    static T Deserialize(std::string_view value) {
        return Engine::Json::Deserialize<T>(value);
    }

    // A new object with the properties of `obj` sorted by name (byte order); object values are sorted the
    // same way, recursively; an array value becomes a new array of its items with object items sorted,
    // other items copied and items that are arrays left out; other values are copied. Throws
    // Engine::JsonError when `obj` is not an object.
    static Engine::JsonValue SortPropertiesAlphabetically(const Engine::JsonValue& obj);
};

}  // namespace TessaroPlatform::Utils
