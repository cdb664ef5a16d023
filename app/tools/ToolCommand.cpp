/*
 * Builds the command table that drift-tools dispatches from, along with the help text and the
 * helpers its commands share. The table is filled once, on first use, by the Add functions, and
 * the help text is derived from it, so a registered command shows up in both. UsageError prints
 * that text after the problem and supplies the exit status that commands return for a malformed
 * call.
 */
#include "app/tools/ToolCommand.h"

#include <cstdio>
#include <system_error>

#include "engine/platform/Paths.h"

namespace App::Tools {

int UsageError(std::string_view problem) {
    // A string_view need not end in a zero byte, so its length is passed along for %.*s.
    std::fprintf(stderr, "drift-tools: %.*s\n%s", static_cast<int>(problem.size()), problem.data(),
                 UsageText().c_str());
    return 2;
}

bool WriteOut(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    // A bare file name has no parent and skips this step. An error in ec is not examined; the
    // result comes from the write alone.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    return Engine::WriteFileAtomic(path, bytes);
}

const std::vector<ToolCommand>& AllCommands() {
    // Built on the first call and kept until exit, so the returned reference stays valid. The
    // order of the calls is the order in --help.
    static const std::vector<ToolCommand> commands = [] {
        std::vector<ToolCommand> all;
        AddSheetCommands(all);
        AddAudioCommands(all);
        AddArtCommands(all);
        AddGatewayCommands(all);
        AddRecordCommands(all);
        AddRaceCommands(all);
        return all;
    }();
    return commands;
}

std::string UsageText() {
    std::string text =
        "usage: drift-tools [--data-dir DIR] <command> [args]\n"
        "  --help            show this help\n"
        "  --data-dir DIR    data directory (default: $DRIFT_DATA_DIR, else the XDG directories)\n"
        "commands:\n";
    for (const ToolCommand& command : AllCommands()) {
        // Each usage is a synopsis line and its description, indented under the command list.
        std::string_view usage = command.usage;
        while (!usage.empty()) {
            const std::size_t end = usage.find('\n');
            text += "  ";
            text += usage.substr(0, end);
            text += '\n';
            // A last line without a newline ends here; otherwise end + 1 would wrap to 0 and the
            // loop would repeat that line forever.
            if (end == std::string_view::npos) break;
            usage.remove_prefix(end + 1);
        }
    }
    return text;
}

}  // namespace App::Tools
