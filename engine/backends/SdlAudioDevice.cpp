#include "engine/backends/SdlAudioDevice.h"

#include <SDL.h>

#include <cstring>
#include <span>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

SdlAudioDevice::SdlAudioDevice() = default;

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

bool SdlAudioDevice::Open() {
    if (isOpen()) return true;
    World* world = World::Current();
    if (world == nullptr) {
        Log::Warning("Audio: no sound: there is no world to play");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no sound: ") + SDL_GetError());
        return false;
    }
    auto mixer = std::make_unique<Mixer>(kSampleRate, kChannels);
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = mixer.get();
    // No changes allowed: SDL converts to whatever the hardware takes, so the callback always gets this
    // format.
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) {
        Log::Warning(std::string("Audio: no sound: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixer_ = std::move(mixer);
    deviceId_ = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    driverName_ = driver != nullptr ? driver : "";
    attachedTo_ = &AudioSystem::Get();
    attachedRun_ = world->runId();
    attachedTo_->AttachMixer(mixer_.get());
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (!isOpen()) return;
    // Detached first, so no frame hands the mixer anything more; only from the world it was attached to.
    World* world = World::Current();
    if (world != nullptr && world->runId() == attachedRun_ &&
        world->FindService<AudioSystem>() == attachedTo_ && attachedTo_->mixer() == mixer_.get())
        attachedTo_->AttachMixer(nullptr);
    attachedTo_ = nullptr;
    attachedRun_ = 0;
    // Returns once no callback runs any more: the mixer can go.
    SDL_CloseAudioDevice(deviceId_);
    deviceId_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixer_.reset();
    driverName_.clear();
}

void SdlAudioDevice::Callback(void* userdata, std::uint8_t* stream, int length) {
    if (length <= 0) return;
    const auto bytes = static_cast<std::size_t>(length);
    const std::size_t samples = bytes / sizeof(float);
    // SDL's buffer is allocated for this format, so it is aligned for floats.
    const std::span<float> out(reinterpret_cast<float*>(stream), samples);
    static_cast<Mixer*>(userdata)->Mix(out);
    // A trailing partial sample (never seen from SDL) is silence rather than stale bytes.
    std::memset(stream + samples * sizeof(float), 0, bytes - samples * sizeof(float));
}

}  // namespace Engine
