#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class AudioSystem;

// Plays one clip at a time. Every time it reads is the audio clock: real time that stands still while the
// listener's global pause is on (`AudioListener::SetPause`), so the game's time scale never touches sound.
//
// - `Play` starts the clip from its beginning, restarting it when it already plays; `PlayDelayed(s)` does the
//   same s seconds of the audio clock later. `Stop` ends a play or cancels a pending delayed one.
// - `Pause` holds a play (or a pending delayed play's countdown) where it is; `UnPause` goes on from there.
//   Either does nothing when there is nothing to hold or resume.
// - `isPlaying` is true from `Play` (or `PlayDelayed`, the wait included) until `Stop`, and for a source that
//   does not loop, until the clip's length has played. It is false while paused by `Pause`; the global pause
//   does not change it, it only holds every position and countdown. A source without a clip never plays.
// - The source plays only while active and enabled: `Play` on one that is not logs a warning and does
//   nothing, and disabling or deactivating it stops it. With `playOnAwake` (the default) it plays whenever it
//   becomes active and enabled with a clip, so at creation too.
// - Setting another clip stops the source.
class AudioSource : public Behaviour {
  public:
    AudioClip* clip() const { return clip_.get(); }
    void SetClip(AudioClip* clip);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // 0..1 (NaN reads as 0).
    float volume() const { return volume_; }
    void SetVolume(float volume);
    // 0 plays flat (2D), 1 placed at the object's position relative to the listener (3D); 0..1.
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }

    void Play();
    void PlayDelayed(float seconds);
    void Stop();
    void Pause();
    void UnPause();

    bool isPlaying() const;
    // The play position in seconds: within 0..length (wrapped for a loop), held while paused, 0 while a
    // delayed start counts down and when not playing.
    float time() const;
    // Changes on every Play and PlayDelayed; 0 before the first.
    std::uint64_t playId() const { return playId_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };

    double Now() const;
    // Seconds of the clip since its start (negative while a delayed start counts down), unwrapped.
    double Elapsed(double now) const;
    bool Ended(double now) const;
    void StartAt(double delaySeconds);
    void Release();

    AudioSystem* system_ = nullptr;
    Ref<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    float spatialBlend_ = 0;
    bool playOnAwake_ = true;

    State state_ = State::Stopped;
    double startAt_ = 0;   // the audio-clock time of the clip's first sample
    double pausedAt_ = 0;  // the audio-clock time at which Pause held it
    std::uint64_t playId_ = 0;
};

}  // namespace Engine
