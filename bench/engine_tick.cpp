// One World::Tick over 10,000 active behaviours, and the heap allocations per frame:
// - BM_WorldTick: every behaviour has (empty) FixedUpdate, Update and LateUpdate steps;
// - BM_WorldTickSparse: 100 of them have an Update, the rest no per-frame step at all (the common case of
//   a race or a menu: most behaviours only react to events).
#include <benchmark/benchmark.h>

#include "bench/FrameLoop.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

class Empty : public Engine::Behaviour {
  protected:
    void Update() override {}
    void FixedUpdate() override {}
    void LateUpdate() override {}
};

class Ticking : public Engine::Behaviour {
  public:
    int frames = 0;

  protected:
    void Update() override { benchmark::DoNotOptimize(++frames); }
};

class Idle : public Engine::Behaviour {};

using Adder = void (*)(Engine::GameObject*);
template <typename T>
void Add(Engine::GameObject* go) {
    go->AddComponent<T>();
}

// 100 objects of `count / 100` behaviours each; every `everyNth` behaviour is added by `nth`, the others by
// `others`.
void Populate(int count, int everyNth, Adder nth, Adder others) {
    int made = 0;
    for (int o = 0; o < 100; ++o) {
        Engine::GameObject* go = Engine::GameObject::Create("Object");
        for (int c = 0; c < count / 100; ++c, ++made)
            (made % everyNth == 0 ? nth : others)(go);
    }
}

}  // namespace

static void BM_WorldTick(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    Populate(count, 1, &Add<Empty>, &Add<Empty>);
    for (int i = 0; i < 3; ++i)
        world.Tick(1.0f / 60.0f);  // first-frame steps done: steady state
    Bench::MeasureFrames(state, world, static_cast<double>(count), "component");
}
BENCHMARK(BM_WorldTick)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_WorldTickSparse(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    Populate(count, 100, &Add<Ticking>, &Add<Idle>);
    for (int i = 0; i < 3; ++i)
        world.Tick(1.0f / 60.0f);
    Bench::MeasureFrames(state, world, static_cast<double>(count), "component");
}
BENCHMARK(BM_WorldTickSparse)->Arg(10000)->Unit(benchmark::kMicrosecond);
