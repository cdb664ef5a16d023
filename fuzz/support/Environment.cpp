/*
 * Builds a private folder tree for the process, writes minimal game settings into it and points
 * the engine's path overrides there. The root path is shared state: it doubles as the mark that
 * preparation is done, and the exit handler deletes what it names. The directory getters derive
 * from it, so before Prepare they give relative paths.
 */
#include "fuzz/support/Environment.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/Paths.h"

namespace Fuzz {
namespace {

std::filesystem::path& RootPath() {
    static std::filesystem::path root;
    return root;
}

// The error code overload keeps a failed deletion from throwing inside an exit handler.
void RemoveRoot() {
    std::error_code ec;
    if (!RootPath().empty()) std::filesystem::remove_all(RootPath(), ec);
}

// Memory-backed where the system has it: the settings store syncs every write.
std::filesystem::path TemporaryParent() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

}  // namespace

void Environment::Prepare() {
    if (!RootPath().empty()) return;
    const char* log = std::getenv("DRIFT_FUZZ_LOG");
    Engine::Log::SetEcho(log != nullptr && std::string(log) == "1");

    // mkdtemp overwrites the six X characters in place, so the string must be writable and
    // afterwards holds the real folder name.
    std::string pattern = (TemporaryParent() / "drift-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("fuzz: cannot make a temporary folder");
        std::abort();
    }
    RootPath() = pattern;
    // RootPath's static was constructed before this registration, so the handler runs before that
    // path is destroyed.
    std::atexit(RemoveRoot);

    std::filesystem::create_directories(DataDir());
    std::filesystem::create_directories(BuiltinDir() / "config");
    const std::string settings = "{\"savePassPhrase\":\"" + std::string(kPassPhrase) + "\"}";
    if (!Engine::WriteFileAtomic(BuiltinDir() / "config" / Engine::GameConfig::kFileName, settings)) {
        std::fputs("fuzz: cannot write the game settings\n", stderr);
        std::abort();
    }
    Engine::Paths::SetDataDirOverride(DataDir());
    Engine::Paths::SetBuiltinDataDirOverride(BuiltinDir());
    Engine::GameConfig::Reload();
}

std::filesystem::path Environment::Root() {
    return RootPath();
}

std::filesystem::path Environment::DataDir() {
    return RootPath() / "data";
}

std::filesystem::path Environment::BuiltinDir() {
    return RootPath() / "builtin";
}

}  // namespace Fuzz
