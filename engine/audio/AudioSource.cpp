/*
 * Works out playback from the audio clock: a play stores its start time, and its position and end
 * are computed from that when asked. Play and PlayDelayed both go through StartAt, and a play
 * being replaced or stopped passes through Release first, while its state and clip are still
 * intact.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

void AudioSource::SetClip(AudioClip* clip) {
    // Setting the same clip again leaves a running play alone.
    if (clip == clip_.get()) return;
    Stop();
    clip_ = clip;
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = std::isnan(blend) ? 0.0f : std::clamp(blend, 0.0f, 1.0f);
}

void AudioSource::Awake() {
    system_ = &gameObject()->world()->Service<AudioSystem>();
    system_->AddSource(this);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    if (system_) system_->RemoveSource(this);
    system_ = nullptr;
}

double AudioSource::Now() const {
    return system_ ? system_->Now() : 0.0;
}

double AudioSource::Elapsed(double now) const {
    // A start 2 seconds ahead gives -2 now and 0 once the delay is over.
    return (state_ == State::Paused ? pausedAt_ : now) - startAt_;
}

bool AudioSource::Ended(double now) const {
    return !clip_ || (!loop_ && Elapsed(now) >= static_cast<double>(clip_->length()));
}

void AudioSource::Play() {
    StartAt(0);
}

void AudioSource::PlayDelayed(float seconds) {
    StartAt(std::isfinite(seconds) && seconds > 0 ? seconds : 0.0);
}

void AudioSource::StartAt(double delaySeconds) {
    if (!isActiveAndEnabled()) {
        Log::Warning("The audio source of \"" + gameObject()->name() + "\" cannot play while it is disabled");
        return;
    }
    Release();
    if (!clip_) {
        state_ = State::Stopped;
        return;
    }
    state_ = State::Playing;
    startAt_ = Now() + delaySeconds;
    ++playId_;
}

void AudioSource::Stop() {
    Release();
    state_ = State::Stopped;
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    pausedAt_ = Now();
    state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ != State::Paused) return;
    // Moves the start by the length of the pause: started at 10, paused at 12 and resumed at 15,
    // it becomes 13, so the position is still 2.
    startAt_ += Now() - pausedAt_;
    state_ = State::Playing;
}

bool AudioSource::isPlaying() const {
    // The state stays Playing after a clip runs out, so the end has to be tested too.
    return state_ == State::Playing && !Ended(Now());
}

float AudioSource::time() const {
    if (state_ == State::Stopped || !clip_) return 0;
    const double now = Now();
    if (state_ == State::Playing && Ended(now)) return 0;
    const double elapsed = Elapsed(now);
    if (elapsed <= 0) return 0;
    const double length = clip_->length();
    // A 3 second loop is at 1 after 7 seconds; fmod by a zero length would give NaN.
    if (loop_) return length > 0 ? static_cast<float>(std::fmod(elapsed, length)) : 0.0f;
    return static_cast<float>(std::min(elapsed, length));
}

// The play that is ending could be heard: the output fades it out rather than cutting it off.
void AudioSource::Release() {
    if (state_ == State::Stopped || system_ == nullptr || !clip_) return;
    const double now = Now();
    // A start still counting down or a clip already over has nothing to fade.
    if (Elapsed(now) >= 0 && !Ended(now)) system_->ReleasePlay(*this);
}

}  // namespace Engine
