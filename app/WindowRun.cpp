/*
 * Runs a world in a window and can save its last frame as a picture. WindowSettingsFor turns the
 * options into settings, RunInWindow opens the window with them, then the sound, and drives frames
 * until a limit, a closed window or a quit request ends the loop. A screenshot is written after
 * the loop, while the window still exists.
 */
#include "app/WindowRun.h"

#include <cstdio>
#include <memory>

#include "engine/backends/GameWindow.h"
#include "engine/backends/SdlAudioDevice.h"
#include "engine/backends/SdlWindow.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"

namespace App {

Engine::WindowSettings WindowSettingsFor(const CommandLine& cmd) {
    Engine::WindowSettings s;
    s.title = std::string(Engine::Application::productName());
    // Without --window both sides are 0, and the default size in WindowSettings stays.
    if (cmd.windowWidth > 0 && cmd.windowHeight > 0) {
        s.width = cmd.windowWidth;
        s.height = cmd.windowHeight;
    }
    s.fullscreen = cmd.fullscreen;
    // A screenshot's window is never shown, and the clock paces its frames (a hidden window's swap may not).
    s.hidden = !cmd.screenshot.empty();
    s.vsync = cmd.screenshot.empty();
    return s;
}

bool DisplayPresent(std::string& why) {
    return Engine::SdlWindow::DisplayAvailable(why);
}

bool OpenSound(Engine::SdlAudioDevice& audio, const char* program) {
    if (audio.Open()) {
        std::printf("%s: audio: %s, %d Hz stereo\n", program, audio.driverName().c_str(),
                    Engine::SdlAudioDevice::kSampleRate);
        return true;
    }
    std::printf("%s: audio: no output device, silent\n", program);
    return false;
}

int RunInWindow(Engine::World& world, const CommandLine& cmd, int frames, const char* program) {
    std::string error;
    std::unique_ptr<Engine::GameWindow> window =
        Engine::GameWindow::Open(world, WindowSettingsFor(cmd), error);
    if (!window) {
        std::fprintf(stderr, "%s: the window cannot open: %s\n", program, error.c_str());
        return 1;
    }
    const bool screenshot = !cmd.screenshot.empty();
    // The sound starts with the window and stops before it closes, while the world is still current.
    Engine::SdlAudioDevice audio;
    if (!screenshot || cmd.audio) OpenSound(audio, program);
    for (int i = 0; frames == 0 || i < frames; ++i) {
        // A screenshot run steps by a fixed 1/60 s, so 120 frames are 2 s of frame time however
        // long the drawing takes. The negative value asks for the real time instead.
        if (!window->RunFrame(screenshot ? 1.0f / 60.0f : -1.0f)) break;
        if (i == 0) {
            // The frame's buffers, and so its multisampling, exist from the first frame on.
            std::printf("%s: window %dx%d pixels, %d-sample multisampling, %s\n", program,
                        Engine::Screen::width(), Engine::Screen::height(), window->renderer().samples(),
                        window->window().vsync() ? "vsync" : "paced by the clock");
            // Piped output is buffered, and the window may stay open for long; flushing shows the
            // line at once.
            std::fflush(stdout);
        }
        // Checked after the frame, so the frame in which the game quits is still completed and can
        // be the one saved.
        if (Engine::Application::quitRequested()) break;
    }
    audio.Close();
    if (screenshot) {
        // A failed write changes the exit code to 1 even though the run itself went well.
        if (!window->WriteScreenshot(cmd.screenshot, error)) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            return 1;
        }
        std::printf("%s: wrote %s (%dx%d, frame %llu)\n", program, cmd.screenshot.c_str(),
                    Engine::Screen::width(), Engine::Screen::height(),
                    static_cast<unsigned long long>(Engine::Time::frameCount()));
    }
    return 0;
}

}  // namespace App
