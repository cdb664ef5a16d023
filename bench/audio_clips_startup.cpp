// Registering the game's built-in clips at start-up (reading and decoding every WAVE file the build rendered:
// two 30 s stereo music loops and 31 effects). Target: under 50 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/audio/AudioClips.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"

static void BM_RegisterBuiltInClips(benchmark::State& state) {
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    const auto dir = Engine::Paths::BuiltinDataDir();
    std::size_t clips = 0;
    for (auto _ : state) {
        clips = Game::Content::AudioClips::RegisterFrom(dir);
        benchmark::DoNotOptimize(clips);
    }
    if (clips == 0) state.SkipWithError("no clip was registered: are the built-in clips built?");
    state.counters["clips"] = static_cast<double>(clips);
}
BENCHMARK(BM_RegisterBuiltInClips)->Unit(benchmark::kMillisecond);
