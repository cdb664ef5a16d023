// Building each of the game's circuit scenes as a load does: the circuit with its zones, then its dressing
// (the road's ribbon, barriers, ground, scenery, gates, sky and light) from its data and its theme's style,
// both read from the built-in data. Target: a few milliseconds a circuit.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "content/circuits/CircuitBuilder.h"
#include "content/circuits/CircuitScenes.h"
#include "content/scenery/CircuitDressing.h"
#include "content/scenery/SceneryStyles.h"
#include "content/sheets/CircuitNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

static void BM_CircuitBuild(benchmark::State& state) {
    const Game::Content::CircuitName& entry =
        Game::Content::kCircuitNames.at(static_cast<std::size_t>(state.range(0)));
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    Game::Content::RegisterCircuitScenes();
    std::size_t triangles = 0;
    for (auto _ : state) {
        std::string error;
        const std::optional<Game::Content::CircuitData> data =
            Game::Content::LoadCircuitData(entry.Circuit, error);
        const std::optional<Game::Content::SceneryStyle> style =
            data ? Game::Content::LoadSceneryStyle(data->Look.Scenery, error) : std::nullopt;
        Game::Race::CircuitBehaviour* circuit =
            style ? Game::Content::CircuitBuilder::Build(*data, nullptr, error) : nullptr;
        Game::Content::DressingReport report;
        if (circuit == nullptr ||
            !Game::Content::CircuitDressing::Build(*data, *style, *circuit, error, &report)) {
            state.SkipWithError(("cannot build " + std::string(entry.Circuit) + ": " + error).c_str());
            return;
        }
        triangles = report.Total();
        state.PauseTiming();
        Engine::DestroyImmediate(circuit->gameObject());
        state.ResumeTiming();
    }
    state.SetLabel(std::string(entry.Circuit) + ", " + std::to_string(triangles) + " triangles");
}
BENCHMARK(BM_CircuitBuild)
    ->DenseRange(0, static_cast<int>(Game::Content::kCircuitNames.size()) - 1)
    ->Unit(benchmark::kMillisecond);
