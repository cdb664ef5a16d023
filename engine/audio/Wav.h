#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace Engine {

// RIFF WAVE files, as the built-in clips are stored.
class Wav {
  public:
    // 16-bit PCM; samples are clamped to -1..1 and rounded to the nearest step of 1/32767.
    static std::string Write(const AudioClipData& clip);
    // A strict, bounded reader: a "RIFF"/"WAVE" header whose sizes fit the bytes, a "fmt " chunk before the
    // "data" chunk (other chunks are skipped), 16-bit PCM or 32-bit float, one or two channels, 8000..192000
    // frames a second, whole frames, finite samples. Nothing, with the reason in *error, otherwise.
    static std::optional<AudioClipData> Read(std::string_view bytes, std::string* error = nullptr);
};

}  // namespace Engine
