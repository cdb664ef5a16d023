#include "engine/core/RoutineFramePool.h"

#include <array>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define DRIFT_POISON_FRAME(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define DRIFT_UNPOISON_FRAME(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define DRIFT_POISON_FRAME(p, n) ((void)(p), (void)(n))
#define DRIFT_UNPOISON_FRAME(p, n) ((void)(p), (void)(n))
#endif

namespace Engine {

namespace {

constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClassCount = 16;  // frames up to 1 KiB
// Kept frames per class: enough for the routines a scene runs at once, a bound on what an idle pool holds.
constexpr std::size_t kKeptPerClass = 64;

// The frames kept on this thread; they go back to the heap when the thread ends.
class FrameLists {
  public:
    FrameLists() = default;
    FrameLists(const FrameLists&) = delete;
    FrameLists& operator=(const FrameLists&) = delete;
    ~FrameLists() {
        for (std::size_t c = 0; c < kClassCount; ++c) {
            for (void* frame : lists_[c]) {
                DRIFT_UNPOISON_FRAME(frame, (c + 1) * kClassBytes);
                ::operator delete(frame);
            }
        }
    }
    std::vector<void*>& For(std::size_t sizeClass) { return lists_[sizeClass]; }

  private:
    std::array<std::vector<void*>, kClassCount> lists_;
};

FrameLists& Lists() {
    thread_local FrameLists lists;
    return lists;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes - 1;
}

}  // namespace

void* RoutineFramePool::Allocate(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (size == 0 || sizeClass >= kClassCount) return ::operator new(size);
    std::vector<void*>& list = Lists().For(sizeClass);
    if (list.empty()) return ::operator new((sizeClass + 1) * kClassBytes);
    void* frame = list.back();
    list.pop_back();
    DRIFT_UNPOISON_FRAME(frame, (sizeClass + 1) * kClassBytes);
    return frame;
}

void RoutineFramePool::Release(void* frame, std::size_t size) noexcept {
    if (frame == nullptr) return;
    const std::size_t sizeClass = ClassOf(size);
    if (size == 0 || sizeClass >= kClassCount) {
        ::operator delete(frame);
        return;
    }
    std::vector<void*>& list = Lists().For(sizeClass);
    if (list.size() >= kKeptPerClass) {
        ::operator delete(frame);
        return;
    }
    if (list.capacity() == 0) list.reserve(kKeptPerClass);
    // A frame used after its routine ended is then reported as the use after free it is.
    DRIFT_POISON_FRAME(frame, (sizeClass + 1) * kClassBytes);
    list.push_back(frame);
}

}  // namespace Engine
