#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace Game::Content {

// Where the built-in clips lie in the built-in data: the samples of "Audio/SFX/UI/button" in
// "audio/Audio/SFX/UI/button.wav", and each recipe file's list of clips in "audio/<file>.clips.json".
class ClipFiles {
  public:
    static constexpr std::string_view kFolder = "audio";
    static constexpr std::string_view kListSuffix = ".clips.json";

    // Relative to the built-in data; nothing unless every '/'-separated part of the path is a safe name, so
    // no clip path can reach outside the folder.
    static std::optional<std::filesystem::path> FileOf(std::string_view clipPath);
};

}  // namespace Game::Content
