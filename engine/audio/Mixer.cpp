/*
 * Turns snapshots from the main thread into blocks of samples on the audio thread. Submit sorts a
 * snapshot and leaves it in pending_; Mix moves it to current_, lets TakeSnapshot carry running
 * voices over to it, adds each voice to the output and publishes the positions. The previous
 * snapshot goes to retired_ until the next Submit collects it. Voices point into current_, so they
 * must be rebuilt whenever it is replaced, before anything reads their params.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

// Submit's sort and TakeSnapshot's merge both depend on this one ordering; changing it for only
// one of them would make running plays look new.
bool PlayBefore(int idA, std::uint64_t playA, int idB, std::uint64_t playB) {
    return idA != idB ? idA < idB : playA < playB;
}

// One clip frame's two sides (a mono clip gives the same sample twice); 0 beyond the end of a clip that
// does not loop.
void ReadFrame(const AudioClipData& clip, std::size_t frame, bool loop, float& left, float& right) {
    const std::size_t frames = clip.frames();
    if (frame >= frames) {
        if (!loop) {
            left = right = 0;
            return;
        }
        frame %= frames;
    }
    if (clip.channels == 1) {
        left = right = clip.samples[frame];
    } else {
        left = clip.samples[frame * 2];
        right = clip.samples[frame * 2 + 1];
    }
}

}  // namespace

Mixer::Mixer(int sampleRate, int channels, std::size_t maxVoices)
    : sampleRate_(std::max(sampleRate, 8000)), channels_(channels == 1 ? 1 : 2), maxVoices_(maxVoices) {
    // Reserved up front so that the audio thread's later push_back, swap and assign calls stay
    // within capacity and never allocate.
    voices_.reserve(maxVoices_);
    merged_.reserve(maxVoices_);
    positions_.reserve(maxVoices_);
    published_.reserve(maxVoices_);
}

Mixer::~Mixer() = default;

void Mixer::Submit(MixSnapshot snapshot) {
    // Sorting and allocating happen before the lock is taken, which leaves only pointer moves
    // inside it.
    std::sort(snapshot.voices.begin(), snapshot.voices.end(), [](const MixVoice& a, const MixVoice& b) {
        return PlayBefore(a.sourceId, a.playId, b.sourceId, b.playId);
    });
    auto fresh = std::make_unique<MixSnapshot>(std::move(snapshot));
    std::unique_ptr<MixSnapshot> replaced;
    std::unique_ptr<MixSnapshot> retired;
    {
        std::lock_guard lock(handoff_);
        replaced = std::move(pending_);
        retired = std::move(retired_);
        pending_ = std::move(fresh);
    }
    // Freed here, outside the lock, on the main thread.
}

std::vector<VoicePosition> Mixer::Positions() const {
    std::lock_guard lock(handoff_);
    return published_;
}

void Mixer::Mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    {
        std::unique_lock lock(handoff_, std::try_to_lock);
        // Only when the previous one has been handed back for freeing: the audio thread never frees.
        if (lock.owns_lock() && pending_ && !retired_) {
            // From the unlock on, the main thread may free the retired snapshot, while the old
            // voices still hold pointers into it. TakeSnapshot copies those pointers but never
            // follows them.
            retired_ = std::move(current_);
            current_ = std::move(pending_);
            lock.unlock();
            TakeSnapshot();
        }
    }
    const std::size_t frames = out.size() / static_cast<std::size_t>(channels_);
    if (!globalPause_) {
        for (Voice& voice : voices_)
            MixVoiceInto(voice, out, frames);
        for (float& s : out)
            s = std::clamp(s, -1.0f, 1.0f);
    }
    PublishPositions();
}

// Matches the new snapshot's plays with the voices already sounding (both ordered by source and play id).
void Mixer::TakeSnapshot() {
    globalPause_ = current_->globalPause;
    merged_.clear();
    std::size_t old = 0;
    for (const MixVoice& v : current_->voices) {
        if (merged_.size() == maxVoices_) break;
        while (old < voices_.size() &&
               PlayBefore(voices_[old].sourceId, voices_[old].playId, v.sourceId, v.playId))
            ++old;
        const bool known =
            old < voices_.size() && voices_[old].sourceId == v.sourceId && voices_[old].playId == v.playId;
        if (!v.clip || v.clip->frames() == 0) continue;
        Voice voice;
        if (known) {
            voice = voices_[old];
        } else {
            if (v.ending) continue;  // stopped before it was ever heard
            voice.sourceId = v.sourceId;
            voice.playId = v.playId;
            // A start at 0.05 s becomes 0, one at 0.3 s stays, and a countdown of -0.5 s stays
            // negative: -24000 frames for a 48000 Hz clip.
            const double start = (v.position >= 0 && v.position < kStartSlack) ? 0.0 : v.position;
            voice.cursor = start * v.clip->sampleRate;
            voice.gainLeft = v.gainLeft;
            voice.gainRight = v.gainRight;
            if (!v.loop && voice.cursor >= static_cast<double>(v.clip->frames())) {
                voice.cursor = static_cast<double>(v.clip->frames());
                voice.finished = true;
            }
            // A loop joined 2.5 s into a one-second clip at 48000 Hz starts at frame 24000.
            // Negative cursors are left alone so that the delay still runs.
            if (v.loop && voice.cursor > 0)
                voice.cursor = std::fmod(voice.cursor, static_cast<double>(v.clip->frames()));
        }
        // Set for known plays too, replacing the copied pointer into the old snapshot.
        voice.params = &v;
        merged_.push_back(voice);
    }
    voices_.swap(merged_);
}

void Mixer::MixVoiceInto(Voice& voice, std::span<float> out, std::size_t frames) {
    const MixVoice& p = *voice.params;
    // Returning before the gains are touched lets a paused play resume its ramp from the gain last
    // heard.
    if (voice.finished || p.paused || frames == 0) return;
    const AudioClipData& clip = *p.clip;
    const double clipFrames = static_cast<double>(clip.frames());
    // Clip frames per output frame: a 44100 Hz clip on a 48000 Hz output advances 0.91875 each
    // time.
    const double step = static_cast<double>(clip.sampleRate) / sampleRate_;
    const float targetLeft = p.ending ? 0.0f : p.gainLeft;
    const float targetRight = p.ending ? 0.0f : p.gainRight;
    const float fromLeft = voice.gainLeft;
    const float fromRight = voice.gainRight;
    const bool ramp = fromLeft != targetLeft || fromRight != targetRight;
    const float invFrames = 1.0f / static_cast<float>(frames);

    for (std::size_t i = 0; i < frames; ++i) {
        const double cursor = voice.cursor;
        // Advanced before the countdown test, otherwise a delayed start would never reach zero.
        voice.cursor += step;
        if (cursor < 0) continue;  // a delayed start still counting down
        const auto whole = static_cast<std::size_t>(cursor);
        const auto frac = static_cast<float>(cursor - static_cast<double>(whole));
        float l0 = 0;
        float r0 = 0;
        ReadFrame(clip, whole, p.loop, l0, r0);
        float left = l0;
        float right = r0;
        // Cursor 2.25 gives three quarters of frame 2 and one quarter of frame 3. After the last
        // frame the neighbour is frame 0 for a loop and silence otherwise.
        if (frac != 0.0f) {
            float l1 = 0;
            float r1 = 0;
            ReadFrame(clip, whole + 1, p.loop, l1, r1);
            left += (l1 - l0) * frac;
            right += (r1 - r0) * frac;
        }
        float gainLeft = targetLeft;
        float gainRight = targetRight;
        if (ramp) {
            // Counting from i + 1 makes the last frame land on the target: a block of four uses
            // 0.25, 0.5, 0.75 and 1, so the next block continues without a step.
            const float t = static_cast<float>(i + 1) * invFrames;
            gainLeft = fromLeft + (targetLeft - fromLeft) * t;
            gainRight = fromRight + (targetRight - fromRight) * t;
        }
        if (channels_ == 2) {
            out[i * 2] += left * gainLeft;
            out[i * 2 + 1] += right * gainRight;
        } else {
            out[i] += 0.5f * (left * gainLeft + right * gainRight);
        }
        if (voice.cursor >= clipFrames) {
            if (!p.loop) {
                voice.cursor = clipFrames;
                voice.finished = true;
                break;
            }
            // The remainder keeps the fractional overshoot, so the loop does not drift, and it
            // copes with a step longer than the clip.
            voice.cursor = std::fmod(voice.cursor, clipFrames);
        }
    }
    voice.gainLeft = targetLeft;
    voice.gainRight = targetRight;
    // If the same snapshot is mixed again, the faded play stays silent.
    if (p.ending) voice.finished = true;
}

void Mixer::PublishPositions() {
    positions_.clear();
    for (const Voice& voice : voices_) {
        positions_.push_back(VoicePosition{voice.sourceId, voice.playId,
                                           voice.cursor / voice.params->clip->sampleRate, voice.finished});
    }
    // When the lock is busy, the main thread keeps the earlier positions until a later block
    // succeeds.
    std::unique_lock lock(handoff_, std::try_to_lock);
    if (lock.owns_lock()) published_.assign(positions_.begin(), positions_.end());
}

}  // namespace Engine
