#pragma once

#include <cstdint>

#include "content/audio/SoundRecipe.h"

namespace Game::Content {

// The raw waves. Edges of the saw, square and pulse waves are smoothed over one sample (polynomial
// band-limited steps), so high notes do not alias into noise.
class Oscillator {
  public:
    // One sample at `phase` (0..1) for a phase step of `step` a sample; -1..1. Noise is not a wave: 0.
    static double Wave(Waveform wave, double phase, double step, double pulseWidth);
    // White noise in -1..1, the same for the same seed and sample index.
    static double Noise(std::uint32_t seed, std::uint64_t index);
};

}  // namespace Game::Content
