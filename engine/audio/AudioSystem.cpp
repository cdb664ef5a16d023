/*
 * Keeps a world's audio clock, its lists of sources and listeners, and the per-frame exchange with
 * the attached mixer. OnRender first copies the mixer's positions into reported_, then submits
 * what BuildSnapshot gathers: the fades queued by ReleasePlay, followed by a VoiceOf entry for
 * each source still due. Elapsed times are taken against Now(), so a global pause freezes them
 * together. Sources and listeners are held as raw pointers and must be removed before they are
 * destroyed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Transform.h"

namespace Engine {

AudioSystem::AudioSystem(World& world) : world_(world) {
    world_.AddSystem(this);
}

AudioSystem::~AudioSystem() {
    world_.RemoveSystem(this);
}

AudioSystem& AudioSystem::Get() {
    return World::Get().Service<AudioSystem>();
}

// Continuous across a pause: paused at real time 10 and resumed at 14, it stays at 10 throughout,
// pausedTotal_ becomes 4, and at real time 15 it gives 11.
double AudioSystem::Now() {
    return paused_ ? pausedAt_ - pausedTotal_ : world_.realtime() - pausedTotal_;
}

void AudioSystem::SetPaused(bool paused) {
    // A repeated pause must not move pausedAt_, or the time already spent paused would be lost
    // from the total.
    if (paused == paused_) return;
    const double now = world_.realtime();
    if (paused) {
        pausedAt_ = now;
    } else {
        pausedTotal_ += now - pausedAt_;
    }
    paused_ = paused;
}

void AudioSystem::AttachMixer(Mixer* mixer) {
    mixer_ = mixer;
    // Queued fades and reported positions belong to the previous mixer's output and mean nothing
    // to the new one.
    released_.clear();
    reported_.clear();
}

std::optional<double> AudioSystem::OutputPosition(const AudioSource& source) const {
    auto it = reported_.find(source.GetInstanceID());
    // The play id check keeps a restarted source from being given the position of its earlier
    // play.
    if (it == reported_.end() || it->second.playId != source.playId()) return std::nullopt;
    return it->second.position;
}

void AudioSystem::AddSource(AudioSource* source) {
    sources_.push_back(source);
}

void AudioSystem::RemoveSource(AudioSource* source) {
    std::erase(sources_, source);
    reported_.erase(source->GetInstanceID());
}

void AudioSystem::AddListener(AudioListener* listener) {
    // Adding a listener again moves it to the back, and the back one is the listener that is heard
    // from.
    std::erase(listeners_, listener);
    listeners_.push_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    std::erase(listeners_, listener);
}

void AudioSystem::ReleasePlay(const AudioSource& source) {
    if (mixer_ == nullptr || !source.clip() || !source.clip()->hasSamples()) return;
    // The voice is captured here by value, so the fade survives later changes to the source; its
    // play id, clip and gains must still be those of the stopping play.
    MixVoice voice = VoiceOf(source, Now(), listeners_.empty() ? nullptr : listeners_.back());
    voice.ending = true;
    released_.push_back(std::move(voice));
}

// Volume, then placement: a 3D source is heard at 1 / distance beyond one unit from the listener and panned
// by its side; the spatial blend mixes that with the flat (2D) gains.
MixVoice AudioSystem::VoiceOf(const AudioSource& source, double now, const AudioListener* listener) const {
    MixVoice voice;
    voice.sourceId = source.GetInstanceID();
    voice.playId = source.playId_;
    voice.clip = source.clip_->data();
    voice.position = source.Elapsed(now);
    voice.loop = source.loop_;
    voice.paused = source.state_ == AudioSource::State::Paused;
    const float volume = source.volume_;
    const float blend = source.spatialBlend_;
    voice.gainLeft = volume;
    voice.gainRight = volume;
    if (blend > 0 && listener != nullptr) {
        const Transform* ear = listener->transform();
        const Vector3 offset = source.transform()->position() - ear->position();
        const float distance = offset.magnitude();
        const float attenuation = distance > 1.0f ? 1.0f / distance : 1.0f;
        // With the source on the ear's right at distance 4, pan is 1 and attenuation 0.25, so the
        // 3D gains are 0 and 0.25. At volume 0.8 and blend 0.5 the results are 0.4 left and 0.5
        // right. The distance test avoids dividing by zero when both share a spot.
        const float pan = distance > 1e-6f ? Vector3::Dot(offset / distance, ear->right()) : 0.0f;
        const float left3d = attenuation * std::min(1.0f, 1.0f - pan);
        const float right3d = attenuation * std::min(1.0f, 1.0f + pan);
        voice.gainLeft = volume * ((1.0f - blend) + blend * left3d);
        voice.gainRight = volume * ((1.0f - blend) + blend * right3d);
    }
    return voice;
}

MixSnapshot AudioSystem::BuildSnapshot() {
    const double now = Now();
    const AudioListener* listener = listeners_.empty() ? nullptr : listeners_.back();
    MixSnapshot snapshot;
    snapshot.globalPause = paused_;
    // Taking the queue means each fade is submitted once; a second call in the same frame would
    // return none of them.
    snapshot.voices = std::move(released_);
    released_.clear();
    for (const AudioSource* source : sources_) {
        if (source->state_ == AudioSource::State::Stopped) continue;
        const AudioClip* clip = source->clip();
        if (clip == nullptr || !clip->hasSamples()) continue;
        if (source->state_ == AudioSource::State::Playing && source->Ended(now)) continue;
        snapshot.voices.push_back(VoiceOf(*source, now, listener));
    }
    return snapshot;
}

void AudioSystem::OnRender(float /*stepFraction*/) {
    if (mixer_ == nullptr) return;
    // Starting empty drops plays the mixer no longer lists. If one source has two entries, the
    // later one wins, which is the higher play id in the mixer's order.
    reported_.clear();
    for (const VoicePosition& p : mixer_->Positions())
        reported_[p.sourceId] = Reported{p.playId, p.position};
    mixer_->Submit(BuildSnapshot());
}

}  // namespace Engine
