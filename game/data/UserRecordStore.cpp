/*
 * Moves the player record between memory and one entry of the settings store. Saving turns the
 * record into JSON, enciphers it and stores the text; loading takes the same steps backwards, with
 * FromJson also checking the cars and converting the refill clock. Because every save writes to
 * the same key, Load copies an unreadable text aside before it returns, while that text is still
 * there to copy.
 */
#include "game/data/UserRecordStore.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/GameConfig.h"
#include "framework/core/Utils/JSON.h"
#include "framework/core/Utils/StringEncryption.h"

namespace Game::Documents {
namespace {

using TessaroPlatform::Utils::StringEncryption;

// The phrase is read from the settings at each use rather than kept in the store object. A missing
// setting is logged by its name alone.
std::string PassPhrase() {
    std::string phrase = Engine::GameConfig::Get(UserRecordStore::kPassPhraseSetting);
    if (phrase.empty()) {
        Engine::Log::Error("Player record: the game's settings set no \"" +
                           std::string(UserRecordStore::kPassPhraseSetting) + "\"");
    }
    return phrase;
}

}  // namespace

std::string UserRecordStore::ToJson(const User& user, bool indented) {
    return TessaroPlatform::Utils::JSON::Serialize(user, false, indented);
}

std::optional<User> UserRecordStore::FromJson(std::string_view text) {
    auto user = TessaroPlatform::Utils::JSON::Deserialize<std::optional<User>>(text);
    if (!user) return std::nullopt;
    for (const auto& [classId, car] : user->BoughtCars) {
        // The table holds pointers, so a JSON null can get this far and has to be rejected before
        // other code dereferences it. Keys are prepended from the inside out, so the error's path
        // runs from BoughtCars to the class id.
        if (!car) {
            Engine::JsonError error("expected an owned car, got null");
            error.PrependKey(classId);
            error.PrependKey("BoughtCars");
            throw error;
        }
    }
    user->LastRefillDate = Engine::WallClock::Current().ToLocal(user->LastRefillDate);
    return user;
}

bool UserRecordStore::Save(const User& user) {
    try {
        // Serializing and enciphering both finish before SetString is called, so an exception from
        // either leaves the previously stored record untouched.
        if (store_.SetString(kKey, StringEncryption::Encrypt(ToJson(user), PassPhrase()))) return true;
        Engine::Log::Error("Player record: the settings store did not take the record");
    } catch (const std::exception& e) {
        // Cipher and serializer messages never quote the record.
        Engine::Log::Error(std::string("Player record: not saved: ") + e.what());
    }
    return false;
}

UserRecordStore::LoadResult UserRecordStore::Load() {
    LoadResult result;
    const std::string stored = store_.GetString(kKey);
    if (stored.empty()) return result;

    const char* problem = nullptr;
    // Just the two error types caught below count as an unreadable record; another exception
    // passes to the caller and no copy is made.
    try {
        result.Record = FromJson(StringEncryption::Decrypt(stored, PassPhrase()));
        result.Outcome = result.Record ? LoadOutcome::Loaded : LoadOutcome::NoRecord;
        return result;
    } catch (const StringEncryption::DecryptError&) {
        problem = "cannot be deciphered";
    } catch (const Engine::JsonError&) {
        problem = "is not a player record";  // the error's text may quote the record, so it is not logged
    }
    result.Outcome = LoadOutcome::Unreadable;
    result.KeptUnder = KeepUnreadable(stored);
    Engine::Log::Error(std::string("Player record: the stored record ") + problem +
                       (result.KeptUnder.empty() ? "; it could not be kept aside"
                                                 : "; it is kept under \"" + result.KeptUnder + "\"") +
                       " and a new record is started");
    return result;
}

std::string UserRecordStore::KeepUnreadable(const std::string& stored) {
    // One key per incident: a later one never overwrites an earlier one, even at the same tick.
    std::int64_t ticks = Engine::WallClock::Current().UtcTicks();
    std::string key;
    do {
        // The number rises with each try: if the key ending in 100 is taken, 101 is tried next.
        key = std::string(kUnreadablePrefix) + std::to_string(ticks++);
    } while (store_.HasKey(key));
    return store_.SetString(key, stored) ? key : std::string();
}

std::optional<std::string> UserRecordStore::ReadPlainText(std::string& error) {
    const std::string stored = store_.GetString(kKey);
    if (stored.empty()) {
        error = "no player record is stored";
        return std::nullopt;
    }
    try {
        // The text is not parsed, so a record that Load rejects for its JSON can still be read
        // here.
        return StringEncryption::Decrypt(stored, PassPhrase());
    } catch (const StringEncryption::DecryptError& e) {
        error = e.what();
    }
    return std::nullopt;
}

}  // namespace Game::Documents
