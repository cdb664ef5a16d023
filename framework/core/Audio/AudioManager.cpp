/*
 * Loads clips into two categories, music and sound effects, and plays, fades and frees them
 * through shared controllers. SetAudioVolume scales a requested fraction by the controller's
 * ceiling and its category's volume. Timed fades wait in a list and move only when Update runs,
 * measured in real time. A music override pushes a record of the track levels it changes, and a
 * restore pops the latest record, so overrides are undone in reverse order. A controller that is
 * in neither category can still be played or stopped, but its volume is left alone.
 */
#include "framework/core/Audio/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Resources.h"

namespace TessaroPlatform::Audio {
namespace {

bool AboutZero(float value) {
    return Engine::Mathf::Approximately(value, 0.0f);
}

// Compares pointers, so two controllers loaded from the same path are different entries.
bool Holds(const std::vector<AudioControllerPtr>& category, const AudioControllerPtr& audioController) {
    return std::find(category.begin(), category.end(), audioController) != category.end();
}

// Searches in load order, so the earliest of several controllers with the same name is returned,
// and null when there is none.
AudioControllerPtr FirstNamed(const std::vector<AudioControllerPtr>& category, std::string_view audioName) {
    for (const AudioControllerPtr& c : category) {
        if (c->AudioName() == audioName) return c;
    }
    return nullptr;
}

}  // namespace

// Captures the current level and time, so a fade starts from whatever is set at that moment. The
// start volume is read through the member because the parameter has been moved from, so
// audioController_ must stay declared before startVolume_. The controller must not be null.
AudioManager::Fade::Fade(AudioControllerPtr audioController, float targetVolume, float duration,
                         bool stopWhenFinished)
    : audioController_(std::move(audioController)),
      startVolume_(audioController_->Volume()),
      targetVolume_(targetVolume),
      duration_(duration),
      startTime_(Engine::Time::realtimeSinceStartupAsDouble()),
      stopWhenFinished_(stopWhenFinished) {}

// Each call creates a new object, source and controller, even for a path loaded before. The
// category keeps a share of the controller, so it lives at least until FreeAudio removes it.
AudioControllerPtr AudioManager::Load(const std::string& path, bool is2D, float maxVolume,
                                      std::vector<AudioControllerPtr>& category) {
    Engine::AudioClip* clip = Engine::Resources::LoadAudioClip(path);
    Engine::GameObject* go = Engine::GameObject::Create("Audio " + path);
    auto* source = go->AddComponent<Engine::AudioSource>();
    // Keeps the source silent until it is played explicitly.
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetSpatialBlend(is2D ? 0.0f : 1.0f);
    auto controller = std::make_shared<AudioController>(source, path, maxVolume);
    category.push_back(controller);
    return controller;
}

AudioControllerPtr AudioManager::LoadMusic(const std::string& strAudioName, float maxVolume) {
    return Load(strAudioName, /*is2D=*/true, maxVolume, dictionaryMusic_);
}

AudioControllerPtr AudioManager::LoadSoundFX(const std::string& strAudioName, bool is2D, float maxVolume) {
    return Load(strAudioName, is2D, maxVolume, dictionarySoundFX_);
}

AudioControllerPtr AudioManager::GetMusic(std::string_view audioName) const {
    return FirstNamed(dictionaryMusic_, audioName);
}

AudioControllerPtr AudioManager::GetSoundFX(std::string_view audioName) const {
    return FirstNamed(dictionarySoundFX_, audioName);
}

bool AudioManager::IsSoundFX(const AudioControllerPtr& audioController) const {
    return Holds(dictionarySoundFX_, audioController);
}

bool AudioManager::IsMusic(const AudioControllerPtr& audioController) const {
    return Holds(dictionaryMusic_, audioController);
}

void AudioManager::PlayAudio(const AudioControllerPtr& audioController, bool loop, float volume,
                             float delay) {
    if (!audioController) return;
    Engine::AudioSource* source = audioController->AudioSource();
    if (source == nullptr) return;
    // Set before playback starts, so the sound does not begin at its previous level.
    SetAudioVolume(audioController, volume);
    source->SetLoop(loop);
    if (delay > 0) {
        source->PlayDelayed(delay);
    } else {
        source->Play();
    }
}

// Plays on a temporary object placed where the source is, so the same sound can overlap itself
// without restarting the original. Controllers outside both categories are ignored.
void AudioManager::PlayAudioNewInstance(const AudioControllerPtr& audioController, float volume,
                                        float delay) {
    if (!audioController || !(IsSoundFX(audioController) || IsMusic(audioController))) return;
    const Engine::AudioSource* source = audioController->AudioSource();
    if (source == nullptr) return;
    Engine::GameObject* go = Engine::GameObject::Create("");
    go->transform()->SetPosition(source->transform()->position());
    auto* copy = go->AddComponent<Engine::AudioSource>();
    copy->SetPlayOnAwake(false);
    copy->SetClip(source->clip());
    copy->SetLoop(source->loop());
    copy->SetVolume(audioController->MaxVolume() * volume * volumeSoundFX_);
    // A delay that is not above 0 plays at once, and the copy then lives exactly the clip's length.
    const float wait = delay > 0 ? delay : 0.0f;
    if (wait > 0) {
        copy->PlayDelayed(wait);
    } else {
        copy->Play();
    }
    // The object is removed once the clip has had time to finish: a 2 second clip delayed by 0.5
    // seconds goes after 2.5. A missing clip counts as length 0.
    const float length = source->clip() != nullptr ? source->clip()->length() : 0.0f;
    Engine::Destroy(go, length + wait);
}

void AudioManager::StopAudio(const AudioControllerPtr& audioController) {
    if (!audioController) return;
    if (Engine::AudioSource* source = audioController->AudioSource()) source->Stop();
}

void AudioManager::PauseAudio(const AudioControllerPtr& audioController) {
    if (!audioController) return;
    if (Engine::AudioSource* source = audioController->AudioSource()) source->Pause();
}

void AudioManager::UnPauseAudio(const AudioControllerPtr& audioController) {
    if (!audioController) return;
    if (Engine::AudioSource* source = audioController->AudioSource()) source->UnPause();
}

// A ceiling of 0.8, a volume of 0.5 and a category volume of 0.5 give the source 0.2. A null
// controller, a source that is gone and a controller in neither category all leave things
// unchanged.
void AudioManager::SetAudioVolume(const AudioControllerPtr& audioController, float volume) {
    if (!audioController) return;
    Engine::AudioSource* source = audioController->AudioSource();
    if (source == nullptr) return;
    if (IsSoundFX(audioController)) {
        source->SetVolume(audioController->MaxVolume() * volume * volumeSoundFX_);
    } else if (IsMusic(audioController)) {
        source->SetVolume(audioController->MaxVolume() * volume * volumeMusic_);
    }
}

// A duration of about 0 or below takes effect at once. Any other fade is only queued, and first
// changes the volume at the next Update.
void AudioManager::StartFade(const AudioControllerPtr& audioController, float targetVolume, float duration,
                             bool stopWhenFinished) {
    if (!audioController) return;
    if (duration < 0 || AboutZero(duration)) {
        Engine::AudioSource* source = audioController->AudioSource();
        if (source == nullptr) return;
        // A foreign controller's volume is never changed, at once or over time.
        if (IsSoundFX(audioController) || IsMusic(audioController)) {
            const float category = IsSoundFX(audioController) ? volumeSoundFX_ : volumeMusic_;
            source->SetVolume(category * audioController->MaxVolume() * targetVolume);
        }
        // Stopped as a fade that ran its course would be: left playing, a track faded out this way would be
        // heard again as soon as a category volume is set.
        if (stopWhenFinished) source->Stop();
        return;
    }
    activeAudioFades_.emplace_back(audioController, targetVolume, duration, stopWhenFinished);
}

// Moves each fade linearly between its two volumes. From 0.8 to 0.2 over 2 seconds, 0.5 seconds in
// gives t = 0.25 and a volume of 0.65.
void AudioManager::Update() {
    // The index advances only past fades that stay; erasing one moves the next into the same
    // position.
    for (std::size_t i = 0; i < activeAudioFades_.size();) {
        const Fade& fade = activeAudioFades_[i];
        // Real time is read afresh for each fade.
        const double elapsed = Engine::Time::realtimeSinceStartupAsDouble() - fade.StartTime();
        if (elapsed >= fade.Duration()) {
            // Copied out first, because erasing invalidates the reference to the fade. The copied
            // pointer also keeps the controller alive for the calls below.
            const AudioControllerPtr controller = fade.AudioController();
            const float target = fade.TargetVolume();
            const bool stop = fade.StopWhenFinished();
            activeAudioFades_.erase(activeAudioFades_.begin() + static_cast<std::ptrdiff_t>(i));
            // Applies the exact target, since an update rarely falls precisely on the end of the
            // duration.
            SetAudioVolume(controller, target);
            if (stop) StopAudio(controller);
            continue;
        }
        const float t = std::clamp(static_cast<float>(elapsed / fade.Duration()), 0.0f, 1.0f);
        SetAudioVolume(fade.AudioController(),
                       fade.StartVolume() + (fade.TargetVolume() - fade.StartVolume()) * t);
        ++i;
    }
}

// Fades one music track in and the other audible ones out, and records how to undo it. If the
// controller is null or not music, nothing is started and no record is pushed.
void AudioManager::PlayMusicAudioOverride(const AudioControllerPtr& audioController, float volume,
                                          float fadeDuration) {
    if (!audioController || !IsMusic(audioController)) return;
    OverrideRecord record;
    // A copy: the walk starts fades, which never change the category.
    const std::vector<AudioControllerPtr> music = dictionaryMusic_;
    for (const AudioControllerPtr& track : music) {
        if (track == audioController) {
            // Recorded as 0 so that the restore fades this track out again.
            record.emplace_back(track, 0.0f);
            StartFade(track, volume, fadeDuration, false);
            // Started after the fade call, so an immediate fade has already set the volume.
            if (Engine::AudioSource* source = track->AudioSource()) source->Play();
        } else if (!AboutZero(track->Volume())) {
            // Only audible tracks are recorded, so a restore does not touch those that were
            // silent. They are faded without being stopped and keep running at volume 0, ready to
            // be faded back in.
            record.emplace_back(track, track->Volume());
            StartFade(track, 0.0f, fadeDuration, false);
        }
    }
    stackAudioOverrides_.push_back(std::move(record));
}

void AudioManager::RestoreFromAudioOverride(float fadeDuration) {
    if (stackAudioOverrides_.empty()) return;
    // Moved out before the pop destroys the element.
    const OverrideRecord record = std::move(stackAudioOverrides_.back());
    stackAudioOverrides_.pop_back();
    for (const auto& [track, volume] : record)
        StartFade(track, AboutZero(volume) ? 0.0f : volume, fadeDuration, false);
}

// Writes the ceiling times the new volume to each source, replacing any individual fraction set
// earlier: a ceiling of 0.8 and a volume of 0.5 give 0.4 whatever the source had. A fade still
// running sets its own value again at the next Update.
void AudioManager::SetVolumeSoundFX(float volume) {
    volumeSoundFX_ = volume;
    for (const AudioControllerPtr& c : dictionarySoundFX_) {
        if (Engine::AudioSource* source = c->AudioSource()) source->SetVolume(c->MaxVolume() * volume);
    }
}

// Works on music as SetVolumeSoundFX does on effects, so tracks that an override faded to 0 get a
// level again too.
void AudioManager::SetVolumeMusic(float volume) {
    volumeMusic_ = volume;
    for (const AudioControllerPtr& c : dictionaryMusic_) {
        if (Engine::AudioSource* source = c->AudioSource()) source->SetVolume(c->MaxVolume() * volume);
    }
}

bool AudioManager::Paused() const {
    return Engine::AudioListener::pause();
}

// The state is held by the listener alone; no copy is kept here that could disagree with it.
void AudioManager::SetPaused(bool paused) {
    Engine::AudioListener::SetPause(paused);
}

// Destroys the source and drops the category's share of the controller. Callers may still hold the
// controller, and a fade still queued for it runs out without changing a volume, because it no
// longer belongs to a category.
void AudioManager::FreeAudio(const AudioControllerPtr& audioController) {
    if (!audioController) return;
    for (auto* category : {&dictionarySoundFX_, &dictionaryMusic_}) {
        auto it = std::find(category->begin(), category->end(), audioController);
        if (it == category->end()) continue;
        if (Engine::AudioSource* source = audioController->AudioSource()) Engine::Destroy(source);
        category->erase(it);
        // Load adds a controller to just one category, so the search can end at the first match.
        return;
    }
}

}  // namespace TessaroPlatform::Audio
