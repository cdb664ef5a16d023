/*
 * Adds the listener to its world's audio system while enabled, and passes the global pause to and
 * from the audio system.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace Engine {

bool AudioListener::pause() {
    World* world = World::Current();
    // Without a world or an audio system, the answer is not paused.
    if (world == nullptr) return false;
    const AudioSystem* audio = world->FindService<AudioSystem>();
    return audio != nullptr && audio->paused();
}

void AudioListener::SetPause(bool paused) {
    AudioSystem::Get().SetPaused(paused);
}

void AudioListener::OnEnable() {
    gameObject()->world()->Service<AudioSystem>().AddListener(this);
}

void AudioListener::OnDisable() {
    gameObject()->world()->Service<AudioSystem>().RemoveListener(this);
}

}  // namespace Engine
