/*
 * Opens a window, hands its GL backend to the world's render system and runs frames on it. A frame
 * passes through event routing, pacing, one world tick and a blit to the window, in that order.
 * The render system owns the backend while the window keeps a plain pointer to it, so teardown
 * must take the backend out of the world before the window is destroyed.
 */
#include "engine/backends/GameWindow.h"

#include <SDL.h>

#include <string_view>

#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

GameWindow::GameWindow(World& world, std::unique_ptr<SdlWindow> window)
    : world_(world), window_(std::move(window)), router_(*window_) {}

std::unique_ptr<GameWindow> GameWindow::Open(World& world, const WindowSettings& settings,
                                             std::string& error) {
    std::unique_ptr<SdlWindow> sdl = SdlWindow::Open(settings, error);
    if (!sdl) return nullptr;
    // From here a failed return destroys the window too; renderer_ is still null then, so the
    // destructor leaves the world's backend alone.
    std::unique_ptr<GameWindow> game(new GameWindow(world, std::move(sdl)));
    game->router_.UpdateScreen();
    GlRenderBackend::Settings gl;
    gl.samples = settings.samples;
    std::unique_ptr<GlRenderBackend> backend = GlRenderBackend::Create(world, gl, error);
    if (!backend) return nullptr;
    game->renderer_ = backend.get();
    // The render system renders every frame from now on, cameras or not, so the UI is drawn too.
    world.Service<RenderSystem>().SetBackend(std::move(backend));
    if (!game->window_->vsync() && settings.paceFrames) game->pacer_.SetRate(game->window_->RefreshRate());
    return game;
}

GameWindow::~GameWindow() {
    // The GL backend goes while its context still exists.
    if (renderer_ != nullptr && World::Current() == &world_) {
        RenderSystem* system = world_.FindService<RenderSystem>();
        // The pointer comparison leaves a backend installed later by someone else in place. This
        // runs in the destructor body because window_ is destroyed after it.
        if (system != nullptr && &system->backend() == renderer_) system->SetBackend(nullptr);
    }
}

bool GameWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (router_.Route(e) == SdlInputRouter::Outcome::Close) closeRequested_ = true;
    }
    return !closeRequested_;
}

bool GameWindow::RunFrame(float seconds) {
    if (!PumpEvents()) return false;
    if (router_.minimized()) {
        // Sleep until the window system has something to say (a peek would leave SDL's poll marker behind).
        SDL_Event e;
        // The wait takes the event off the queue, so it must be routed here or it would be lost.
        if (SDL_WaitEventTimeout(&e, 100) != 0 && router_.Route(e) == SdlInputRouter::Outcome::Close)
            closeRequested_ = true;
        // Makes the next NextFrame return 0, so the time spent minimised is not ticked into the
        // world as one huge step.
        pacer_.Restart();
        return !closeRequested_;
    }
    // Called even when the caller gives `seconds`, since it also does the pacing.
    const float elapsed = pacer_.NextFrame();
    world_.Tick(seconds >= 0 ? seconds : elapsed);
    Present();
    return !closeRequested_;
}

void GameWindow::Present() {
    int w = 0;
    int h = 0;
    window_->DrawableSize(w, h);
    renderer_->PresentTo(w, h);
    window_->Swap();
}

RgbaImage GameWindow::ReadFrame() const {
    return renderer_->ReadFrame();
}

bool GameWindow::WriteScreenshot(const std::filesystem::path& path, std::string& error) const {
    const std::vector<std::uint8_t> png = EncodeToPNG(ReadFrame());
    if (png.empty()) {
        error = "no frame has been drawn";
        return false;
    }
    std::error_code ec;
    // The error code overload does not throw; a directory that could not be made shows up as a
    // failed write below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    if (!WriteFileAtomic(path, bytes)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace Engine
