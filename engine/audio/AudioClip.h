#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

// The samples of a clip: interleaved floats in -1..1, `channels` per frame. Once a clip holds it, it is never
// changed, so the audio thread may read it while the main thread replaces or frees the clip.
struct AudioClipData {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // 8000..192000 frames a second, one or two channels, whole frames, every sample finite.
    bool IsValid() const;
};

// A sound: a name, a length in seconds (never negative) and, when it can be heard, its samples. A clip
// registered with a length only is silent but times exactly like one with samples. Clips are engine objects
// owned by the resource table, so a `Ref<AudioClip>` reads as null once the table frees it.
class AudioClip : public Object {
  public:
    AudioClip(std::string name, float lengthSeconds);
    // `data` must be valid (`AudioClipData::IsValid`); its length is frames / sample rate.
    AudioClip(std::string name, std::shared_ptr<const AudioClipData> data);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool hasSamples() const { return data_ != nullptr; }
    // 0 for a clip without samples.
    int sampleRate() const { return data_ ? data_->sampleRate : 0; }
    int channels() const { return data_ ? data_->channels : 0; }
    std::size_t frameCount() const { return data_ ? data_->frames() : 0; }
    std::span<const float> samples() const;
    // What the mixer is handed: shared, immutable, null for a clip without samples.
    const std::shared_ptr<const AudioClipData>& data() const { return data_; }

  private:
    std::string name_;
    float length_;
    std::shared_ptr<const AudioClipData> data_;
};

}  // namespace Engine
