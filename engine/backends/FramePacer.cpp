#include "engine/backends/FramePacer.h"

#include <thread>

namespace Engine {

void FramePacer::SetRate(int framesPerSecond) {
    interval_ = framesPerSecond > 0 ? std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(1.0 / framesPerSecond))
                                    : Clock::duration{};
}

float FramePacer::NextFrame() {
    if (!started_) {
        started_ = true;
        last_ = Clock::now();
        deadline_ = last_ + interval_;
        return 0.0f;
    }
    if (interval_ > Clock::duration{}) {
        std::this_thread::sleep_until(deadline_);
        // A frame that ran late starts the schedule again from now rather than rushing to catch up.
        const Clock::time_point now = Clock::now();
        deadline_ = now - deadline_ > interval_ ? now + interval_ : deadline_ + interval_;
    }
    const Clock::time_point now = Clock::now();
    const float elapsed = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return elapsed;
}

}  // namespace Engine
