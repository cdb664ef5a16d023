#pragma once

#include <string>
#include <vector>

namespace App {

// Options shared by the game and the developer tools.
struct CommandLine {
    bool help = false;
    bool headless = false;
    // Play the game's sound also headless or while taking a screenshot (a window always plays it).
    bool audio = false;
    int frames = 0;
    std::string dataDir;
    // The window: its size in points (0 x 0: the default, 1280 x 720) and whether it fills the screen.
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;
    // A PNG file to write the last frame to.
    std::string screenshot;
    // The desktop's stand-in ad network: "on", "fail" or "none".
    std::string ads = "on";
    // Debugging aids in play: a held Space key makes every press of the user a hit (debug builds only).
    bool cheats = false;
    // A race to play (`drift --race`): its id, the user's car class (empty: the car the race is usually
    // driven with) and the level of every upgrade of that car.
    std::string race;
    std::string car;
    int upgrades = 0;
    // Debugging aid: the race's pause menu opens at this frame of the run (0: never).
    int pauseAt = 0;
    std::vector<std::string> positional;
};

// Parses the common options; anything else is kept in `positional`. False (with a message) on a bad option.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);

// Applies --data-dir to the engine's paths and --cheats to the race.
void ApplyCommonOptions(const CommandLine& cmd);

}  // namespace App
