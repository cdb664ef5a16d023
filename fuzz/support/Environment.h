#pragma once

#include <filesystem>
#include <string_view>

namespace Fuzz {

// What every target runs in, set up once per process: the engine's log kept off stderr (set DRIFT_FUZZ_LOG=1
// to see it), and the data, cache and built-in data directories in a fresh temporary folder that is removed
// at exit, so that no run reads or writes the user's own files. The built-in game settings hold the save
// pass phrase below and no gateway endpoint, so nothing goes to the network.
class Environment {
  public:
    static constexpr std::string_view kPassPhrase = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

    static void Prepare();

    static std::filesystem::path Root();
    static std::filesystem::path DataDir();
    static std::filesystem::path BuiltinDir();
};

}  // namespace Fuzz
