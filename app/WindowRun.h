#pragma once

#include <string>

#include "app/CommandLine.h"
#include "engine/backends/WindowSettings.h"

namespace Engine {
class SdlAudioDevice;
class World;
}  // namespace Engine

namespace App {

// The window the command line asks for: the product name as its title, 1280 x 720 unless --window says
// otherwise, resizable, --fullscreen, vsync.
Engine::WindowSettings WindowSettingsFor(const CommandLine& cmd);

// Whether a display can be reached (false, with the reason, when it cannot).
bool DisplayPresent(std::string& why);

// Opens the sound output for the current world and says what it got; false (the run goes on silent) without
// a device.
bool OpenSound(Engine::SdlAudioDevice& audio, const char* program);

// Plays the world in a window until the player closes it, the game quits, or `frames` frames have run (0: no
// limit). Frames take the real time between them, paced to the display. With a screenshot file (--screenshot)
// the window is never shown, each frame is a sixtieth of a second (still paced in real time, so downloads see
// the time a player would) and the last one is written there. The window is closed when it returns (the
// world is headless again, so its shutdown runs as usual). The sound plays while the window is open (for a
// screenshot only with --audio). Returns the process's exit code; `program` names
// the executable in messages.
int RunInWindow(Engine::World& world, const CommandLine& cmd, int frames, const char* program);

}  // namespace App
