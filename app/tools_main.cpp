// Developer tools: one executable, one subcommand per tool.
#include <cstdio>
#include <string>

#include "app/CommandLine.h"

namespace {
constexpr const char* kUsage =
    "usage: drift-tools [--data-dir DIR] <command> [args]\n"
    "  --help            show this help\n"
    "  --data-dir DIR    data directory (default: $DRIFT_DATA_DIR, else the XDG directories)\n"
    "commands: none yet\n";
}  // namespace

int main(int argc, char** argv) {
    App::CommandLine cmd;
    std::string error;
    if (!App::ParseCommandLine(argc, argv, cmd, error)) {
        std::fprintf(stderr, "drift-tools: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (cmd.help || cmd.positional.empty()) {
        std::fputs(kUsage, cmd.help ? stdout : stderr);
        return cmd.help ? 0 : 2;
    }
    App::ApplyCommonOptions(cmd);
    std::fprintf(stderr, "drift-tools: unknown command %s\n%s", cmd.positional[0].c_str(), kUsage);
    return 2;
}
