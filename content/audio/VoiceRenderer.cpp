/*
 * Synthesises a note one sample at a time and adds it to whatever the buffer already holds.
 * Phases, the filter and the DC blocker's memory are locals of Render, so each call starts afresh.
 * Its loop runs the sounding frames, then feeds silence through the filters while they ring; Tail
 * tells callers how much room to leave for that. In steady mode the envelope is bypassed and rates
 * are rounded to fit the period.
 */
#include "content/audio/VoiceRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/audio/Biquad.h"
#include "content/audio/Oscillator.h"

namespace Game::Content {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRing = 0.15;             // seconds the filters run on after the sound ends (their ringing)
constexpr double kDcCutoff = 10.0;         // the DC blocker's corner; it rings out well within kRing
constexpr std::size_t kFilterUpdate = 16;  // samples between cutoff updates of a moving filter

// Exponential sweep from `from` to `to`, starting after `delay` and taking `time` seconds.
double Sweep(double from, double to, double t, double delay, double time) {
    // Equal times give equal ratios, so 200 to 800 Hz passes 400 halfway; ends that differ must
    // both be above 0. With a `time` of 0 one of these returns is taken, so nothing divides by 0.
    if (from == to || t <= delay) return from;
    if (t >= delay + time) return to;
    const double x = (t - delay) / time;
    return from * std::pow(to / from, x);
}

// A rate tuned to a whole number of cycles (at least one) in `period` seconds.
double WholeCycles(double rate, double period) {
    if (rate <= 0 || period <= 0) return rate;
    // 5.3 Hz over 2 s is 10.6 cycles, rounded to 11 and so 5.5 Hz. A rate of 0 was returned above
    // and stays off.
    return std::max(1.0, std::round(rate * period)) / period;
}

// Dividing by tanh(drive) keeps an input of 1 at 1 while lifting what lies below it: drive 2 turns
// 0.5 into about 0.79.
double Saturate(double x, double drive) {
    return drive > 0 ? std::tanh(drive * x) / std::tanh(drive) : x;
}

}  // namespace

double VoiceRenderer::Level(const Envelope& e, double t, double length) {
    if (t < 0) return 0;
    // Each stage takes its own time off u, so a stage of length 0 is skipped, not divided by.
    // Halfway through a decay to 0.4 the level is 0.4 + 0.6 * 0.25 = 0.55.
    auto held = [&e](double u) {
        if (u < e.attack) return u / e.attack;
        u -= e.attack;
        if (u < e.hold) return 1.0;
        u -= e.hold;
        if (u < e.decay) {
            const double x = 1.0 - u / e.decay;
            return e.sustain + (1.0 - e.sustain) * x * x;
        }
        return e.sustain;
    };
    if (t < length) return held(t);
    // The release starts from the level reached, not from the sustain level, so a note let go
    // halfway up its attack falls from 0.5 without a jump.
    const double r = t - length;
    if (r >= e.release) return 0;
    const double x = 1.0 - r / e.release;
    return held(length) * x * x;
}

double VoiceRenderer::Tail(const SynthLayer& layer) {
    return layer.envelope.release + kRing;
}

void VoiceRenderer::Render(const SynthLayer& layer, const VoiceNote& note, std::vector<float>& out,
                           int channels, std::size_t periodFrames) const {
    const double fs = sampleRate_;
    const bool steady = periodFrames > 0;
    const double period = static_cast<double>(periodFrames) / fs;
    const Envelope& env = layer.envelope;
    const double length = steady ? period : note.length;

    // Where the sound ends: a note whose level decays to nothing ends there, whatever its length.
    double soundEnd = length + env.release;
    if (!steady && env.sustain == 0) soundEnd = std::min(soundEnd, env.attack + env.hold + env.decay);
    const auto soundFrames = steady ? periodFrames : static_cast<std::size_t>(std::ceil(soundEnd * fs));
    const auto ringFrames = static_cast<std::size_t>(kRing * fs);
    const auto startFrame = static_cast<std::ptrdiff_t>(std::llround(note.start * fs));
    const std::size_t bufferFrames = out.size() / static_cast<std::size_t>(channels);

    // Pitch: the layer's own (or its sweep), else the note's.
    const double transpose = std::pow(2.0, (layer.transpose + note.transpose) / 12.0);
    double from = layer.freqFrom.value_or(note.pitch.value_or(261.6255653)) * transpose;
    double to = layer.freqTo.value_or(note.pitch.value_or(261.6255653)) * transpose;
    const double glide = layer.glide.value_or(std::max(length, 0.001));
    double vibratoRate = layer.vibrato.rate;
    double tremoloRate = layer.tremolo.rate;
    if (steady) {
        vibratoRate = WholeCycles(vibratoRate, period);
        tremoloRate = WholeCycles(tremoloRate, period);
    }
    const double vibratoDepth = std::pow(2.0, layer.vibrato.depth / 12.0) - 1.0;

    struct Voice {
        double ratio;  // detune
        double phase;
        double modPhase;
    };
    std::vector<Voice> voices;
    const int unison = std::max(1, layer.unison);
    for (int k = 0; k < unison; ++k) {
        // detune is the full width of the spread in cents: three voices at 20 sit at -10, 0 and
        // 10.
        const double cents = unison > 1 ? layer.detune * (static_cast<double>(k) / (unison - 1) - 0.5) : 0.0;
        double ratio = std::pow(2.0, cents / 1200.0);
        // A voice must complete whole cycles in the period, or its wave would jump at the loop's
        // seam; dividing by `from` turns the tuned frequency back into a ratio.
        if (steady) ratio = WholeCycles(from * ratio, period) / from;
        // Unison voices start at scattered phases, a single voice at 0 (a sine then starts silent).
        const double phase =
            unison > 1 ? 0.5 * (Oscillator::Noise(layer.seed + 7, static_cast<std::uint64_t>(k)) + 1.0) : 0.0;
        voices.push_back(Voice{ratio, phase, 0.0});
    }
    // Voices out of step add in power, not amplitude, so four are scaled by 0.5 to stay about as
    // loud as one.
    const double voiceGain = 1.0 / std::sqrt(static_cast<double>(unison));
    const std::uint32_t noiseSeed = layer.seed * 2654435761u + note.salt;
    // Random tremolo: one value a cycle, joined smoothly; a loop's values repeat with it.
    const auto tremoloCycles =
        steady && tremoloRate > 0 ? static_cast<std::uint64_t>(std::llround(tremoloRate * period)) : 0;

    Biquad filter;
    const double filterGlide = layer.filter.glide.value_or(std::max(length, 0.001));
    const bool filterMoves = layer.filter.from != layer.filter.to;
    filter.Set(layer.filter.type, layer.filter.from, layer.filter.q, fs);

    // Equal-power pan for stereo buffers.
    const double pan = std::clamp(layer.pan + note.pan, -1.0, 1.0);
    // Pan -1 to 1 maps to 0 to 90 degrees: the centre gives each side about 0.707, whose squares
    // add up to 1. Mono ignores pan.
    const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
    const double gainLeft = channels == 2 ? std::cos(angle) : 1.0;
    const double gainRight = channels == 2 ? std::sin(angle) : 1.0;
    const double level = layer.gain * note.gain;

    // About 0.9987 at 48000 Hz. A constant input cancels in the difference taken below, and what
    // remains in dcOut shrinks by this factor per sample.
    const double dcPole = std::exp(-kTwoPi * kDcCutoff / fs);
    double dcIn = 0;
    double dcOut = 0;
    const std::size_t total = soundFrames + ringFrames;
    for (std::size_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / fs;
        double x = 0;
        if (i < soundFrames) {
            if (layer.wave == Waveform::Noise) {
                x = Oscillator::Noise(noiseSeed, i);
            } else {
                double f = Sweep(from, to, t, layer.glideDelay, glide);
                if (vibratoRate > 0) f *= 1.0 + vibratoDepth * std::sin(kTwoPi * vibratoRate * t);
                // The index falls to about 37% after fm.decay seconds; a decay of 0 holds it.
                const double fmIndex =
                    layer.fm.decay > 0 ? layer.fm.index * std::exp(-t / layer.fm.decay) : layer.fm.index;
                for (Voice& v : voices) {
                    const double fv = f * v.ratio;
                    const double step = fv / fs;
                    // With FM the carrier is a sine whatever layer.wave says. Phases count cycles,
                    // so taking off the floor keeps them within 0..1.
                    if (fmIndex > 0) {
                        const double mod = std::sin(kTwoPi * v.modPhase);
                        x += std::sin(kTwoPi * v.phase + fmIndex * mod);
                        double modStep = fv * layer.fm.ratio / fs;
                        if (steady) modStep = WholeCycles(fv * layer.fm.ratio, period) / fs;
                        v.modPhase += modStep;
                        v.modPhase -= std::floor(v.modPhase);
                    } else {
                        // Wave is told of at most half a cycle per sample, the highest pitch the
                        // sample rate can carry, though the phase moves by the full step.
                        x += Oscillator::Wave(layer.wave, v.phase, std::min(step, 0.5), layer.pulseWidth);
                    }
                    v.phase += step;
                    v.phase -= std::floor(v.phase);
                }
                x *= voiceGain;
            }
            x = Saturate(x, layer.drive);
            double amp = steady ? 1.0 : Level(env, t, length);
            if (tremoloRate > 0) {
                double lfo = 0;  // 0..1
                const double cycle = tremoloRate * t;
                switch (layer.tremolo.shape) {
                    case LfoShape::Sine:
                        lfo = 0.5 + 0.5 * std::sin(kTwoPi * cycle);
                        break;
                    case LfoShape::Square:
                        lfo = cycle - std::floor(cycle) < 0.5 ? 1.0 : 0.0;
                        break;
                    case LfoShape::Random: {
                        auto n = static_cast<std::uint64_t>(cycle);
                        const double frac = cycle - static_cast<double>(n);
                        // In a loop of 4 cycles the last, n = 3, blends towards value 0, with
                        // which the loop begins again.
                        const std::uint64_t next = tremoloCycles ? (n + 1) % tremoloCycles : n + 1;
                        if (tremoloCycles) n %= tremoloCycles;
                        const double a = 0.5 + 0.5 * Oscillator::Noise(layer.seed + 13, n);
                        const double b = 0.5 + 0.5 * Oscillator::Noise(layer.seed + 13, next);
                        const double s = frac * frac * (3.0 - 2.0 * frac);
                        lfo = a + (b - a) * s;
                        break;
                    }
                }
                // Tremolo only lowers the level: at depth 0.5 it moves between 0.5 and 1.
                amp *= 1.0 - layer.tremolo.depth * (1.0 - lfo);
            }
            x *= amp * level;
        }
        if (filterMoves && i % kFilterUpdate == 0)
            filter.Set(layer.filter.type, Sweep(layer.filter.from, layer.filter.to, t, 0.0, filterGlide),
                       layer.filter.q, fs);
        const double filtered = filter.Process(x);
        // No layer carries a constant offset (a pulse wave's, say), which would waste headroom and click.
        const double y = filtered - dcIn + dcPole * dcOut;
        dcIn = filtered;
        dcOut = y;

        const std::ptrdiff_t frame = startFrame + static_cast<std::ptrdiff_t>(i);
        // Frames before the buffer are computed but not written, so a note that starts early
        // enters with its phases and filters already advanced.
        if (frame < 0) continue;
        if (static_cast<std::size_t>(frame) >= bufferFrames) break;
        const std::size_t at = static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels);
        if (channels == 2) {
            out[at] += static_cast<float>(y * gainLeft);
            out[at + 1] += static_cast<float>(y * gainRight);
        } else {
            out[at] += static_cast<float>(y);
        }
    }
}

}  // namespace Game::Content
