#pragma once

#include <cstddef>

namespace Engine {

// Storage for routine coroutine frames. A routine started again and again (an effect's life cycle, a timed
// hint) would otherwise cost a heap allocation at every start: ended frames are kept, by size class and per
// thread, for the next routine of about the same size. Frames above the largest class go to the heap.
class RoutineFramePool {
  public:
    static void* Allocate(std::size_t size);
    static void Release(void* frame, std::size_t size) noexcept;
};

}  // namespace Engine
