#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Input.h"
#include "engine/math/Vector.h"

union SDL_Event;

namespace Engine {

class SdlWindow;

// Turns the window's SDL events into the engine's: the left mouse button and touch fingers become the event
// system's pointers (press, move, release; the wheel scrolls), keys go to Input, the window's size is the
// screen's, and focus and minimising reach the application's focus and pause notifications.
//
// Pointer positions are screen pixels with the origin at the bottom left, taken at the centre of the pixel
// under the pointer: window point (x, y) from the top left becomes ((x + 0.5) * sx, (h - y - 0.5) * sy) for a
// window h points tall whose drawable holds sx by sy pixels per point. A touch's finger gets the lowest
// pointer id (0 and up) not held by another finger.
class SdlInputRouter {
  public:
    // What an event means for the window's loop.
    enum class Outcome { None, Close };

    explicit SdlInputRouter(const SdlWindow& window);
    Outcome Route(const SDL_Event& event);

    // Reads the window's size into Screen (at start and after every resize).
    void UpdateScreen() const;
    bool minimized() const { return minimized_; }

    // The engine's key for an SDL key code, None for a key the engine does not know.
    static KeyCode KeyFor(std::int32_t sdlKey);
    // Screen pixels of a window point.
    Vector2 ScreenPoint(float x, float y) const;

  private:
    int FingerPointer(std::int64_t finger, bool press);
    void ReleaseFinger(std::int64_t finger);

    const SdlWindow& window_;
    bool minimized_ = false;
    std::vector<std::int64_t> fingers_;  // index = pointer id; 0 marks a free slot
    std::vector<bool> fingerDown_;
};

}  // namespace Engine
