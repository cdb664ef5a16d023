#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The game's own settings (gateway endpoint, sheet-set id, gateway password, save pass phrase, ad app id,
// support addresses). They are read from the built-in data file "config/game.json", then from "game.json" in
// the data directory, whose keys win. Both files are flat JSON objects of texts; a key whose value is not a
// text is ignored with an error naming the key. A malformed override file is ignored as a whole (with an
// error), so the shipped values stay in force. Values are secrets or close to it: they are never compiled in
// and never logged.
//
// The files are read on first use and again after the data directories change. Thread-safe.
class GameConfig {
  public:
    static constexpr const char* kFileName = "game.json";

    // The value, or empty text when no file sets the key.
    static std::string Get(std::string_view key);
    static bool Has(std::string_view key);

    // Reads the files again on next use.
    static void Reload();
};

}  // namespace Engine
