#pragma once

#include <string>

namespace Engine {

// How the game's window opens.
struct WindowSettings {
    std::string title = "Drift";
    // Window size in screen points (the drawable may hold more pixels on a dense display).
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // the desktop's own resolution, no border
    bool resizable = true;
    bool hidden = false;  // never shown (tests, screenshots); frames are drawn all the same
    bool vsync = true;    // swaps wait for the display's refresh, when the driver allows it
    // Frames are paced to the display's refresh rate by sleeping when the swap does not wait for it.
    bool paceFrames = true;
    int samples = 4;  // multisampling of the 3D world and the UI, capped by the driver (0: none)
};

}  // namespace Engine
