#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

namespace TessaroPlatform::Audio {

// One sound of the audio manager: the engine source that plays it, the resource path its clip was loaded
// from and its own volume ceiling. Every volume set through the manager is a fraction of `MaxVolume`.
// Callers share controllers (`AudioControllerPtr`); a controller may outlive its source, whose handle then
// reads as null.
class AudioController {
  public:
    AudioController(Engine::AudioSource* audioSource, std::string audioName, float maxVolume);

    Engine::AudioSource* AudioSource() const { return audioSource_.get(); }
    const std::string& AudioName() const { return audioName_; }
    float MaxVolume() const { return maxVolume_; }
    void SetMaxVolume(float maxVolume) { maxVolume_ = maxVolume; }
    // The source's volume as a fraction of MaxVolume, so the category volume is part of it; 0 when MaxVolume
    // is about 0 or the source is gone.
    float Volume() const;

  private:
    Engine::Ref<Engine::AudioSource> audioSource_;
    std::string audioName_;
    float maxVolume_;
};

using AudioControllerPtr = std::shared_ptr<AudioController>;

}  // namespace TessaroPlatform::Audio
