#pragma once

#include <cstddef>
#include <filesystem>

namespace Game::Content {

// The game's built-in clips, rendered by the build from content/data/audio/src.
class AudioClips {
  public:
    // Registers every clip that the built-in data lists (audio/*.clips.json, in name order) in the resource
    // table, with its samples. Done once for each built-in data directory: calling again costs nothing. A
    // list or clip that cannot be read is logged as an error and left out. Returns the clips registered.
    static std::size_t RegisterBuiltIn();
    // The same from a given built-in data directory, every time it is called.
    static std::size_t RegisterFrom(const std::filesystem::path& dataDir);
};

}  // namespace Game::Content
