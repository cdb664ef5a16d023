// Developer tools: one executable, one subcommand per tool (app/tools holds them, one group a file).
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/tools/ToolCommand.h"

int main(int argc, char** argv) {
    App::CommandLine cmd;
    std::string error;
    if (!App::ParseCommandLine(argc, argv, cmd, error)) {
        std::fprintf(stderr, "drift-tools: %s\n%s", error.c_str(), App::Tools::UsageText().c_str());
        return 2;
    }
    if (cmd.help || cmd.positional.empty()) {
        std::fputs(App::Tools::UsageText().c_str(), cmd.help ? stdout : stderr);
        return cmd.help ? 0 : 2;
    }
    App::ApplyCommonOptions(cmd);

    const std::vector<std::string>& p = cmd.positional;
    const std::string sub = p.size() > 1 ? p[1] : std::string();
    App::Tools::SetCommonOptions(cmd);
    for (const App::Tools::ToolCommand& command : App::Tools::AllCommands()) {
        // A command without a name is its group's one word ("screenshot FILE").
        if (command.group == p[0] && command.name.empty()) return command.run({p.begin() + 1, p.end()});
        if (command.group == p[0] && command.name == sub) return command.run({p.begin() + 2, p.end()});
    }
    return App::Tools::UsageError("unknown command " + p[0] + (sub.empty() ? "" : " " + sub));
}
