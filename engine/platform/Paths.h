#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Where the game keeps its files.
//
// Data directory, first match wins:
//   1. the override set by `SetDataDirOverride` (what `--data-dir DIR` sets on every executable),
//   2. the environment variable DRIFT_DATA_DIR,
//   3. $XDG_DATA_HOME/drift (default ~/.local/share/drift).
// Cache directory: DIR/cache for 1 and 2, else $XDG_CACHE_HOME/drift (default ~/.cache/drift).
// Both are created when first asked for. Relative XDG values are ignored, as the XDG rules require.
//
// Built-in data (the files of content/data): a "data" folder beside the executable, else the build tree's
// copy.
class Paths {
  public:
    static std::filesystem::path DataDir();
    static std::filesystem::path CacheDir();
    static std::filesystem::path BuiltinDataDir();

    // An empty path clears the override.
    static void SetDataDirOverride(const std::filesystem::path& dir);
    static void SetBuiltinDataDirOverride(const std::filesystem::path& dir);

    // Changes whenever an override changes, so holders of files in these directories (the settings store, the
    // game settings) know to reopen them.
    static std::uint64_t Generation();

    static constexpr const char* kDataDirEnv = "DRIFT_DATA_DIR";
};

// True for a non-empty name of ASCII letters, digits, '_' and '-' only. Names that come from outside data are
// checked with this before they are joined into a path, so "../x", "a/b" or "" never reach the file system.
bool IsSafeName(std::string_view name);

// Replaces the file in one step: the bytes go to a temporary file in the same directory, which is flushed to
// disk and renamed over the target, so a reader (or a crash) sees either the old or the new content, never a
// mix. The file is private to the user (mode 0600). False, with an error logged, when anything fails; the
// target is then untouched.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// The whole file, or nothing when it is missing, unreadable, not a regular file or larger than maxBytes.
inline constexpr std::size_t kDefaultMaxReadBytes = 64u * 1024u * 1024u;
std::optional<std::string> ReadFile(const std::filesystem::path& path,
                                    std::size_t maxBytes = kDefaultMaxReadBytes);

}  // namespace Engine
