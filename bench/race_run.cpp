// One whole race of the longest built-in circuit with both cars, headless, from the first step after the
// race has begun to its end: the CPU time of a race, and the heap allocations of its fixed steps once the
// race runs (steady state). Setting the race up (loading its circuit, making its cars and lanes) and closing
// it are not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string>

#include "bench/AllocationCounter.h"
#include "bench/TempDataDir.h"
#include "content/circuits/CircuitScenes.h"
#include "content/race/RaceRunner.h"
#include "engine/core/World.h"
#include "engine/spline/Spline.h"
#include "game/data/DocumentManager.h"
#include "game/data/TournamentRace.h"
#include "game/race/RaceManager.h"

namespace {

// The tournament race (two cars) whose circuit is the longest from start line to finish line.
std::string LongestRace() {
    const auto* docs = Game::Managers::DocumentManager::Instance();
    std::string best;
    float bestLength = -1.0f;
    for (const auto& tournament : docs->TournamentsList()) {
        for (const auto& race : tournament->RacesList) {
            std::string error;
            const auto data = Game::Content::LoadCircuitData(race->Race->Circuit, error);
            if (!data) continue;
            const auto spline = Engine::Spline::Build(data->Points, data->Loop, &error);
            if (!spline) continue;
            const float length = spline->length() * (data->FinishPercentage - data->StartPercentage) / 100.0f;
            if (length > bestLength) {
                bestLength = length;
                best = race->Race->RaceId;
            }
        }
    }
    return best;
}

void BM_RaceRun(benchmark::State& state) {
    Bench::EmptyDataDir dataDir;
    Game::Content::RaceSession session;
    std::string error;
    if (!session.Ready(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Game::Content::RaceRunOptions options;
    options.RaceId = LongestRace();
    options.UserTokenPercent = 80.0f;
    options.UserDriftPercent = 80.0f;
    double steps = 0;
    double races = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!session.Prepare(options, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        const Game::Content::RaceRunResult result = session.Drive();
        state.PauseTiming();
        steps += result.FixedSteps;
        races += 1;
        session.Close();
        state.ResumeTiming();
    }
    state.SetLabel(options.RaceId);
    state.counters["fixed_steps_per_race"] = steps / std::max(races, 1.0);

    // Steady state: the allocations of a stretch of fixed steps in the middle of a race.
    if (!session.Prepare(options, error)) return;
    Engine::World& world = session.World();
    for (int i = 0; i < 500; ++i)
        world.Tick(0.02f);
    const std::size_t before = Bench::Allocations();
    constexpr int kSteadySteps = 1000;
    for (int i = 0; i < kSteadySteps; ++i)
        world.Tick(0.02f);
    state.counters["allocs_per_step"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(kSteadySteps);
    session.Drive();
    session.Close();
}

}  // namespace

BENCHMARK(BM_RaceRun)->Unit(benchmark::kMillisecond)->Iterations(20);
