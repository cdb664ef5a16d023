#pragma once

#include "content/audio/SoundRecipe.h"

namespace Game::Content {

// A second-order filter (low-pass, high-pass or band-pass with a peak of 0 dB), in transposed direct form II
// so that its cutoff may move while it runs.
class Biquad {
  public:
    // The cutoff is kept within 20 Hz .. 0.45 x the sample rate.
    void Set(FilterType type, double cutoff, double q, double sampleRate);
    double Process(double x);

  private:
    bool active_ = false;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

}  // namespace Game::Content
