#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/audio/MixSnapshot.h"
#include "engine/core/World.h"

namespace Engine {

class AudioListener;
class AudioSource;
class Mixer;

// The audio of one world (a world service): the audio clock with the global pause, the sources and
// listeners, and the hand-over to an output's mixer.
//
// The audio clock is the world's real time minus the time spent under the global pause. Without a mixer
// nothing more happens: the state of every source is exact and nothing is heard. With one attached, step 10
// of every frame reads back the positions the mixer published and submits a snapshot of every source with
// samples that plays, counts down or is paused, plus a fading-out entry for each play stopped since the last
// frame.
class AudioSystem final : public IWorldSystem {
  public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current world's.
    static AudioSystem& Get();

    double Now();
    bool paused() const { return paused_; }
    void SetPaused(bool paused);

    // Not owned; null detaches. The mixer must outlive its attachment.
    void AttachMixer(Mixer* mixer);
    Mixer* mixer() const { return mixer_; }

    // Where the output had got with the source's current play when it last reported, in seconds; nothing
    // before it reports that play (and always without a mixer).
    std::optional<double> OutputPosition(const AudioSource& source) const;

    // The state handed to the mixer.
    MixSnapshot BuildSnapshot();

    void OnRender(float stepFraction) override;

  private:
    friend class AudioSource;
    friend class AudioListener;

    void AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    // A play that stopped while it could be heard: the mixer fades it out instead of cutting it.
    void ReleasePlay(const AudioSource& source);
    MixVoice VoiceOf(const AudioSource& source, double now, const AudioListener* listener) const;

    World& world_;
    bool paused_ = false;
    double pausedAt_ = 0;     // real time at which the pause began
    double pausedTotal_ = 0;  // real time spent under earlier pauses
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    Mixer* mixer_ = nullptr;
    std::vector<MixVoice> released_;
    struct Reported {
        std::uint64_t playId;
        double position;
    };
    std::unordered_map<int, Reported> reported_;
};

}  // namespace Engine
