#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/MixSnapshot.h"

namespace Engine {

// Mixes the sources of a snapshot into interleaved float frames. An output device pulls from it on its own
// audio thread; tests call `Mix` directly and read the samples.
//
// Threads: `Submit` and `Positions` belong to the main thread, `Mix` to one audio thread. They meet only in a
// short hand-over under a lock that the audio thread never waits for (it tries, and on failure mixes on with
// what it has), and the audio thread neither allocates nor frees there: snapshots it no longer needs are
// freed by the main thread's next `Submit`.
//
// Mixing: each play is found by (source id, play id). A play first met starts at its snapshot position (a
// position under kStartSlack counts as the clip's start, so an onset is never cut by the frame's latency) and
// then advances by its own sample clock: clip frames are stepped at clip rate / output rate with linear
// interpolation, looping plays wrap at the clip's end, others finish there. A gain change moves linearly
// across the next block; a new play starts at its gain; an ending play fades to silence over the next block.
// A paused play is silent and holds its position; under the global pause the output is silent and nothing
// advances. A mono clip feeds both sides; a mono output takes the mean of the sides. The sum is clamped to
// -1..1. At most `maxVoices` plays are mixed, the first in snapshot order.
class Mixer {
  public:
    static constexpr std::size_t kDefaultMaxVoices = 128;
    static constexpr double kStartSlack = 0.1;

    // `channels` is 1 or 2 (other values are taken as 2); `sampleRate` at least 8000.
    explicit Mixer(int sampleRate = 48000, int channels = 2, std::size_t maxVoices = kDefaultMaxVoices);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

    // Main thread: the newest state of every source. A snapshot the audio thread has not taken yet is
    // replaced.
    void Submit(MixSnapshot snapshot);
    // Main thread: the positions the audio thread published after its last mixed block.
    std::vector<VoicePosition> Positions() const;

    // Audio thread: fills `out` (out.size() / channels() whole frames; a partial frame at the end is zeroed).
    void Mix(std::span<float> out);

  private:
    struct Voice {
        int sourceId = 0;
        std::uint64_t playId = 0;
        const MixVoice* params = nullptr;  // into current_
        double cursor = 0;                 // in clip frames
        float gainLeft = 0;
        float gainRight = 0;
        bool finished = false;
    };

    void TakeSnapshot();
    void MixVoiceInto(Voice& voice, std::span<float> out, std::size_t frames);
    void PublishPositions();

    const int sampleRate_;
    const int channels_;
    const std::size_t maxVoices_;

    mutable std::mutex handoff_;
    std::unique_ptr<MixSnapshot> pending_;  // submitted, not yet taken
    std::unique_ptr<MixSnapshot> retired_;  // taken over by a newer one, freed by the main thread
    std::vector<VoicePosition> published_;  // audio thread -> main thread

    // The audio thread's own state.
    std::unique_ptr<MixSnapshot> current_;
    bool globalPause_ = false;
    std::vector<Voice> voices_;
    std::vector<Voice> merged_;
    std::vector<VoicePosition> positions_;
};

}  // namespace Engine
