/*
 * Adds decaying repeats to a sample buffer and works out how long they last. Apply never lengthens
 * the buffer, so room for the tail must already be there.
 */
#include "content/audio/EchoEffect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Game::Content {

void EchoEffect::Apply(const Echo& echo, int sampleRate, int channels, std::vector<float>& samples) {
    // Rounds to whole frames before multiplying by the channels, so left never echoes into right:
    // 0.25 s at 48000 Hz in stereo is 12000 x 2 = 24000 samples.
    const auto delay =
        static_cast<std::size_t>(std::lround(echo.time * sampleRate)) * static_cast<std::size_t>(channels);
    if (delay == 0 || delay >= samples.size()) return;
    // wet[n] = dry[n - d] + feedback x wet[n - d]
    std::vector<float> wet(samples.size(), 0.0f);
    for (std::size_t i = delay; i < samples.size(); ++i)
        wet[i] = samples[i - delay] + static_cast<float>(echo.feedback) * wet[i - delay];
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] += static_cast<float>(echo.mix) * wet[i];
}

double EchoEffect::Tail(const Echo& echo) {
    if (echo.feedback <= 0.001) return echo.time;
    // Solves feedback^n = 0.001: a feedback of 0.5 gives about 10 repeats.
    const double repeats = std::log(0.001) / std::log(echo.feedback);
    return std::min(6.0, echo.time * (repeats + 1.0));
}

}  // namespace Game::Content
