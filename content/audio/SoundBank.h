#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Game::Content {

// The build's step from recipes to built-in clips: every clip of a recipe file rendered, then stored as
// WAVE files in the built-in data with the file's list of clips (see ClipFiles).
class SoundBank {
  public:
    struct Clip {
        std::string path;
        bool loop = false;
        Engine::AudioClipData data;
    };

    // Nothing, with the reason in *error, when the recipes do not read or a clip renders silent.
    static std::optional<std::vector<Clip>> Render(std::string_view recipeJson, std::string* error);
    // `group` names the list ("audio/<group>.clips.json") and must be a safe name.
    static bool Write(const std::vector<Clip>& clips, std::string_view group,
                      const std::filesystem::path& dataDir, std::string* error);
};

}  // namespace Game::Content
