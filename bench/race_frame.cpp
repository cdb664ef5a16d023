// One frame of a running race with its HUD, headless: the race's fixed step (motion, state machine,
// judgement), the HUD's texts and bars, the tweens, the text effects and the sprite animators, with a finger
// tapping every nitro token and holding every drift zone through the touch panel. A frame of 0.02 s is one
// fixed step. Setting the race up is not timed; when the race ends during the measurement it is begun again,
// untimed.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/RaceBench.h"
#include "bench/TempDataDir.h"
#include "engine/core/World.h"

namespace {

constexpr float kFrame = 0.02f;

void BM_RaceFrame(benchmark::State& state) {
    Bench::EmptyDataDir dataDir;
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    auto tick = [&world] { world.Tick(kFrame); };
    Bench::RaceInWorld race;
    if (!race.Boot(tick)) {
        state.SkipWithError("the boot scene did not come up");
        return;
    }
    if (!race.Begin(tick)) {
        state.SkipWithError("the race did not begin");
        return;
    }
    const auto [frames, allocations] = race.MeasureFrames(state, tick);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
}

}  // namespace

BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);
