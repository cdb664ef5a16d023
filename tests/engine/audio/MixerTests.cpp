// The mixer's samples for known clips, and the hand-over from the engine's sources.
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"

namespace {

using Engine::AudioClipData;
using Engine::Mixer;
using Engine::MixSnapshot;
using Engine::MixVoice;

constexpr int kRate = 8000;

// Eight mono frames 0.1, 0.2 ... 0.8: every output sample tells which clip frame it came from.
std::shared_ptr<const AudioClipData> Ramp() {
    auto clip = std::make_shared<AudioClipData>();
    clip->sampleRate = kRate;
    clip->channels = 1;
    for (int i = 1; i <= 8; ++i)
        clip->samples.push_back(0.1f * static_cast<float>(i));
    return clip;
}

MixVoice Voice(std::shared_ptr<const AudioClipData> clip, float gain = 1.0f, bool loop = false) {
    MixVoice v;
    v.sourceId = 7;
    v.playId = 1;
    v.clip = std::move(clip);
    v.gainLeft = v.gainRight = gain;
    v.loop = loop;
    return v;
}

MixSnapshot Snapshot(std::vector<MixVoice> voices, bool globalPause = false) {
    MixSnapshot s;
    s.voices = std::move(voices);
    s.globalPause = globalPause;
    return s;
}

// `frames` frames of a stereo mixer, left side only (both sides are checked where they differ).
std::vector<float> Left(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * 2);
    mixer.Mix(out);
    std::vector<float> left;
    for (std::size_t i = 0; i < frames; ++i) {
        EXPECT_FLOAT_EQ(out[i * 2], out[i * 2 + 1]) << "frame " << i;
        left.push_back(out[i * 2]);
    }
    return left;
}

void ExpectSamples(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-6f) << "frame " << i;
}

TEST(Mixer, PlaysAClipAtItsVolumeThenFallsSilentAtItsEnd) {
    Mixer mixer(kRate, 2);
    mixer.Submit(Snapshot({Voice(Ramp(), 0.5f)}));
    ExpectSamples(Left(mixer, 10), {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0, 0});
    const auto positions = mixer.Positions();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_TRUE(positions[0].finished);
    EXPECT_DOUBLE_EQ(positions[0].position, 8.0 / kRate);
    ExpectSamples(Left(mixer, 3), {0, 0, 0});
}

TEST(Mixer, LoopsWrapAtTheClipsLastFrame) {
    Mixer mixer(kRate, 2);
    mixer.Submit(Snapshot({Voice(Ramp(), 1.0f, /*loop=*/true)}));
    std::vector<float> want;
    for (int i = 0; i < 20; ++i)
        want.push_back(0.1f * static_cast<float>(i % 8 + 1));
    ExpectSamples(Left(mixer, 12), {want.begin(), want.begin() + 12});
    // The next block goes on from where the last one stopped.
    ExpectSamples(Left(mixer, 8), {want.begin() + 12, want.end()});
    EXPECT_NEAR(mixer.Positions().at(0).position, 4.0 / kRate, 1e-12);
    EXPECT_FALSE(mixer.Positions().at(0).finished);
}

TEST(Mixer, DelayedStartsAreSilentUntilTheirTime) {
    Mixer mixer(kRate, 2);
    MixVoice v = Voice(Ramp());
    v.position = -3.0 / kRate;
    mixer.Submit(Snapshot({v}));
    ExpectSamples(Left(mixer, 6), {0, 0, 0, 0.1f, 0.2f, 0.3f});

    // A play met late starts where the game has got to; a slack under 0.1 s counts as the start.
    Mixer late(kRate, 2);
    v.position = 0.25;  // 2000 frames in: past the clip's end
    late.Submit(Snapshot({v}));
    ExpectSamples(Left(late, 2), {0, 0});
    EXPECT_TRUE(late.Positions().at(0).finished);
    Mixer slack(kRate, 2);
    v.position = 0.05;
    slack.Submit(Snapshot({v}));
    ExpectSamples(Left(slack, 2), {0.1f, 0.2f});
}

TEST(Mixer, PausesHoldThePosition) {
    Mixer mixer(kRate, 2);
    MixVoice v = Voice(Ramp());
    mixer.Submit(Snapshot({v}));
    ExpectSamples(Left(mixer, 2), {0.1f, 0.2f});

    v.paused = true;
    mixer.Submit(Snapshot({v}));
    ExpectSamples(Left(mixer, 3), {0, 0, 0});
    v.paused = false;
    mixer.Submit(Snapshot({v}, /*globalPause=*/true));
    ExpectSamples(Left(mixer, 3), {0, 0, 0});
    EXPECT_DOUBLE_EQ(mixer.Positions().at(0).position, 2.0 / kRate);

    // The snapshot's position is read only when the mixer first meets a play: it keeps its own.
    v.position = 0.0005;
    mixer.Submit(Snapshot({v}));
    ExpectSamples(Left(mixer, 3), {0.3f, 0.4f, 0.5f});
}

TEST(Mixer, GainChangesAndStopsRampAcrossOneBlock) {
    Mixer mixer(kRate, 2);
    MixVoice v = Voice(Ramp(), 1.0f, /*loop=*/true);
    mixer.Submit(Snapshot({v}));
    Left(mixer, 4);  // frames 1..4 at full gain

    v.gainLeft = v.gainRight = 0.0f;
    mixer.Submit(Snapshot({v}));
    // Gain 1 -> 0 over four frames: 3/4, 2/4, 1/4, 0 of frames 5..8.
    ExpectSamples(Left(mixer, 4), {0.5f * 0.75f, 0.6f * 0.5f, 0.7f * 0.25f, 0});
    v.gainLeft = v.gainRight = 1.0f;
    mixer.Submit(Snapshot({v}));
    Left(mixer, 4);

    v.ending = true;
    mixer.Submit(Snapshot({v}));
    ExpectSamples(Left(mixer, 2), {0.5f * 0.5f, 0});
    ExpectSamples(Left(mixer, 2), {0, 0});
    // A play that ends before it was ever heard is never started.
    Mixer fresh(kRate, 2);
    fresh.Submit(Snapshot({v}));
    ExpectSamples(Left(fresh, 2), {0, 0});
    EXPECT_TRUE(fresh.Positions().empty());
}

TEST(Mixer, MapsChannelsResamplesAndClamps) {
    // A stereo clip into a mono output: the mean of the sides, each at its own gain.
    auto stereo = std::make_shared<AudioClipData>();
    stereo->sampleRate = kRate;
    stereo->channels = 2;
    stereo->samples = {0.2f, 0.6f, 0.4f, 0.8f};
    Mixer mono(kRate, 1);
    MixVoice v = Voice(stereo);
    v.gainLeft = 1.0f;
    v.gainRight = 0.5f;
    mono.Submit(Snapshot({v}));
    std::vector<float> out(3);
    mono.Mix(out);
    ExpectSamples(out, {0.5f * (0.2f + 0.3f), 0.5f * (0.4f + 0.4f), 0});

    // An 8 kHz clip through a 16 kHz output: every other sample lies halfway between two frames.
    Mixer doubled(2 * kRate, 2);
    doubled.Submit(Snapshot({Voice(Ramp())}));
    ExpectSamples(Left(doubled, 5), {0.1f, 0.15f, 0.2f, 0.25f, 0.3f});

    // Two loud plays sum past full scale and are clamped.
    Mixer loud(kRate, 2);
    MixVoice a = Voice(Ramp());
    MixVoice b = Voice(Ramp());
    b.sourceId = 8;
    loud.Submit(Snapshot({a, b}));
    ExpectSamples(Left(loud, 8), {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f, 1.0f});
}

// The whole path: sources of the model, the world's hand-over in step 10, the mixer as a device would run it.
TEST(Mixer, MixesTheWorldsSourcesAndReportsTheirPositions) {
    auto clockOwned = std::make_unique<Engine::ManualRealClock>();
    clockOwned->followFrames = false;
    Engine::World world(std::move(clockOwned));
    AudioClipData data;
    data.sampleRate = kRate;
    data.samples = Ramp()->samples;
    Engine::AudioClip* clip = Engine::Resources::RegisterAudioClip("Test/Audio/Ramp", std::move(data));
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 8.0f / kRate);

    Mixer mixer(kRate, 2);
    Engine::AudioSystem& audio = Engine::AudioSystem::Get();
    audio.AttachMixer(&mixer);
    auto* source = Engine::GameObject::Create("Speaker")->AddComponent<Engine::AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_FALSE(audio.OutputPosition(*source).has_value());

    world.Tick(1.0f / 60.0f);
    ExpectSamples(Left(mixer, 3), {0.05f, 0.1f, 0.15f});
    world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(audio.OutputPosition(*source).has_value());
    EXPECT_NEAR(*audio.OutputPosition(*source), 3.0 / kRate, 1e-12);

    // A stop fades the play out across the next block instead of cutting it.
    source->Stop();
    world.Tick(1.0f / 60.0f);
    ExpectSamples(Left(mixer, 2), {0.4f * 0.5f * 0.5f, 0});
    world.Tick(1.0f / 60.0f);
    ExpectSamples(Left(mixer, 2), {0, 0});
    EXPECT_TRUE(mixer.Positions().empty());
    audio.AttachMixer(nullptr);
}

// A device mixes on its own thread while the game submits every frame; run under the sanitizers.
TEST(Mixer, AudioThreadAndMainThreadHandOverSafely) {
    Mixer mixer(48000, 2);
    std::atomic<bool> stop{false};
    std::atomic<bool> badSample{false};
    std::thread device([&] {
        std::vector<float> block(256 * 2);
        while (!stop.load()) {
            mixer.Mix(block);
            for (float s : block) {
                if (!(s >= -1.0f && s <= 1.0f)) badSample = true;
            }
        }
    });
    for (int frame = 0; frame < 2000; ++frame) {
        std::vector<MixVoice> voices;
        for (int i = 0; i < frame % 5; ++i) {
            MixVoice v = Voice(Ramp(), 0.3f, i % 2 == 0);
            v.sourceId = i;
            v.playId = static_cast<std::uint64_t>(frame / 50);
            voices.push_back(v);
        }
        mixer.Submit(Snapshot(std::move(voices)));
        (void)mixer.Positions();
    }
    stop = true;
    device.join();
    EXPECT_FALSE(badSample.load());
}

}  // namespace
