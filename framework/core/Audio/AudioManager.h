#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/Audio/AudioController.h"
#include "framework/core/Singleton.h"

namespace TessaroPlatform::Audio {

// Owns every sound of the game. Each sound is a clip on an audio source of its own, handed out as an
// `AudioController` in one of two categories, sound effects or music. A source plays at
// MaxVolume x relative volume x the category volume (`VolumeSoundFX` or `VolumeMusic`).
//
// Fades run on real time, so they go on through a paused game, slow motion and a time scale of 0; each frame
// every running fade, in the order started, applies its volume through that rule. A fade of about no time (or
// a negative one) applies its target at once, and stops the source when asked to, so a track faded out that
// way can never be heard again when a category volume is set later.
//
// The music override stack: an override fades one track in and every other audible track out (they keep
// playing, silent), remembering their volumes; a restore fades them back. Overrides nest.
//
// Main thread only. A null controller does nothing.
class AudioManager : public DesignPatterns::Singleton<AudioManager> {
  public:
    // One running fade of a controller's relative volume.
    class Fade {
      public:
        // Starts now: the start volume is the controller's Volume, the start time the real time.
        Fade(AudioControllerPtr audioController, float targetVolume, float duration, bool stopWhenFinished);

        const AudioControllerPtr& AudioController() const { return audioController_; }
        float StartVolume() const { return startVolume_; }
        float TargetVolume() const { return targetVolume_; }
        float Duration() const { return duration_; }
        double StartTime() const { return startTime_; }
        bool StopWhenFinished() const { return stopWhenFinished_; }

      private:
        AudioControllerPtr audioController_;
        float startVolume_;
        float targetVolume_;
        float duration_;
        double startTime_;
        bool stopWhenFinished_;
    };

    // Loading puts the clip of the resource path on a new top-level object "Audio <path>" with a source that
    // does not play by itself, 2D (music always) or 3D. A path without a clip still gives a controller, which
    // plays nothing. Nothing is de-duplicated: a path loaded twice gives two controllers.
    AudioControllerPtr LoadMusic(const std::string& strAudioName, float maxVolume);
    AudioControllerPtr LoadSoundFX(const std::string& strAudioName, bool is2D, float maxVolume);
    // The first controller of the category, in load order, loaded from exactly that path; null otherwise.
    AudioControllerPtr GetMusic(std::string_view audioName) const;
    AudioControllerPtr GetSoundFX(std::string_view audioName) const;

    // Sets the relative volume (for a controller of this manager) and the loop flag, and plays, after `delay`
    // seconds of real time when it is above 0.
    void PlayAudio(const AudioControllerPtr& audioController, bool loop = false, float volume = 1.0f,
                   float delay = 0.0f);
    // An overlapping one-shot copy on a new unnamed object at the source's position: a 2D source with the
    // same clip and loop flag at MaxVolume x volume x VolumeSoundFX (whatever the category), played after
    // `delay`, and destroyed after the clip's length plus the delay in game time. Nothing for a foreign
    // controller.
    void PlayAudioNewInstance(const AudioControllerPtr& audioController, float volume = 1.0f,
                              float delay = 0.0f);
    void StopAudio(const AudioControllerPtr& audioController);
    void PauseAudio(const AudioControllerPtr& audioController);
    void UnPauseAudio(const AudioControllerPtr& audioController);
    // Applies a relative volume by the volume rule; nothing for a foreign controller.
    void SetAudioVolume(const AudioControllerPtr& audioController, float volume);
    // A new fade never replaces one already running on the same controller: both run. On a foreign controller
    // a fade changes no volume but still stops the source when asked.
    void StartFade(const AudioControllerPtr& audioController, float targetVolume, float duration,
                   bool stopWhenFinished = false);

    // Nothing for a controller that is not music.
    void PlayMusicAudioOverride(const AudioControllerPtr& audioController, float volume, float fadeDuration);
    // Nothing with no override in force.
    void RestoreFromAudioOverride(float fadeDuration);

    // Setting a category volume sets every source of the category to MaxVolume x the value (as if at relative
    // volume 1).
    float VolumeSoundFX() const { return volumeSoundFX_; }
    void SetVolumeSoundFX(float volume);
    float VolumeMusic() const { return volumeMusic_; }
    void SetVolumeMusic(float volume);
    // The engine's global audio pause.
    bool Paused() const;
    void SetPaused(bool paused);

    // Drops a sound: its source component is destroyed (the object stays) and it leaves its category.
    void FreeAudio(const AudioControllerPtr& audioController);

    const std::vector<Fade>& ActiveAudioFades() const { return activeAudioFades_; }
    std::size_t AudioOverrideDepth() const { return stackAudioOverrides_.size(); }

  protected:
    void Update() override;

  private:
    using OverrideRecord = std::vector<std::pair<AudioControllerPtr, float>>;

    AudioControllerPtr Load(const std::string& path, bool is2D, float maxVolume,
                            std::vector<AudioControllerPtr>& category);
    bool IsSoundFX(const AudioControllerPtr& audioController) const;
    bool IsMusic(const AudioControllerPtr& audioController) const;

    std::vector<AudioControllerPtr> dictionarySoundFX_;  // load order
    std::vector<AudioControllerPtr> dictionaryMusic_;    // load order
    float volumeSoundFX_ = 1.0f;
    float volumeMusic_ = 1.0f;
    std::vector<Fade> activeAudioFades_;
    std::vector<OverrideRecord> stackAudioOverrides_;
};

}  // namespace TessaroPlatform::Audio
