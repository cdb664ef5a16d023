#pragma once

#include <memory>
#include <string>

#include "engine/backends/WindowSettings.h"

struct SDL_Window;

namespace Engine {

// The game's window (SDL2) with its OpenGL 3.3 core context, made current on the calling thread.
class SdlWindow {
  public:
    // Null, with SDL's reason, when there is no display or no OpenGL 3.3 context to be had.
    static std::unique_ptr<SdlWindow> Open(const WindowSettings& settings, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Whether SDL can reach a display at all (false, with the reason, when it cannot).
    static bool DisplayAvailable(std::string& why);

    SDL_Window* handle() const { return window_; }
    unsigned id() const;
    // Pixels of the drawable, and points of the window (they differ on dense displays).
    void DrawableSize(int& width, int& height) const;
    void PointSize(int& width, int& height) const;
    // Dots per inch of the window's display, 0 when unknown.
    float Dpi() const;
    // The display's refresh rate, 60 when it does not say.
    int RefreshRate() const;
    // True when swaps wait for the display's refresh.
    bool vsync() const { return vsync_; }
    void Swap();

  private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool videoStarted_ = false;
};

}  // namespace Engine
