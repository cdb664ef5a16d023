// One pose of the race's per-step car placement on the longest circuit: EvaluateSplineNormalized with the
// 30 m look-ahead, a lane offset and the ride height, at positions spread over the whole road. The race makes
// it once per car per fixed step, and the braking probes ten times more often as centre points. Target: well
// under a microsecond per pose.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/circuits/CircuitBuilder.h"
#include "content/circuits/CircuitScenes.h"
#include "content/sheets/CircuitNames.h"
#include "engine/core/World.h"
#include "game/race/CircuitBehaviour.h"

namespace {

// The longest of the game's circuits, built into a world of its own.
class LongestCircuit {
  public:
    LongestCircuit() {
        Game::Content::RegisterCircuitScenes();
        for (const auto& entry : Game::Content::kCircuitNames) {
            std::string error;
            const auto data = Game::Content::LoadCircuitData(entry.Circuit, error);
            if (!data) continue;
            Game::Race::CircuitBehaviour* built = Game::Content::CircuitBuilder::Build(*data, nullptr, error);
            if (built && (!circuit_ || built->Length() > circuit_->Length())) circuit_ = built;
        }
    }
    // Null, with the benchmark skipped, when no circuit could be built.
    const Game::Race::CircuitBehaviour* Get(benchmark::State& state) const {
        if (circuit_ == nullptr) {
            state.SkipWithError("no circuit could be built: are the built-in data files in place?");
            return nullptr;
        }
        state.SetLabel(circuit_->Name() + ", " + std::to_string(static_cast<int>(circuit_->Length())) + " m");
        return circuit_;
    }

  private:
    Engine::World world_{std::make_unique<Engine::ManualRealClock>()};
    Game::Race::CircuitBehaviour* circuit_ = nullptr;
};

// Fractions that walk the road in steps no cache could follow.
constexpr int kPositions = 4096;
float Fraction(int i) {
    return static_cast<float>((i * 2654435761u) % kPositions) / kPositions;
}

}  // namespace

static void BM_EvaluateSplineNormalized(benchmark::State& state) {
    const LongestCircuit longest;
    const Game::Race::CircuitBehaviour* circuit = longest.Get(state);
    if (circuit == nullptr) return;
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    float direction = 0.0f;
    int i = 0;
    for (auto _ : state) {
        circuit->EvaluateSplineNormalized(Fraction(i++ & (kPositions - 1)), 30.0f, -3.0f, 0.3f, position,
                                          rotation, direction);
        benchmark::DoNotOptimize(position);
        benchmark::DoNotOptimize(rotation);
        benchmark::DoNotOptimize(direction);
    }
}
BENCHMARK(BM_EvaluateSplineNormalized);

static void BM_CentrePoint(benchmark::State& state) {
    const LongestCircuit longest;
    const Game::Race::CircuitBehaviour* circuit = longest.Get(state);
    if (circuit == nullptr) return;
    int i = 0;
    for (auto _ : state) {
        Engine::Vector3 p = circuit->EvaluateSplineNormalized(Fraction(i++ & (kPositions - 1)), 0.0f, 0.0f);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_CentrePoint);
