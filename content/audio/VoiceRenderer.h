#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "content/audio/SoundRecipe.h"

namespace Game::Content {

// One note of a layer, as placed by an effect or a music track.
struct VoiceNote {
    double start = 0;             // seconds into the buffer
    double length = 0;            // seconds before the release begins
    std::optional<double> pitch;  // hertz; used by layers without a pitch of their own
    double transpose = 0;         // semitones on top of the layer's (effect repeats)
    double gain = 1;              // velocity, repeat and track gain
    double pan = 0;               // added to the layer's
    std::uint32_t salt = 0;       // varies the noise from note to note
};

// Renders one note of a layer: its oscillators (unison voices, glide, vibrato, FM) or noise, through drive,
// the level envelope and tremolo, then the filter and a DC blocker, panned into the buffer.
class VoiceRenderer {
  public:
    explicit VoiceRenderer(int sampleRate) : sampleRate_(sampleRate) {}

    // Adds the note into `out` (interleaved frames of `channels`); what falls beyond the buffer is dropped.
    // With `periodFrames` > 0 the layer is a loop's steady layer: it sounds at a constant level for exactly
    // that many frames from the note's start, every rate tuned to whole cycles of that period, followed by
    // its filter's ringing, so that the caller, by adding what lies beyond the period back onto its start,
    // gets a loop without a seam.
    void Render(const SynthLayer& layer, const VoiceNote& note, std::vector<float>& out, int channels,
                std::size_t periodFrames = 0) const;

    // Seconds the layer sounds after its note's length: its release and its filters' ringing.
    static double Tail(const SynthLayer& layer);
    // The level of the envelope `t` seconds into a note of `length` seconds: a linear attack, a hold, a
    // decay to the sustain level and, from `length`, a release to 0, the last two on quadratic curves.
    static double Level(const Envelope& envelope, double t, double length);

  private:
    int sampleRate_;
};

}  // namespace Game::Content
