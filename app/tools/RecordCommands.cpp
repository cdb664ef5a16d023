// drift-tools: the player record.
#include "app/tools/ToolCommand.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "game/data/DocumentManager.h"
#include "game/data/User.h"
#include "game/data/UserRecordStore.h"

namespace App::Tools {
namespace {

// Reads the stored record through UserRecordStore and reformats it without changing it. Returns 2
// for stray arguments and 1 when the record cannot be read or parsed.
int RecordShow(const std::vector<std::string>& args) {
    if (!args.empty()) return UsageError("record show takes no arguments");
    Game::Documents::UserRecordStore store;
    std::string error;
    const std::optional<std::string> text = store.ReadPlainText(error);
    if (!text) {
        std::fprintf(stderr, "drift-tools: %s\n", error.c_str());
        return 1;
    }
    try {
        // Parsing and formatting finish before anything is written, so a record that is not JSON
        // leaves stdout empty and only the message goes to stderr.
        const std::string indented = Engine::Json::Dump(Engine::Json::Parse(*text), true);
        std::fwrite(indented.data(), 1, indented.size(), stdout);
        std::fputc('\n', stdout);
    } catch (const Engine::JsonError& e) {
        std::fprintf(stderr, "drift-tools: the record deciphers but is not JSON: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Builds the new record completely before saving it, and the save is the only step here that
// touches the store, without asking for confirmation.
int RecordReset(const std::vector<std::string>& args) {
    if (!args.empty()) return UsageError("record reset takes no arguments");
    // The start values come from the tuning sheet, loaded as the game loads it.
    Engine::World world;
    // Has to run after the World exists and before GetNewDefaultUser, which draws its start values
    // from the loaded documents.
    Game::Managers::DocumentManager::Create();
    const Game::Documents::User user = Game::Documents::User::GetNewDefaultUser();
    if (!Game::Documents::UserRecordStore().Save(user)) {
        std::fprintf(stderr, "drift-tools: the new record could not be stored\n");
        return 1;
    }
    // Reached only after a successful save, so a printed identifier means the record was stored.
    std::printf("new player record %s\n", user.UserGuid.ToString().c_str());
    return 0;
}

}  // namespace

void AddRecordCommands(std::vector<ToolCommand>& out) {
    out.push_back(
        {"record", "show",
         "record show\n    print the player record of the data directory, deciphered, as indented JSON\n",
         &RecordShow});
    // The usage text says that nothing is asked because this command overwrites the player's
    // progress at once.
    out.push_back(
        {"record", "reset",
         "record reset\n"
         "    replace the player record of the data directory with a new default record (the start\n"
         "    values of the tuning sheet as the game would load it); asks nothing\n",
         &RecordReset});
}

}  // namespace App::Tools
