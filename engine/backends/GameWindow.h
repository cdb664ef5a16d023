#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/FramePacer.h"
#include "engine/backends/GlRenderBackend.h"
#include "engine/backends/SdlInputRouter.h"
#include "engine/backends/SdlWindow.h"
#include "engine/backends/WindowSettings.h"
#include "engine/render/RgbaImage.h"

namespace Engine {

class World;

// A world played in a window: the window and its OpenGL context, the GL backend installed as the world's
// renderer, and the window's events routed into the engine. Each frame routes the events, ticks the world
// once and shows what it drew. Close the window before its world ends: closing gives the world its
// headless backend back, so the world's own shutdown runs as it would headless.
class GameWindow {
  public:
    // Null, with the reason, when no window, context, shader table or font can be had.
    static std::unique_ptr<GameWindow> Open(World& world, const WindowSettings& settings, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Routes every queued window event; false once the window has been asked to close.
    bool PumpEvents();
    // One frame: events, one World::Tick (of `seconds`, or of the real time since the last frame when
    // negative), then the frame shown, paced to the display. A minimised window waits for events without
    // ticking, as an app in the background does. False once the window has been asked to close.
    bool RunFrame(float seconds = -1.0f);

    // The last frame as drawn.
    RgbaImage ReadFrame() const;
    // The last frame as a PNG file (written whole or not at all).
    bool WriteScreenshot(const std::filesystem::path& path, std::string& error) const;

    bool closeRequested() const { return closeRequested_; }
    GlRenderBackend& renderer() { return *renderer_; }
    SdlWindow& window() { return *window_; }
    SdlInputRouter& input() { return router_; }

  private:
    GameWindow(World& world, std::unique_ptr<SdlWindow> window);
    void Present();

    World& world_;
    std::unique_ptr<SdlWindow> window_;
    GlRenderBackend* renderer_ = nullptr;  // owned by the world's render system
    SdlInputRouter router_;
    FramePacer pacer_;
    bool closeRequested_ = false;
};

}  // namespace Engine
