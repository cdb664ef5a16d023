#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

#include "engine/platform/Paths.h"
#include "game/race/RaceManager.h"

namespace App {

bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--audio") {
            out.audio = true;
        } else if (arg == "--cheats") {
            out.cheats = true;
        } else if (arg == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--ads") {
            if (!value(out.ads)) return false;
            if (out.ads != "on" && out.ads != "fail" && out.ads != "none") {
                error = "--ads takes on, fail or none";
                return false;
            }
        } else if (arg == "--frames") {
            std::string text;
            if (!value(text)) return false;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out.frames);
            if (ec != std::errc() || ptr != text.data() + text.size() || out.frames <= 0) {
                error = "--frames needs a positive whole number";
                return false;
            }
        } else if (arg.size() > 2 && arg.substr(0, 2) == "--" && out.positional.empty()) {
            error = "unknown option " + std::string(arg);
            return false;
        } else {
            out.positional.emplace_back(arg);
        }
    }
    return true;
}

void ApplyCommonOptions(const CommandLine& cmd) {
    if (!cmd.dataDir.empty()) Engine::Paths::SetDataDirOverride(cmd.dataDir);
    Game::RaceManager::SetCheatsEnabled(cmd.cheats);
}

}  // namespace App
