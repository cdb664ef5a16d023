/*
 * Computes single samples of the basic waveforms and of repeatable noise. It keeps no state: the
 * caller advances the phase or the sample index and passes it in. Square and pulse waves are built
 * from ideal edges plus PolyBlep corrections centred on each jump.
 */
#include "content/audio/Oscillator.h"

#include <cmath>
#include <numbers>

namespace Game::Content {
namespace {

// The correction of a unit step that falls within one sample of t.
double PolyBlep(double t, double step) {
    // Just after the edge the correction runs from -1 to 0, just before it from 0 to 1. A saw
    // therefore meets at 0 from both sides of its wrap instead of jumping from 1 to -1.
    if (t < step) {
        t /= step;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - step) {
        t = (t - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double phase) {
    return phase - std::floor(phase);
}

}  // namespace

double Oscillator::Wave(Waveform wave, double phase, double step, double pulseWidth) {
    switch (wave) {
        case Waveform::Sine:
            return std::sin(2.0 * std::numbers::pi * phase);
        case Waveform::Triangle:
            // Starts at 0 rising, like the sine.
            return 4.0 * std::fabs(Wrap(phase + 0.75) - 0.5) - 1.0;
        case Waveform::Saw:
            return 2.0 * phase - 1.0 - PolyBlep(phase, step);
        case Waveform::Square:
            return (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, step) - PolyBlep(Wrap(phase + 0.5), step);
        case Waveform::Pulse:
            return (phase < pulseWidth ? 1.0 : -1.0) + PolyBlep(phase, step) -
                   PolyBlep(Wrap(phase + 1.0 - pulseWidth), step);
        case Waveform::Noise:
            return 0.0;
    }
    return 0.0;
}

double Oscillator::Noise(std::uint32_t seed, std::uint64_t index) {
    // splitmix64 of the seed and the index
    std::uint64_t z = (static_cast<std::uint64_t>(seed) << 40) ^ index;
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly; scaling by 2/2^53 gives 0 up to just under 2, so the
    // result can be -1 but not 1.
    return static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

}  // namespace Game::Content
