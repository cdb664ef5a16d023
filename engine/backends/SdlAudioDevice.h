#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/Mixer.h"

namespace Engine {

class AudioSystem;

// The sound output: SDL's audio device at 48 kHz, stereo, 32-bit float, pulling every play of the current
// world's audio through a `Mixer` on SDL's callback thread.
//
// `Open` makes a fresh mixer, attaches it to the current world's audio (`AudioSystem::AttachMixer`) and
// starts the output; from then on step 10 of every frame hands the mixer the state of every source, and the
// callback mixes from that alone: the audio thread never touches an engine object. Nothing else is needed per
// frame. `Close` detaches the mixer first, then stops the output (SDL waits for a callback under way) and
// frees the mixer. SDL picks the driver (`SDL_AUDIODRIVER` chooses one: "dummy" plays to nowhere, "disk" to a
// file).
//
// Without a usable device `Open` logs one warning and returns false: the game runs on, silent. Headless runs
// and tests never open one; the window backend opens it at start-up. Main thread only; close it while its
// world is current (the destructor closes too).
class SdlAudioDevice {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    // Frames per callback: about 21 ms at 48 kHz.
    static constexpr int kBufferFrames = 1024;

    SdlAudioDevice();
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // True when sound is heard (also when already open); false, with one warning, when there is no world or
    // no device that opens.
    bool Open();
    // Nothing when not open.
    void Close();

    bool isOpen() const { return deviceId_ != 0; }
    // The open output's mixer; null while closed.
    Mixer* mixer() const { return mixer_.get(); }
    // SDL's driver in use ("pulseaudio", "alsa", "dummy"...); empty while closed.
    const std::string& driverName() const { return driverName_; }
    // SDL's id of the open device (0 while closed), for holding the callback with SDL_LockAudioDevice.
    std::uint32_t deviceId() const { return deviceId_; }

    // SDL's audio callback: fills `length` bytes of `stream` with interleaved float frames mixed by the
    // `Mixer` that `userdata` points to.
    static void Callback(void* userdata, std::uint8_t* stream, int length);

  private:
    std::unique_ptr<Mixer> mixer_;
    std::uint32_t deviceId_ = 0;
    std::string driverName_;
    // The audio the mixer is attached to, and the run of its world: a later world at the same place is not
    // it.
    AudioSystem* attachedTo_ = nullptr;
    std::uint64_t attachedRun_ = 0;
};

}  // namespace Engine
