/*
 * Filters one sample at a time: Set turns a type, cutoff and q into coefficients, and Process runs
 * them over two state values. Set leaves that state alone, so it can be called between samples
 * without restarting the filter.
 */
#include "content/audio/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Game::Content {

void Biquad::Set(FilterType type, double cutoff, double q, double sampleRate) {
    active_ = type != FilterType::None;
    if (!active_) return;
    // The upper limit keeps w0 below pi, so its sine stays positive; at 48000 Hz the cutoff stops
    // at 21600.
    const double f = std::clamp(cutoff, 20.0, 0.45 * sampleRate);
    const double w0 = 2.0 * std::numbers::pi * f / sampleRate;
    const double cosw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    switch (type) {
        case FilterType::Lowpass:
            b0_ = (1.0 - cosw) / 2.0;
            b1_ = 1.0 - cosw;
            b2_ = b0_;
            break;
        case FilterType::Highpass:
            b0_ = (1.0 + cosw) / 2.0;
            b1_ = -(1.0 + cosw);
            b2_ = b0_;
            break;
        case FilterType::Bandpass:
        case FilterType::None:
            b0_ = alpha;
            b1_ = 0.0;
            b2_ = -alpha;
            break;
    }
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ = -2.0 * cosw / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Biquad::Process(double x) {
    if (!active_) return x;
    const double y = b0_ * x + z1_;
    // z1_ needs the old z2_, so it must be updated first.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
}

}  // namespace Game::Content
