/*
 * Checks sample data and gives a clip its length, either from the caller or from the data's frame
 * count.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <utility>

namespace Engine {

bool AudioClipData::IsValid() const {
    if (sampleRate < 8000 || sampleRate > 192000) return false;
    if (channels < 1 || channels > 2) return false;
    // Five samples in two channels leave a remainder of 1, half a frame, and are refused.
    if (samples.size() % static_cast<std::size_t>(channels) != 0) return false;
    for (float s : samples) {
        if (!std::isfinite(s)) return false;
    }
    return true;
}

AudioClip::AudioClip(std::string name, float lengthSeconds)
    : name_(std::move(name)), length_(lengthSeconds > 0 ? lengthSeconds : 0.0f) {}

AudioClip::AudioClip(std::string name, std::shared_ptr<const AudioClipData> data)
    : name_(std::move(name)), length_(0), data_(std::move(data)) {
    // 66150 frames at 44100 a second give 1.5 seconds; null data leaves the length at 0.
    if (data_ && data_->sampleRate > 0)
        length_ = static_cast<float>(static_cast<double>(data_->frames()) / data_->sampleRate);
}

std::span<const float> AudioClip::samples() const {
    if (!data_) return {};
    return {data_->samples.data(), data_->samples.size()};
}

}  // namespace Engine
