// The player record's load from the settings store: the stored text through Base64, the decipherment and its
// padding check, the JSON reader and the record mapper, and the fallbacks of an unreadable record. Bit 0 of
// the first byte chooses what the rest is: the stored text as it stands, or a JSON text that this target
// seals with the game's cipher (a fixed salt and IV, the fixed pass phrase of the fuzz settings) so that
// the JSON behind a valid envelope is reached. Bit 1 chooses the local zone, west or east of UTC, that the
// refill clock is read on.

#include <stdlib.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Json.h"
#include "engine/platform/SettingsStore.h"
#include "framework/core/Utils/StringEncryption.h"
#include "fuzz/support/Environment.h"
#include "fuzz/support/Input.h"
#include "fuzz/support/Require.h"
#include "fuzz/support/Target.h"
#include "game/data/User.h"
#include "game/data/UserRecordStore.h"

namespace {

using Game::Documents::User;
using Game::Documents::UserRecordStore;
using Outcome = UserRecordStore::LoadOutcome;
using TessaroPlatform::Utils::StringEncryption;

constexpr std::array<std::uint8_t, StringEncryption::kBytes> Pattern(std::uint8_t seed) {
    std::array<std::uint8_t, StringEncryption::kBytes> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + 37 * i);
    return bytes;
}

constexpr auto kSalt = Pattern(0x5A);
constexpr auto kIv = Pattern(0xC3);

// Zones with daylight saving and the widest offsets on each side, where the calendar's ends are nearest.
void UseZone(bool east) {
    static int current = -1;
    if (current == static_cast<int>(east)) return;
    current = static_cast<int>(east);
    ::setenv("TZ", east ? "Pacific/Kiritimati" : "America/Los_Angeles", 1);
    ::tzset();
}

// What the record store must make of a sealed JSON text: the mapper's verdict on it.
struct Expected {
    Outcome Result = Outcome::Unreadable;
    std::optional<User> Record;
};

Expected Judge(std::string_view json) {
    Expected expected;
    try {
        expected.Record = UserRecordStore::FromJson(json);
        expected.Result = expected.Record ? Outcome::Loaded : Outcome::NoRecord;
    } catch (const Engine::JsonError&) {
        expected.Result = Outcome::Unreadable;
    }
    return expected;
}

}  // namespace

DRIFT_FUZZ_TARGET(PlayerRecord) {
    Fuzz::Environment::Prepare();
    const Fuzz::Input input = Fuzz::Input::Split(data, size);
    const bool sealed = (input.Selector & 1u) != 0;
    UseZone((input.Selector & 2u) != 0);

    const std::string stored =
        sealed ? StringEncryption::EncryptWith(input.Payload, Fuzz::Environment::kPassPhrase, kSalt, kIv)
               : std::string(input.Payload);
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    Fuzz::Require(store.SetString(UserRecordStore::kKey, stored), "the settings store takes any text");

    UserRecordStore records;
    const UserRecordStore::LoadResult result = records.Load();
    switch (result.Outcome) {
        case Outcome::Absent:
            Fuzz::Require(stored.empty() && !result.Record, "only an empty text is no record at all");
            break;
        case Outcome::Loaded:
            Fuzz::Require(result.Record.has_value(), "a loaded record is there");
            break;
        case Outcome::NoRecord:
            Fuzz::Require(!result.Record, "a null record is no record");
            break;
        case Outcome::Unreadable:
            // The caller saves a new record over it next: the old text must be safe elsewhere first.
            Fuzz::Require(
                !result.Record && !result.KeptUnder.empty() && store.GetString(result.KeptUnder) == stored,
                "an unreadable record is kept aside whole");
            store.DeleteKey(result.KeptUnder);
            break;
    }

    if (sealed) {
        const Expected expected = Judge(input.Payload);
        Fuzz::Require(result.Outcome == expected.Result, "a sealed record loads as its JSON text reads");
        Fuzz::Require(!expected.Record || *result.Record == *expected.Record,
                      "a sealed record loads as the record its JSON text holds");
    }

    if (result.Outcome == Outcome::Loaded) {
        // The record the game goes on with is saved on its first change and must load again unchanged.
        Fuzz::Require(records.Save(*result.Record), "a loaded record can be saved");
        const UserRecordStore::LoadResult again = records.Load();
        Fuzz::Require(again.Outcome == Outcome::Loaded && *again.Record == *result.Record,
                      "a saved record loads unchanged");
    }
    return 0;
}
