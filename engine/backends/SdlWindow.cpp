/*
 * Owns the SDL video subsystem, the window and its OpenGL context as one object. Open acquires
 * them in that order and the destructor releases them in reverse, skipping whatever was not
 * reached, so a failure halfway through Open cleans up by itself. The remaining methods query the
 * window or swap its buffers, and need the window Open made.
 */
#include "engine/backends/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace Engine {

namespace {

// SDL keeps only its latest error message, so this must run right after the failed call, before
// another SDL call can replace it.
std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

bool SdlWindow::DisplayAvailable(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SdlError("no display");
        return false;
    }
    // SDL counts subsystem starts, so this undoes only the probe's own start and leaves video
    // running if something else had started it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowSettings& settings, std::string& error) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SdlError("no display");
        return nullptr;
    }
    // Set only after the start succeeded, so the destructor's quit matches a real start.
    w->videoStarted_ = true;
    // The frame is drawn off-screen (multisampled there) and copied in: the window's own buffer needs
    // neither depth nor samples.
    SDL_GL_ResetAttributes();
    // These attributes must be set before the window is created, because SDL picks the window's
    // pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
    if (w->window_ == nullptr) {
        error = SdlError("the window cannot be made");
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_ == nullptr) {
        error = SdlError("no OpenGL 3.3 core context");
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    // epoxy reports the version as ten times the major plus the minor, so 3.3 is 33. It reads the
    // current context, which is why the context is made current first.
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL context is older than 3.3";
        return nullptr;
    }
    // Adaptive sync first, then plain vsync; a driver that has neither leaves the pacing to the loop.
    w->vsync_ = settings.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    // Reached when vsync is not wanted or both attempts failed: swaps are then asked not to wait.
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
    return w;
}

SdlWindow::~SdlWindow() {
    // The context goes before its window, and both before the video subsystem they depend on.
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

unsigned SdlWindow::id() const {
    return SDL_GetWindowID(window_);
}

void SdlWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::PointSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

float SdlWindow::Dpi() const {
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // Only the diagonal dpi is asked for; the null arguments skip the horizontal and vertical
    // ones.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) return 0;
    return dpi;
}

int SdlWindow::RefreshRate() const {
    SDL_DisplayMode mode{};
    // SDL gives a rate of 0 when the display does not state one, so that falls back to 60 just as
    // a failed query does.
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace Engine
