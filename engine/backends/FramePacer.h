#pragma once

#include <chrono>

namespace Engine {

// Keeps a window's frames to the display's rate when the swap itself does not wait for it, and measures the
// real time between frames.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    // `framesPerSecond` 0 or less: no waiting.
    void SetRate(int framesPerSecond);
    // Seconds since the previous call (0 at the first), after waiting out the rest of the frame when pacing.
    float NextFrame();
    // Forgets the last frame's time (after a pause, say), so the next frame measures from now.
    void Restart() { started_ = false; }

  private:
    Clock::duration interval_{};
    Clock::time_point last_{};
    Clock::time_point deadline_{};
    bool started_ = false;
};

}  // namespace Engine
