#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace App::Tools {

// One subcommand of drift-tools: "<group> <name> ARGS...". `run` gets the arguments after the two words and
// returns the exit status.
struct ToolCommand {
    std::string_view group;
    std::string_view name;
    std::string_view usage;  // its lines in --help: the synopsis, then what it does
    int (*run)(const std::vector<std::string>& args);
};

// Writes "drift-tools: <problem>" and the usage to stderr; the status of a malformed call (2).
int UsageError(std::string_view problem);
// Writes the file through a temporary file and a rename, making its folder first.
bool WriteOut(const std::filesystem::path& path, std::string_view bytes);

// The commands of each group, in the order --help lists them.
void AddSheetCommands(std::vector<ToolCommand>& out);
void AddAudioCommands(std::vector<ToolCommand>& out);
void AddArtCommands(std::vector<ToolCommand>& out);
void AddGatewayCommands(std::vector<ToolCommand>& out);
void AddRecordCommands(std::vector<ToolCommand>& out);
void AddRaceCommands(std::vector<ToolCommand>& out);

// Every command, and the full usage text built from them.
const std::vector<ToolCommand>& AllCommands();
std::string UsageText();

}  // namespace App::Tools
