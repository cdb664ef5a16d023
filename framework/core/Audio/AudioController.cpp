/*
 * Ties an engine source to its name and volume ceiling, and reads the source's level back as a
 * fraction of that ceiling.
 */
#include "framework/core/Audio/AudioController.h"

#include <utility>

#include "engine/math/Mathf.h"

namespace TessaroPlatform::Audio {

AudioController::AudioController(Engine::AudioSource* audioSource, std::string audioName, float maxVolume)
    : audioSource_(audioSource), audioName_(std::move(audioName)), maxVolume_(maxVolume) {}

float AudioController::Volume() const {
    const Engine::AudioSource* source = audioSource_.get();
    // Checked before the division, which a ceiling of 0 would break.
    if (source == nullptr || Engine::Mathf::Approximately(maxVolume_, 0.0f)) return 0.0f;
    return source->volume() / maxVolume_;
}

}  // namespace TessaroPlatform::Audio
