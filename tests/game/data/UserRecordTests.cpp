// The player record: its exact stored text, its reading rules across time zones, and its storage under "ud"
// with unreadable records kept aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Clock.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/SettingsStore.h"
#include "framework/core/Utils/StringEncryption.h"
#include "game/data/DocumentManager.h"
#include "game/data/User.h"
#include "game/data/UserRecordStore.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Game::Documents {
namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using TessaroPlatform::Utils::StringEncryption;

// Uses EXPECT rather than ASSERT because ASSERT needs a function that returns void. A bad owner id
// is therefore reported, but the car is still returned.
std::shared_ptr<CarInstance> Car(const char* classId, const char* owner, OrderedTable<int> levels) {
    auto car = std::make_shared<CarInstance>();
    car->CarClassId = classId;
    EXPECT_TRUE(Engine::Guid::TryParse(owner, car->OwnerGUID));
    car->UpgradesLevels = std::move(levels);
    return car;
}

// Serves as both the player's id and the owner of each car.
constexpr const char* kPlayer = "0f8fad5b-d9cb-469f-a165-70867728950e";

// The record behind kSampleText; the two must change together. Many fields differ from an empty
// record's values, so a field lost in writing or reading shows up when records are compared.
User Sample() {
    User u;
    EXPECT_TRUE(Engine::Guid::TryParse(kPlayer, u.UserGuid));
    u.Name = "Ana";
    u.Fuel = 7;
    u.Coins = 1234;
    u.Settings.Music = false;
    u.CurrentTutorial = User::TutorialStep::NONE;
    u.CarModel = "CAR_B";
    // Insertion order, not key order, is the saved order.
    u.BoughtCars.Set("CAR_B", Car("CAR_B", kPlayer, {{"ENGINE", 2}, {"BRAKES", 0}}));
    u.BoughtCars.Set("CAR_A", Car("CAR_A", kPlayer, {{"NITRO", 1}}));
    // Deliberately out of order, so sorting the steps on save or load would be caught.
    u.TournamentsCompletedSteps = {4, 1};
    // The fraction counts 100-nanosecond ticks, so 1234567 is written as .1234567, and the offset
    // of 120 minutes is written as +02:00.
    u.LastRefillDate = DateTime(2019, 5, 1, 10, 20, 30, 1234567, DateTimeKind::Local, 120);
    u.PendingMessageTournamentCompleted = true;
    u.RaceCounter = 9;
    return u;
}

// The adjacent literals join into one line without spaces or line breaks. Key order is part of the
// expected text, and the tutorial step NONE is stored as the number 4, not by name.
const std::string kSampleText =
    R"({"UserGuid":"0f8fad5b-d9cb-469f-a165-70867728950e","Name":"Ana","Fuel":7,"Coins":1234,)"
    R"("Settings":{"Music":false,"Sound":true,"Notifications":true},"CurrentTutorial":4,"CarModel":"CAR_B",)"
    R"("BoughtCars":{"CAR_B":{"CarClassId":"CAR_B","OwnerGUID":"0f8fad5b-d9cb-469f-a165-70867728950e",)"
    R"("UpgradesLevels":{"ENGINE":2,"BRAKES":0}},"CAR_A":{"CarClassId":"CAR_A",)"
    R"("OwnerGUID":"0f8fad5b-d9cb-469f-a165-70867728950e","UpgradesLevels":{"NITRO":1}}},)"
    R"("TournamentsCompletedSteps":[4,1],"LastRefillDate":"2019-05-01T10:20:30.1234567+02:00",)"
    R"("PendingMessageTournamentCompleted":true,"PendingMessageGameCompleted":false,"RaceCounter":9})";

// A wall clock on +02:00 unless a test moves it.
class UserRecordTest : public ::testing::Test {
  protected:
    UserRecordTest() : clock_(DateTime(2019, 5, 2, 8, 0, 0, 0, DateTimeKind::Local, 120)), wall_(clock_) {}
    // The store is closed here because the destructor body runs before the members are destroyed,
    // while the temporary directories still exist.
    ~UserRecordTest() override { Engine::SettingsStore::Instance().Close(); }

    Engine::Testing::ScopedDataDirs dirs_;
    Engine::FixedWallClock clock_;
    Engine::ScopedWallClock wall_;
};

// Checks both directions, since a matching write and read error would cancel out in a round trip
// alone.
TEST_F(UserRecordTest, StoredTextIsTheExactCompactJson) {
    EXPECT_EQ(UserRecordStore::ToJson(Sample()), kSampleText);
    const auto back = UserRecordStore::FromJson(kSampleText);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, Sample());

    // Fractions are written without trailing zeros, and not at all on whole seconds; null stays null.
    User u;
    // Half a second is 5000000 ticks and must be written as .5, without the six zeros that follow.
    u.LastRefillDate = DateTime(2019, 5, 1, 10, 20, 30, 5000000, DateTimeKind::Local, 120);
    EXPECT_NE(UserRecordStore::ToJson(u).find(R"("Name":null,)"), std::string::npos);
    EXPECT_NE(UserRecordStore::ToJson(u).find(R"("2019-05-01T10:20:30.5+02:00")"), std::string::npos);
    u.LastRefillDate = DateTime(2019, 5, 1, 10, 20, 30, 0, DateTimeKind::Local, 120);
    EXPECT_NE(UserRecordStore::ToJson(u).find(R"("2019-05-01T10:20:30+02:00")"), std::string::npos);
}

// The sample's 10:20:30 at +02:00 is 08:20:30 UTC, which a clock at -05:00 shows as 03:20:30.
// Saving the record again writes the new offset, so the stored text changes although the instant
// does not.
TEST_F(UserRecordTest, ReadingTakesTheRefillClockToTheLocalZone) {
    const DateTime written = Sample().LastRefillDate;

    // Read on a clock five hours behind UTC: the same instant, shown on that zone.
    clock_.SetOffsetMinutes(-300);
    auto back = UserRecordStore::FromJson(kSampleText);
    ASSERT_TRUE(back.has_value());
    // Equality compares instants and ignores the offset, which is why the text is checked
    // separately.
    EXPECT_EQ(back->LastRefillDate, written);
    EXPECT_EQ(back->LastRefillDate.ToIso8601(), "2019-05-01T03:20:30.1234567-05:00");
    EXPECT_NE(UserRecordStore::ToJson(*back).find(R"("LastRefillDate":"2019-05-01T03:20:30.1234567-05:00")"),
              std::string::npos);

    // A zone with daylight saving reads the instant with the offset in force then, not now: a summer date
    // read in winter keeps +02:00.
    clock_.Set(DateTime(2019, 12, 1, 12, 0, 0, 0, DateTimeKind::Utc));
    // The offset is 120 minutes from 31 March 01:00 UTC up to, but not including, 27 October 01:00
    // UTC, and 60 otherwise. The clock stands in December, but the stored date in May must get
    // 120.
    clock_.SetZone([](const DateTime& at) {
        return at >= DateTime(2019, 3, 31, 1, 0, 0, 0, DateTimeKind::Utc) &&
                       at < DateTime(2019, 10, 27, 1, 0, 0, 0, DateTimeKind::Utc)
                   ? 120
                   : 60;
    });
    back = UserRecordStore::FromJson(kSampleText);
    ASSERT_TRUE(back.has_value());
    // IdenticalTo is stricter than equality: the same instant shown at +01:00 would pass EXPECT_EQ
    // but fail here.
    EXPECT_TRUE(back->LastRefillDate.IdenticalTo(written));
}

TEST_F(UserRecordTest, MissingKeysKeepTheEmptyRecordsValues) {
    const auto empty = UserRecordStore::FromJson("{}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->UserGuid.IsEmpty());
    EXPECT_FALSE(empty->Name.has_value());
    EXPECT_EQ(empty->Fuel, 0);
    EXPECT_EQ(empty->Settings, User::UserSettings());  // all on
    EXPECT_TRUE(empty->Settings.Music && empty->Settings.Sound && empty->Settings.Notifications);
    EXPECT_TRUE(empty->BoughtCars.empty());
    EXPECT_EQ(empty->LastRefillDate.UtcTicks(), 0);  // the earliest date

    // A null for the settings or a collection reads like a missing key and keeps the default, and
    // an unknown key is skipped whatever its value.
    const auto nulls = UserRecordStore::FromJson(
        R"({"Settings":null,"BoughtCars":null,"TournamentsCompletedSteps":null,"Name":null,"Extra":[1]})");
    ASSERT_TRUE(nulls.has_value());
    EXPECT_EQ(nulls->Settings, User::UserSettings());
    EXPECT_TRUE(nulls->BoughtCars.empty());
    EXPECT_TRUE(nulls->TournamentsCompletedSteps.empty());

    // A bare null is valid input that means no record, so it gives an empty result instead of an
    // exception.
    EXPECT_FALSE(UserRecordStore::FromJson("null").has_value());
}

// The cases cover a wrong top-level type, wrong field types, malformed ids and dates, and broken
// or empty JSON. Tutorial step 5 is one past NONE, which is 4. Null is accepted for the whole car
// table but not for a single car in it.
TEST_F(UserRecordTest, TextsThatAreNotAPlayerRecordAreRefused) {
    for (const char* text : {"[]", "12", R"({"Fuel":"many"})", R"({"CurrentTutorial":5})",
                             R"({"UserGuid":"not-a-guid"})", R"({"BoughtCars":{"CAR_A":null}})",
                             R"({"LastRefillDate":"yesterday"})", R"({"Fuel":1.5})", "{", ""})
        EXPECT_THROW(UserRecordStore::FromJson(text), Engine::JsonError) << text;
}

TEST_F(UserRecordTest, DefaultRecordTakesTheStartValuesOfTheTuningRecord) {
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    Managers::DocumentManager::Create();
    // Must be bound by reference: the start values set below have to reach the shared tuning
    // record that GetNewDefaultUser reads.
    GlobalParameters& p = Managers::DocumentManager::GlobalParameters();
    p.StartUserName = "Rookie";
    p.StartFuel = 6;
    p.StartCoins = 321;
    p.StartCarModel = "CAR_C";

    // Two records are made to show that each gets an id of its own.
    const User a = User::GetNewDefaultUser();
    const User b = User::GetNewDefaultUser();
    EXPECT_FALSE(a.UserGuid.IsEmpty());
    EXPECT_NE(a.UserGuid, b.UserGuid);
    EXPECT_EQ(a.Name, std::optional<std::string>("Rookie"));
    EXPECT_EQ(a.Fuel, 6);
    EXPECT_EQ(a.Coins, 321);
    EXPECT_EQ(a.CarModel, "CAR_C");
    EXPECT_EQ(a.Settings, User::UserSettings());
    EXPECT_EQ(a.CurrentTutorial, User::TutorialStep::INGAME1);
    // The fixed clock does not advance between the calls, so the refill date can be compared
    // exactly, offset included.
    EXPECT_TRUE(a.LastRefillDate.IdenticalTo(clock_.NowLocal()));
    EXPECT_TRUE(a.BoughtCars.empty());  // not even the start car
    EXPECT_TRUE(a.TournamentsCompletedSteps.empty());
    EXPECT_FALSE(a.PendingMessageTournamentCompleted || a.PendingMessageGameCompleted);
    EXPECT_EQ(a.RaceCounter, 0);
}

// --- storage
// ------------------------------------------------------------------------------------------------

TEST_F(UserRecordTest, SavedRecordIsTheCipherTextOfItsJsonAndLoadsEqual) {
    UserRecordStore store;
    ASSERT_TRUE(store.Save(Sample()));
    const std::string stored = Engine::SettingsStore::Instance().GetString("ud");
    // Deciphering the stored value directly, not through the store, pins the stored format: the
    // cipher text of the compact JSON under the configured pass phrase.
    EXPECT_EQ(StringEncryption::Decrypt(stored, Engine::GameConfig::Get("savePassPhrase")), kSampleText);

    const UserRecordStore::LoadResult loaded = store.Load();
    EXPECT_EQ(loaded.Outcome, UserRecordStore::LoadOutcome::Loaded);
    ASSERT_TRUE(loaded.Record.has_value());
    EXPECT_EQ(*loaded.Record, Sample());

    std::string error;
    EXPECT_EQ(store.ReadPlainText(error), std::optional<std::string>(kSampleText));
}

// With no "ud" entry the outcome is Absent, while an entry that deciphers to null is NoRecord.
// Neither yields a record, so a caller has to look at the outcome to tell them apart.
TEST_F(UserRecordTest, AbsentAndNullRecordsAreToldApart) {
    UserRecordStore store;
    EXPECT_EQ(store.Load().Outcome, UserRecordStore::LoadOutcome::Absent);
    Engine::SettingsStore::Instance().SetString(
        "ud", StringEncryption::Encrypt("null", Engine::GameConfig::Get("savePassPhrase")));
    const auto loaded = store.Load();
    EXPECT_EQ(loaded.Outcome, UserRecordStore::LoadOutcome::NoRecord);
    EXPECT_FALSE(loaded.Record.has_value());
}

TEST_F(UserRecordTest, UnreadableRecordsAreKeptAsideWithOneErrorThatQuotesNothing) {
    Engine::Log::SetEcho(false);
    const std::string phrase = Engine::GameConfig::Get("savePassPhrase");
    // Each text fails for a different reason: not cipher text, a field of the wrong type,
    // deciphered text that is not JSON, and a good record enciphered under another phrase. The
    // word "secret" is planted in two of them so that the log check below can detect quoted
    // contents.
    const std::vector<std::string> unreadable = {
        "not the cipher's output",
        StringEncryption::Encrypt(R"({"Coins":"secret-coins"})", phrase),  // deciphers, does not fit
        StringEncryption::Encrypt("secret-text, not JSON", phrase),
        StringEncryption::Encrypt(kSampleText, "ffffffffffffffffffffffffffffffff"),
    };
    Engine::SettingsStore& settings = Engine::SettingsStore::Instance();
    UserRecordStore store;
    std::vector<std::string> keys;
    for (const std::string& text : unreadable) {
        settings.SetString("ud", text);
        // A fresh capture on each pass makes the count of one error apply to this load alone.
        Engine::LogCapture log;
        const auto loaded = store.Load();
        EXPECT_EQ(loaded.Outcome, UserRecordStore::LoadOutcome::Unreadable);
        EXPECT_FALSE(loaded.Record.has_value());
        // The clock stands still, so every incident is at the same tick: each still gets its own key.
        if (keys.empty()) {
            EXPECT_EQ(loaded.KeptUnder, "ud.unreadable." + std::to_string(clock_.UtcTicks()));
        }
        EXPECT_EQ(loaded.KeptUnder.rfind("ud.unreadable.", 0), 0u);
        // The kept copy is the stored text unchanged, so nothing is lost when a record cannot be
        // read.
        EXPECT_EQ(settings.GetString(loaded.KeptUnder), text);
        keys.push_back(loaded.KeptUnder);
        EXPECT_EQ(log.Count(Engine::LogType::Error), 1u);
        EXPECT_EQ(log.CountContaining(Engine::LogType::Error, loaded.KeptUnder), 1u);
        EXPECT_FALSE(log.Contains("secret"));
        EXPECT_FALSE(log.Contains(phrase));
    }
    // std::unique drops only adjacent duplicates, so the keys are sorted first. Getting end() back
    // means no key was used twice, and so no kept record overwrote another.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());
    Engine::Log::SetEcho(true);
}

}  // namespace
}  // namespace Game::Documents
