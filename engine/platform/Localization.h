#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Text by term path ("Menus/MenuOptions_ON") in the current language.
//
// A language's table is one flat JSON object of term -> text, read from the built-in data file
// "localization/<Language>.json" when the language is first selected, or given directly with LoadTable. A
// table is all or nothing: text that is not such an object (a nested object, a number, a file over 16 MiB) is
// refused with an error and the language stays unavailable. Language names are checked with IsSafeName before
// they name a file. Thread-safe.
class Localization {
  public:
    static constexpr std::size_t kMaxTableBytes = 16u * 1024u * 1024u;

    // Selects the language, reading its file on first use. False, with an error logged, when it cannot be
    // loaded; the current language is then unchanged.
    static bool SetLanguage(std::string_view language);
    static std::string CurrentLanguage();  // empty until a language is set

    static std::optional<std::string> Get(std::string_view term);
    static bool Has(std::string_view term);

    // Installs (or replaces) a language's table from JSON text, without selecting it. False on malformed
    // text.
    static bool LoadTable(std::string_view language, std::string_view json);
    // Forgets every table and the current language (tests; also re-reads files after the data changed).
    static void Clear();
};

}  // namespace Engine
