#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/audio/SoundRecipe.h"

namespace Game::Content {

// Reads a recipe file strictly, so that a designer's slip is reported rather than heard: every key must be
// known, every value of its type and within its range, every pitch, chord and instrument name must resolve,
// and every clip path must be a safe resource path. On failure, nothing, with the place and the reason
// ("clips[3].layers[0].filter.q: must be within 0.1..30") in *error.
class SoundRecipeReader {
  public:
    static std::optional<SoundRecipeFile> Read(std::string_view json, std::string* error);
};

}  // namespace Game::Content
