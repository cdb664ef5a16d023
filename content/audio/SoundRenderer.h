#pragma once

#include <optional>
#include <string>

#include "content/audio/SoundRecipe.h"
#include "engine/audio/AudioClip.h"

namespace Game::Content {

// Renders a clip's recipe into samples: an effect from its layers (each layer's notes, repeats and sequence),
// a music loop from its tracks. The result is scaled so its loudest sample sits at the recipe's peak. A clip
// that does not loop fades in over 1 ms and out over its last 10 ms, so it starts and ends at silence; a loop
// is rendered with everything that rings past its end added back onto its start, so its end runs into its
// start without a seam; an effect loop then starts at its quietest frame (music at its first beat). The same
// recipe always gives the same samples.
class SoundRenderer {
  public:
    explicit SoundRenderer(int sampleRate) : sampleRate_(sampleRate) {}
    // Nothing, with the reason in *error, for a clip that renders silent.
    std::optional<Engine::AudioClipData> Render(const SoundRecipe& recipe, std::string* error) const;

  private:
    std::vector<float> RenderEffect(const SoundRecipe& recipe) const;
    std::vector<float> RenderMusic(const SoundRecipe& recipe) const;

    int sampleRate_;
};

}  // namespace Game::Content
