/*
 * Turns the program's arguments into a CommandLine and hands two of its settings on to the engine
 * and the race. ParseCommandLine walks the arguments once, writes straight into `out` and stops at
 * the first bad option, so fields set before a failure keep their new values. Once a positional
 * word has been seen, the game's own options are passed through to the subcommand, while the
 * shared ones are still taken wherever they stand. ApplyCommonOptions is a separate later step, so
 * parsing alone changes no global state.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

#include "engine/platform/Paths.h"
#include "game/race/RaceManager.h"

namespace App {

namespace {

// "WxH" with both sides whole numbers from 1 to 16384.
bool ParseSize(std::string_view text, int& width, int& height) {
    // The first x splits the text: "1280x720" gives 1280 and 720. In "1x2x3" the right side is
    // "2x3", where the number stops short of the end and is refused.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // from_chars skips no blanks and takes no plus sign, and the end check refuses trailing
    // characters. Too large a number comes back as an error code.
    auto side = [](std::string_view part, int& into) {
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), into);
        return ec == std::errc() && ptr == part.data() + part.size() && into >= 1 && into <= 16384;
    };
    return side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}

// A whole number of at least `least`, and nothing else.
bool ParseCount(const std::string& text, int least, int& into) {
    // A minus sign does parse, so "-5" gets as far as the comparison with `least` and fails there.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), into);
    return ec == std::errc() && ptr == text.data() + text.size() && into >= least;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Steps the loop's own index, so the value is not read again as an option. It is taken as
        // it stands, even when it begins with dashes.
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
            // GameStart dereferences the mode looked up from this name without a test, so other
            // names have to stop here.
            if (out.ads != "on" && out.ads != "fail" && out.ads != "none") {
                error = "--ads takes on, fail or none";
                return false;
            }
        } else if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (arg == "--window") {
            std::string text;
            if (!value(text)) return false;
            if (!ParseSize(text, out.windowWidth, out.windowHeight)) {
                error = "--window needs a size such as 1280x720";
                return false;
            }
        } else if (arg == "--frames") {
            std::string text;
            if (!value(text)) return false;
            if (!ParseCount(text, 1, out.frames)) {
                error = "--frames needs a positive whole number";
                return false;
            }
        } else if (out.positional.empty() && (arg == "--race" || arg == "--car")) {
            // The game's own options; after a subcommand of the tools they are the subcommand's.
            std::string& into = arg == "--race" ? out.race : out.car;
            if (!value(into)) return false;
            if (into.empty()) {
                error = std::string(arg) + " needs a non-empty id";
                return false;
            }
        } else if (out.positional.empty() && (arg == "--upgrades" || arg == "--pause-at")) {
            std::string text;
            if (!value(text)) return false;
            const bool upgrades = arg == "--upgrades";
            // Upgrade level 0 is a real level, but frame 0 means "never" for the pause, so the two
            // minimums differ.
            if (!ParseCount(text, upgrades ? 0 : 1, upgrades ? out.upgrades : out.pauseAt)) {
                error = upgrades ? "--upgrades needs a whole number from 0"
                                 : "--pause-at needs a positive whole number";
                return false;
            }
        } else if (arg.size() > 2 && arg.substr(0, 2) == "--" && out.positional.empty()) {
            // Reached only before the first positional word. After `art car`, an unknown
            // `--thumbnail` is kept for the subcommand instead.
            error = "unknown option " + std::string(arg);
            return false;
        } else {
            out.positional.emplace_back(arg);
        }
    }
    return true;
}

void ApplyCommonOptions(const CommandLine& cmd) {
    // An empty directory means the option was not given, and the engine's own choice stays.
    if (!cmd.dataDir.empty()) Engine::Paths::SetDataDirOverride(cmd.dataDir);
    Game::RaceManager::SetCheatsEnabled(cmd.cheats);
}

}  // namespace App
