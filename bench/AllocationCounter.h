#pragma once
// Replaces the global allocator with a counting one, so a benchmark can report heap allocations per frame.
// Include from exactly one .cpp of a benchmark executable.

// GCC cannot see that the replaced new and delete below are paired.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace Bench {
inline std::atomic<std::size_t> g_allocations{0};
inline std::size_t Allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace Bench

void* operator new(std::size_t size) {
    Bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
