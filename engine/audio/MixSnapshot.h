#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

// What the main thread hands the audio thread once a frame: plain values and immutable clip data, never an
// engine object, so the audio thread can mix while the game changes, replaces or destroys sources and clips.

// One source's play, as the mixer sees it.
struct MixVoice {
    int sourceId = 0;          // the source's instance id
    std::uint64_t playId = 0;  // changes on every Play or PlayDelayed of the source
    std::shared_ptr<const AudioClipData> clip;
    // Seconds into the clip when the snapshot was taken; negative while a delayed start counts down. The
    // mixer reads it only when it first meets this play and then keeps its own position.
    double position = 0;
    float gainLeft = 1;  // volume and placement, per output side
    float gainRight = 1;
    bool loop = false;
    bool paused = false;  // silent, position held
    bool ending = false;  // stopped: faded out over the next mixed block, then dropped
};

struct MixSnapshot {
    bool globalPause = false;  // everything silent, every position held
    std::vector<MixVoice> voices;
};

// What the audio thread hands back: where each play it mixes has got to.
struct VoicePosition {
    int sourceId = 0;
    std::uint64_t playId = 0;
    double position = 0;    // seconds into the clip (negative while a delayed start counts down)
    bool finished = false;  // a non-looping play that ran past its last sample
};

}  // namespace Engine
