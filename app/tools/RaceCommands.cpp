// drift-tools: races run headless.
#include "app/tools/ToolCommand.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "content/race/RaceRunner.h"
#include "engine/core/NumberParsing.h"
#include "engine/platform/Paths.h"

namespace App::Tools {
namespace {

// A whole number within min..max from the text; nothing otherwise.
std::optional<long long> WholeNumber(const std::string& text, long long min, long long max) {
    // The parse must use up the whole text, so "", "12x" and " 5" give nothing. A number too large
    // for long long sets ec and is refused too, before the range counts.
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// "TOKEN,DRIFT" with an optional "%" after each, both within 0..100.
bool ParseSkill(std::string text, float& token, float& drift) {
    // Works on its own copy of the text, dropping each percent sign wherever it stands: "80%,65%"
    // becomes "80,65", which splits into 80 and 65.
    std::erase(text, '%');
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    float first = 0.0f;
    float second = 0.0f;
    if (!Engine::TryParseFloat(std::string_view(text).substr(0, comma), first) ||
        !Engine::TryParseFloat(std::string_view(text).substr(comma + 1), second))
        return false;
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well.
    if (!(first >= 0.0f && first <= 100.0f) || !(second >= 0.0f && second <= 100.0f)) return false;
    // The outputs are assigned only after both numbers pass, so a false return leaves the caller's
    // values as they were.
    token = first;
    drift = second;
    return true;
}

// An empty data directory for the run, removed at the end: a race's result depends on its arguments alone.
class OwnDataDir {
  public:
    // mkdtemp makes the folder and overwrites the X's of the pattern in place, so each run gets a
    // unique name. On failure path_ stays empty, which Made() reports and the destructor takes as
    // nothing to undo.
    OwnDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "drift-race-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        path_ = pattern;
        // From here until the destructor the process-wide data directory is this folder, not the
        // player's own.
        Engine::Paths::SetDataDirOverride(path_);
    }
    ~OwnDataDir() {
        if (path_.empty()) return;
        // The override is lifted before the folder goes, so the data directory never points at a
        // removed path. The error_code overload of remove_all reports a failed removal through ec
        // instead of throwing out of the destructor.
        Engine::Paths::SetDataDirOverride({});
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder and lift the override a second time.
    OwnDataDir(const OwnDataDir&) = delete;
    OwnDataDir& operator=(const OwnDataDir&) = delete;
    bool Made() const { return !path_.empty(); }

  private:
    std::filesystem::path path_;
};

// Parses every option before it makes the data folder, so a malformed call leaves nothing behind.
// Returns 2 for such a call, 1 when the folder or the race fails, and 0 once the result is
// printed.
int RaceRun(const std::vector<std::string>& args) {
    Game::Content::RaceRunOptions options;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            json = true;
            continue;
        }
        // Option names are checked before their values, so an unknown last word is reported as
        // unexpected, not as lacking a value. A new option that takes a value must be added here
        // as well as to the chain below.
        if (arg != "--race" && arg != "--car" && arg != "--upgrades" && arg != "--seed" &&
            arg != "--user-skill" && arg != "--difficulty")
            return UsageError("unexpected argument " + arg);
        if (i + 1 >= args.size()) return UsageError(arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--race") {
            options.RaceId = value;
        } else if (arg == "--car") {
            options.CarClassId = value;
        } else if (arg == "--upgrades") {
            // The upper limit of 1000 keeps the later cast to int lossless.
            const auto n = WholeNumber(value, 0, 1000);
            if (!n) return UsageError("--upgrades needs a whole number from 0");
            options.Upgrades = static_cast<int>(*n);
        } else if (arg == "--seed") {
            // The limit is the largest 32-bit unsigned value, so the cast below cannot wrap: -1 is
            // refused here instead of turning into 4294967295.
            const auto n = WholeNumber(value, 0, 4294967295LL);
            if (!n) return UsageError("--seed needs a whole number from 0 to 4294967295");
            options.Seed = static_cast<std::uint32_t>(*n);
        } else if (arg == "--difficulty") {
            const auto n = WholeNumber(value, 0, 2);
            if (!n) return UsageError("--difficulty takes 0, 1 or 2");
            options.Difficulty = static_cast<int>(*n);
        } else if (!ParseSkill(value, options.UserTokenPercent, options.UserDriftPercent)) {
            // The condition above has already stored both percentages in the options when it
            // succeeds, so only the failure needs a branch.
            return UsageError("--user-skill takes TOKEN%,DRIFT%, each from 0 to 100");
        }
    }
    if (options.RaceId.empty()) return UsageError("race run needs --race RACE_ID");

    // Must stand before the session: locals are destroyed in reverse order, so the session is gone
    // before the folder is removed and the override lifted.
    const OwnDataDir dataDir;
    if (!dataDir.Made()) {
        std::fprintf(stderr, "drift-tools: no temporary data directory\n");
        return 1;
    }
    Game::Content::RaceSession session;
    std::string error;
    const std::optional<Game::Content::RaceRunResult> result = session.Run(options, error);
    if (!result) {
        std::fprintf(stderr, "drift-tools: %s\n", error.c_str());
        return 1;
    }
    const std::string text = json ? result->ToJson() : result->ToText();
    // Written by length and exactly as the result formats it; no newline is added here.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace

void AddRaceCommands(std::vector<ToolCommand>& out) {
    out.push_back(
        {"race", "run",
         "race run --race RACE_ID [--car CLASS_ID] [--upgrades N] [--seed S] [--user-skill TOKEN%,DRIFT%]\n"
         "         [--difficulty D] [--json]\n"
         "    run one race headless, as fast as the machine allows, and print the user's result: the user's\n"
         "    car is driven through the touch panel by a player of the given skill (default 100%,100%), the\n"
         "    opponent by its AI; the car is the starter car by default (the tutorial car in the first\n"
         "    tutorial), every upgrade at level N (default 0), seed 1, difficulty 0 (regular races). It "
         "runs\n"
         "    on an empty data directory of its own, so the same arguments give the same result\n",
         &RaceRun});
}

}  // namespace App::Tools
