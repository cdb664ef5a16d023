// The mixer's work for one device block: 32 plays (mono 44.1 kHz clips, half of them looping, resampled to a
// 48 kHz stereo output, each with its own gain) into 512 frames, 10.7 ms of sound. Target: under 0.5 ms a
// block, so the audio thread needs at most 5% of a core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"

static void BM_MixBlock(benchmark::State& state) {
    const auto voices = static_cast<int>(state.range(0));
    auto clip = std::make_shared<Engine::AudioClipData>();
    clip->sampleRate = 44100;
    clip->samples.resize(44100 * 2);
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    Engine::MixSnapshot snapshot;
    for (int v = 0; v < voices; ++v) {
        Engine::MixVoice voice;
        voice.sourceId = v + 1;
        voice.playId = 1;
        voice.clip = clip;
        voice.loop = v % 2 == 0;
        voice.gainLeft = 0.02f * static_cast<float>(v % 7);
        voice.gainRight = 0.03f;
        voice.position = 0.01 * v;
        snapshot.voices.push_back(voice);
    }
    Engine::Mixer mixer(48000, 2);
    mixer.Submit(snapshot);
    std::vector<float> block(512 * 2);
    for (auto _ : state) {
        mixer.Mix(block);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(512.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixBlock)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
