#pragma once
// The measured part of a frame benchmark: one World::Tick per iteration at 60 frames a second, reporting heap
// allocations per frame and the time per unit of work (per component, per tween...).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/core/World.h"

namespace Bench {

inline void MeasureFrames(benchmark::State& state, Engine::World& world, double units,
                          const std::string& perUnit) {
    const std::size_t before = Allocations();
    std::size_t frames = 0;
    for (auto _ : state) {
        world.Tick(1.0f / 60.0f);
        ++frames;
    }
    const std::size_t allocs = Allocations() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1);
    state.counters["ns_per_" + perUnit] = benchmark::Counter(
        units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace Bench
