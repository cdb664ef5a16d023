#pragma once

#include <string_view>

#include "engine/core/Event.h"

namespace Engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

// The running application: identity, focus and pause notifications, quit request.
// Main thread only, except quitRequested/Quit, which any thread may use.
class Application {
  public:
    static std::string_view version();
    static std::string_view productName();

    // Raised by the window backend (and by tests) when the application gains or loses focus, and when it goes
    // to the background (true) or comes back (false). A raise that does not change the state is still
    // delivered, as the platform would deliver it.
    static Event<bool> focusChanged;
    static Event<bool> pauseChanged;
    static void RaiseFocus(bool hasFocus);
    static void RaisePause(bool paused);
    static bool isFocused();
    static bool isPaused();

    // Accepted and kept; loading does not use it.
    static ThreadPriority backgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(ThreadPriority priority);

    // Asks the main loop to stop after the current frame.
    static void Quit();
    static bool quitRequested();

    // Back to the start-up state (tests): focused, not paused, no quit request, default priority, and the
    // screen's defaults. Handlers of the two events are kept.
    static void ResetForTests();
};

// The screen in pixels. Headless, 1920 x 1080 landscape-left at 160 dpi; the window backend sets the real
// values.
class Screen {
  public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);
    static float dpi();  // 0 when unknown
    static void SetDpi(float dpi);
};

// Memory is managed deterministically; a forced collection has nothing to do.
struct GC {
    static void Collect() {}
};

}  // namespace Engine
