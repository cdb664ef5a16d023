#pragma once

#include <vector>

#include "content/audio/SoundRecipe.h"

namespace Game::Content {

// A feedback delay: the signal plus `mix` x its repeats, each `time` later and `feedback` quieter.
class EchoEffect {
  public:
    // In place on interleaved frames.
    static void Apply(const Echo& echo, int sampleRate, int channels, std::vector<float>& samples);
    // Seconds until the repeats have fallen below -60 dB (at most 6 s).
    static double Tail(const Echo& echo);
};

}  // namespace Game::Content
