#pragma once

#include <string>
#include <vector>

namespace App {

// Options shared by the game and the developer tools.
struct CommandLine {
    bool help = false;
    bool headless = false;
    // Play the game's sound on the audio output (drift only; off unless asked).
    bool audio = false;
    int frames = 0;
    std::string dataDir;
    // The desktop's stand-in ad network: "on", "fail" or "none".
    std::string ads = "on";
    // Debugging aids in play: a held Space key makes every press of the user a hit (debug builds only).
    bool cheats = false;
    std::vector<std::string> positional;
};

// Parses the common options; anything else is kept in `positional`. False (with a message) on a bad option.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);

// Applies --data-dir to the engine's paths and --cheats to the race.
void ApplyCommonOptions(const CommandLine& cmd);

}  // namespace App
