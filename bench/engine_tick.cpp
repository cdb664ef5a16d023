// One World::Tick over 10,000 active behaviours with empty per-frame steps, and the heap allocations per
// frame.
#include <benchmark/benchmark.h>

#include "bench/FrameLoop.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

class Empty : public Engine::Behaviour {
  protected:
    void Update() override {}
    void FixedUpdate() override {}
    void LateUpdate() override {}
};
}  // namespace

static void BM_WorldTick(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    // 100 objects of 100 behaviours each, plus a shallow hierarchy.
    for (int o = 0; o < count / 100; ++o) {
        Engine::GameObject* go = Engine::GameObject::Create("Object");
        for (int c = 0; c < 100; ++c)
            go->AddComponent<Empty>();
    }
    for (int i = 0; i < 3; ++i)
        world.Tick(1.0f / 60.0f);  // first-frame steps done: steady state
    Bench::MeasureFrames(state, world, static_cast<double>(count), "component");
}
BENCHMARK(BM_WorldTick)->Arg(10000)->Unit(benchmark::kMicrosecond);
