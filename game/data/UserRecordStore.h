#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/SettingsStore.h"
#include "game/data/User.h"

namespace Game::Documents {

// The player record's stored form: its compact JSON text, enciphered with the save-data cipher under the
// game's save pass phrase (setting "savePassPhrase" of the game's settings), in the settings store under
// "ud". Only the user manager and the developer tools use it. Neither the record nor the pass phrase is
// ever logged.
class UserRecordStore {
  public:
    static constexpr std::string_view kKey = "ud";
    static constexpr std::string_view kPassPhraseSetting = "savePassPhrase";
    // An unreadable record is kept under this prefix followed by the UTC time in ticks.
    static constexpr std::string_view kUnreadablePrefix = "ud.unreadable.";

    explicit UserRecordStore(Engine::SettingsStore& store = Engine::SettingsStore::Instance())
        : store_(store) {}

    // The record's JSON text: compact (the stored form) or indented by two spaces.
    static std::string ToJson(const User& user, bool indented = false);
    // The record of a JSON text, with its refill clock read on the local zone of the wall clock; none for
    // the text "null". Throws Engine::JsonError when the text is not a player record (an owned car that is
    // null included).
    static std::optional<User> FromJson(std::string_view text);

    // Enciphers and stores the record. False when that fails (an error is logged, without the record).
    bool Save(const User& user);

    enum class LoadOutcome {
        Absent,      // no "ud", or empty text
        Loaded,      // a record
        NoRecord,    // the stored JSON is null
        Unreadable,  // it does not decipher, is not JSON or does not fit the record
    };
    struct LoadResult {
        LoadOutcome Outcome = LoadOutcome::Absent;
        std::optional<User> Record;
        // For an unreadable record, the key it is now kept under (empty when even that failed).
        std::string KeptUnder;
    };
    // Reads the stored record. An unreadable one is first copied to a new key of kUnreadablePrefix, so that
    // the new record its caller then saves does not destroy it, and one error says so (without the text).
    LoadResult Load();

    // The stored record's deciphered JSON text; none when there is no record or it does not decipher (with
    // the reason in `error`). For the developer tools.
    std::optional<std::string> ReadPlainText(std::string& error);

  private:
    std::string KeepUnreadable(const std::string& stored);

    Engine::SettingsStore& store_;
};

}  // namespace Game::Documents
