// The document manager's start-up load of every built-in sheet (no cache: a fresh data directory), as it runs
// inside the manager's creation step before the first screen. Target: under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/TempDataDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/data/DocumentManager.h"

static void BM_SheetsStartupLoad(benchmark::State& state) {
    Bench::EmptyDataDir dir;
    Engine::Log::SetEcho(false);  // the refresh's one line per start would flood the output
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    std::size_t classes = 0;
    for (auto _ : state) {
        Game::Managers::DocumentManager* manager = Game::Managers::DocumentManager::Create();
        classes = manager->CarClassesList().size();
        benchmark::DoNotOptimize(classes);
        state.PauseTiming();
        world.DestroyImmediate(manager->gameObject());
        state.ResumeTiming();
    }
    Engine::Log::SetEcho(true);
    if (classes == 0) state.SkipWithError("no car class was loaded: are the built-in sheets built?");
    state.counters["classes"] = static_cast<double>(classes);
}
BENCHMARK(BM_SheetsStartupLoad)->Unit(benchmark::kMillisecond);
