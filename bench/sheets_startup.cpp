// The document manager's start-up load of every built-in sheet (no cache: a fresh data directory), as it runs
// inside the manager's creation step before the first screen. Target: under 5 ms.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "game/data/DocumentManager.h"

namespace {

// An empty data directory for the run, so that nothing cached (and no settings override) is read.
class EmptyDataDir {
  public:
    EmptyDataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "drift-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
        Engine::Paths::SetDataDirOverride(path_);
    }
    ~EmptyDataDir() {
        Engine::Paths::SetDataDirOverride({});
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

  private:
    std::filesystem::path path_;
};

}  // namespace

static void BM_SheetsStartupLoad(benchmark::State& state) {
    EmptyDataDir dir;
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
