/*
 * Checks which copy of a data sheet DocumentManager loads, the cached one or the built-in one, and
 * what its tables hold afterwards. A test first writes cached sheets through a short-lived
 * spreadsheet component, then calls DocumentManager::Create, then reads the outcome from
 * SheetLoads, the lists, the look-ups and the static GlobalParameters. The cache has to be written
 * before Create, because the sheets are loaded by the time it returns. The fixture gives each of
 * its tests an empty data directory and a world of its own, so no cached sheet passes from one
 * test to the next.
 */
#include "game/data/DocumentManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/Paths.h"
#include "game/data/CarInstance.h"
#include "game/data/GlobalConstants.h"
#include "game/data/GoogleSpreadsheet.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

using Engine::JsonValue;
using Game::Managers::DocumentManager;
using Source = DocumentManager::SheetSource;

// Built-in content this file relies on (content/data/sheets/src): data version 1, 2000 start coins, the
// classes CAR_A, CAR_B, CAR_C and three tournaments of 4, 4 and 5 races.
constexpr int kBuiltInStartCoins = 2000;
// Indexed by tournament, so it serves both as the expected count and as the expected number of
// races in each. A change to the built-in sheets has to be repeated here.
const std::vector<std::size_t> kBuiltInTournamentSizes = {4, 4, 5};

// Base of the plain tests and of both parameterised suites below. The static helpers build and
// read sheets, and the two members set up the surroundings the manager needs.
class DocumentManagerTest : public ::testing::Test {
  protected:
    // Runs before the members below are destroyed, so the configuration is reloaded while the
    // test's own data directories are still in place.
    void TearDown() override { Engine::GameConfig::Reload(); }

    // Writes a cached copy of a sheet as the gateway component would.
    static void WriteCache(std::string_view sheet, const JsonValue& rows) {
        // The temporary object bears the manager's object name, as the one in ReadCache does, so
        // the component is set up as it would be on the manager's own object.
        Engine::GameObject* writer = Engine::GameObject::Create(std::string(DocumentManager::kObjectName));
        writer->AddComponent<Tessaro::GoogleSpreadsheet>()->SaveTempData(sheet, rows);
        // Removed at once, so that no second object of this name is left when the test goes on to
        // create the manager.
        Engine::World::Current()->DestroyImmediate(writer);
    }
    // Gives an empty optional when the sheet has no cached copy. The rows are held by value, so
    // they outlive the component that returned them.
    static std::optional<JsonValue> ReadCache(std::string_view sheet) {
        Engine::GameObject* reader = Engine::GameObject::Create(std::string(DocumentManager::kObjectName));
        auto rows = reader->AddComponent<Tessaro::GoogleSpreadsheet>()->GetTempData(sheet);
        Engine::World::Current()->DestroyImmediate(reader);
        return rows;
    }
    // The inner braces make a key and value pair, the next ones a row, and the outer ones the list
    // of rows. Version("1") is thus a sheet of one row whose Value column holds the text 1.
    static JsonValue Version(const char* value) { return JsonValue::array({{{"Value", value}}}); }
    // Names StartCoins only, with the number written as text. A manager that loads this sheet
    // leaves the other tuning fields at their defaults.
    static JsonValue Tuning(int startCoins) {
        return JsonValue::array({{{"Name", "StartCoins"}, {"Value", std::to_string(startCoins)}}});
    }
    // Searches the load records by sheet name and returns the source of the first match. A sheet
    // with no record marks the test as failed and yields Failed, so the caller can carry on with
    // its comparison; a fatal assertion can't be used in a function that returns a value.
    static Source SourceOf(const DocumentManager& dm, std::string_view sheet) {
        for (const auto& load : dm.SheetLoads()) {
            if (load.Sheet == sheet) return load.Source;
        }
        ADD_FAILURE() << "not loaded: " << sheet;
        return Source::Failed;
    }

    // Declared before the world, so it is built first and destroyed last: the world comes and goes
    // while the directories exist.
    Engine::Testing::ScopedDataDirs dirs;  // empty data directory: no cache, no config override
    // The helpers reach this world through World::Current(), so it has to exist before the first
    // WriteCache.
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
};

// --- the Version decision -------------------------------------------------------------------------------

struct VersionCase {
    const char* name;
    // Empty means that no Version sheet is cached at all, which differs from a cached sheet with
    // no rows.
    std::optional<JsonValue> cachedVersion;
    bool usesCache;
};

// Joins the fixture to the case parameter, so each case starts from an empty cache.
class VersionDecision : public DocumentManagerTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionDecision, CachedCopiesAreUsedOnlyForTheBuiltInVersionNumber) {
    const VersionCase& c = GetParam();
    if (c.cachedVersion) WriteCache("Version", *c.cachedVersion);
    // Cached in every case, so StartCoins reveals the copy that was read: 777 comes from the cache
    // and 2000 from the built-in sheet.
    WriteCache("GlobalParameters", Tuning(777));

    DocumentManager* dm = DocumentManager::Create();

    EXPECT_EQ(dm->UsedCache(), c.usesCache);
    EXPECT_EQ(DocumentManager::GlobalParameters().StartCoins, c.usesCache ? 777 : kBuiltInStartCoins);
    EXPECT_EQ(SourceOf(*dm, "GlobalParameters"), c.usesCache ? Source::Cache : Source::BuiltIn);
    // Sheets without a cached copy come from their built-in copy either way.
    EXPECT_EQ(SourceOf(*dm, "Races"), Source::BuiltIn);
    EXPECT_EQ(dm->TournamentsList().size(), kBuiltInTournamentSizes.size());
}

// The texts 1 and 01 and the number 1 all read as version 1, which equals the built-in version.
// Version 2 is a valid number but no match. The last three cases do have a cached Version sheet,
// yet no number can be read from it, and they end like NoCache: the 777 stays unread.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionDecision,
    ::testing::Values(VersionCase{"Equal", JsonValue::array({{{"Value", "1"}}}), true},
                      VersionCase{"LeadingZero", JsonValue::array({{{"Value", "01"}}}), true},
                      VersionCase{"NumberCell", JsonValue::array({{{"Value", 1}}}), true},
                      VersionCase{"Different", JsonValue::array({{{"Value", "2"}}}), false},
                      VersionCase{"NoCache", std::nullopt, false},
                      VersionCase{"NoValueColumn", JsonValue::array({{{"Version", "1"}}}), false},
                      VersionCase{"NotANumber", JsonValue::array({{{"Value", "one"}}}), false},
                      VersionCase{"NoRows", JsonValue::array(), false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(DocumentManagerVersion, NumberIsReadFromTheFirstRowOnly) {
    // The second row is ignored, so the answer is 3 and not 4.
    EXPECT_EQ(DocumentManager::VersionNumber(JsonValue::array({{{"Value", "3"}}, {{"Value", "4"}}})), 3);
    // A negative number is still a number; it is up to the comparison with the built-in version to
    // turn it down.
    EXPECT_EQ(DocumentManager::VersionNumber(JsonValue::array({{{"Value", "-2"}}})), -2);
    // A fraction gives no version instead of being cut to 3, whether the cell holds text or, as in
    // the next check, a number.
    EXPECT_EQ(DocumentManager::VersionNumber(JsonValue::array({{{"Value", "3.5"}}})), std::nullopt);
    EXPECT_EQ(DocumentManager::VersionNumber(JsonValue::array({{{"Value", 3.5}}})), std::nullopt);
    EXPECT_EQ(DocumentManager::VersionNumber(JsonValue::array({{{"Value", ""}}})), std::nullopt);
    // Here the row is bare text with no columns, and in the next check the sheet is a single
    // object instead of a list of rows. Both give no version and raise no error.
    EXPECT_EQ(DocumentManager::VersionNumber(JsonValue::array({"3"})), std::nullopt);
    EXPECT_EQ(DocumentManager::VersionNumber(JsonValue::object({{"Value", "3"}})), std::nullopt);
    // An absent sheet can be passed straight in, so the caller need not test for it first.
    EXPECT_EQ(DocumentManager::VersionNumber(std::nullopt), std::nullopt);
}

// --- a broken cached sheet falls back to its built-in copy, with nothing left over ----------------------

struct BrokenCase {
    const char* name;
    // Used twice: as the name the broken copy is cached under and as the sheet whose source is
    // checked afterwards.
    const char* sheet;
    JsonValue rows;
};

class BrokenCachedSheet : public DocumentManagerTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenCachedSheet, FallsBackToTheBuiltInCopyWithoutDuplicates) {
    const BrokenCase& c = GetParam();
    // The version must match, or the broken sheet would not be read at all and the built-in source
    // would prove nothing.
    WriteCache("Version", Version("1"));
    WriteCache(c.sheet, c.rows);

    // Has to be in place before Create, since the warning is logged while the sheets load.
    Engine::LogCapture log;
    DocumentManager* dm = DocumentManager::Create();

    // UsedCache reports the decision made from the Version sheet. It stays true even though this
    // one sheet fell back.
    EXPECT_TRUE(dm->UsedCache());
    EXPECT_EQ(SourceOf(*dm, c.sheet), Source::BuiltIn);
    EXPECT_GE(log.CountContaining(Engine::LogType::Warning, "is unusable"), 1u);

    // The whole built-in content, exactly once.
    ASSERT_EQ(dm->TournamentsList().size(), kBuiltInTournamentSizes.size());
    for (std::size_t t = 0; t < kBuiltInTournamentSizes.size(); ++t)
        EXPECT_EQ(dm->TournamentsList()[t]->RacesList.size(), kBuiltInTournamentSizes[t])
            << "tournament " << t;
    // Stops the test here if the count is wrong, because the following checks index into the list.
    ASSERT_EQ(dm->CarClassesList().size(), 3u);
    EXPECT_EQ(dm->CarClassesList()[0]->ClassId, "CAR_A");
    // CAR_FAKE and R_FAKE occur in the broken copies but not in the built-in content, so finding
    // either would mean that a row read before the bad one was kept.
    EXPECT_EQ(dm->GetCarClass("CAR_FAKE"), nullptr);
    EXPECT_EQ(dm->GetRace("R_FAKE"), nullptr);
    for (const auto& carClass : dm->CarClassesList())
        EXPECT_EQ(carClass->Upgrades.size(), 6u) << carClass->ClassId;
    // The broken CAR_A case puts one good BRAKES row before the bad one. Had that row stayed,
    // there would be six levels, not five.
    EXPECT_EQ(dm->CarClassesList()[0]->Upgrades.Find("BRAKES")->Levels.size(), 5u);
    // The broken tuning cases set StartCoins to 5 before the bad row. Reading 2000 here shows that
    // the half-filled record was dropped, which FillFromSheet does not do by itself: it keeps the
    // rows before a failure.
    EXPECT_EQ(DocumentManager::GlobalParameters().StartCoins, kBuiltInStartCoins);
    EXPECT_EQ(DocumentManager::GlobalParameters().MaxFuel, 10);
}

// A complete and valid row. The cases below change one thing in it, so that change is the reason
// the sheet is refused.
const JsonValue kGoodRace = {{"RaceId", "R_FAKE"}, {"Scene", "SCR_Circuit01"}, {"Circuit", "Circuit01"},
                             {"Pattern", "--"},    {"MinProgress", 0},         {"MaxProgress", 5}};
// Works on a copy, so kGoodRace stays intact for the other cases. An existing column is
// overwritten and a new key would be added.
JsonValue RaceWith(const char* key, JsonValue value) {
    JsonValue race = kGoodRace;
    race[key] = std::move(value);
    return race;
}
// The tournament id is a position counted from zero in the tournaments list. The two success
// percentage columns are left out, as a row is accepted without them.
JsonValue TournamentRaceRow(int tournamentId, const char* raceId) {
    return {{"TournamentId", tournamentId},
            {"RaceId", raceId},
            {"Reward", 10},
            {"FuelCost", 1},
            {"UpgradesLimitHard", 0},
            {"UpgradesLimitMedium", 0},
            {"UpgradesLimitEasy", 0},
            {"EnemyOffsetImpossible", 0},
            {"EnemyOffsetHard", 0},
            {"EnemyOffsetMedium", 0},
            {"EnemyOffsetEasy", 0},
            {"ClassId", "CAR_A"},
            {"DisplayName", "Rival"}};
}
// The price is a JSON value so that a case can pass text such as "cheap". Each row adds 5 to
// Brake, which lets a test work out how many rows were summed.
JsonValue UpgradeRow(const char* upgrade, JsonValue price) {
    return {{"Upgrade", upgrade}, {"Price", std::move(price)}, {"Brake", 5}};
}

// One unusable row rejects its whole sheet; it is not just skipped. TournamentPastTheLast asks for
// tournament 3 while the ids run from 0 to 2. Ids and scene names with a slash, an ampersand or a
// space are refused, as are repeated ids and absent required columns. A tuning text field refuses
// 123 because that reads as a number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCachedSheet,
    ::testing::Values(
        // Valid rows first, so a loader that does not start over would leave them behind.
        BrokenCase{"TournamentPastTheLast", "TournamentRaces",
                   JsonValue::array({TournamentRaceRow(0, "T1_R1"), TournamentRaceRow(1, "T2_R1"),
                                     TournamentRaceRow(3, "T1_R2")})},
        BrokenCase{"TournamentRaceOfNoRace", "TournamentRaces",
                   JsonValue::array({TournamentRaceRow(0, "T1_R1"), TournamentRaceRow(0, "NO_SUCH_RACE")})},
        BrokenCase{"TournamentRaceMissingColumn", "TournamentRaces",
                   JsonValue::array({TournamentRaceRow(0, "T1_R1"),
                                     [] {
                                         // Built from a complete row, so the erased Reward column
                                         // is all that is wrong with it.
                                         JsonValue row = TournamentRaceRow(0, "T1_R2");
                                         row.erase("Reward");
                                         return row;
                                     }()})},
        BrokenCase{"TournamentRaceFractionalReward", "TournamentRaces", JsonValue::array({[] {
                       JsonValue row = TournamentRaceRow(0, "T1_R1");
                       // A fraction in a whole-number column is an error and is not rounded.
                       // Numeric text such as "25" is accepted there, as a later test shows.
                       row["Reward"] = 2.5;
                       return row;
                   }()})},
        BrokenCase{"OpponentClassIsAPath", "TournamentRaces", JsonValue::array({[] {
                       JsonValue row = TournamentRaceRow(0, "T1_R1");
                       // The id is refused for its characters, although it ends in the name of a
                       // real class.
                       row["ClassId"] = "../CAR_A";
                       return row;
                   }()})},
        BrokenCase{"DuplicateClassId", "Cars",
                   JsonValue::array({{{"ClassId", "CAR_FAKE"}, {"DisplayName", "A"}},
                                     {{"ClassId", "CAR_FAKE"}, {"DisplayName", "B"}}})},
        BrokenCase{"ClassIdWithQuery", "Cars",
                   JsonValue::array({{{"ClassId", "CAR_A&pass=x"}, {"DisplayName", "A"}}})},
        BrokenCase{"ClassWithoutName", "Cars", JsonValue::array({{{"ClassId", "CAR_FAKE"}}})},
        BrokenCase{"DuplicateRaceId", "Races", JsonValue::array({kGoodRace, kGoodRace})},
        BrokenCase{"SceneIsAPath", "Races", JsonValue::array({kGoodRace, RaceWith("Scene", "../SCR_Menu")})},
        BrokenCase{"CircuitWithSpace", "Races",
                   JsonValue::array({kGoodRace, RaceWith("Circuit", "Circuit 01")})},
        BrokenCase{"RaceWithoutId", "Races", JsonValue::array({[] {
                       JsonValue race = kGoodRace;
                       // A race without an id makes the sheet unusable instead of being left out
                       // of the list.
                       race.erase("RaceId");
                       return race;
                   }()})},
        BrokenCase{"RaceProgressIsAnObject", "Races",
                   JsonValue::array({RaceWith("MinProgress", JsonValue::object({{"v", 1}}))})},
        BrokenCase{"RowNotAnObject", "Races", JsonValue::array({kGoodRace, "R_FAKE"})},
        BrokenCase{"ClassSheetPriceNotANumber", "CAR_A",
                   JsonValue::array({UpgradeRow("BRAKES", 10), UpgradeRow("BRAKES", "cheap")})},
        BrokenCase{"TuningWrongType", "GlobalParameters",
                   JsonValue::array({{{"Name", "StartCoins"}, {"Value", "5"}},
                                     {{"Name", "MaxFuel"}, {"Value", "2.5"}}})},
        BrokenCase{"TuningTextThatReadsAsANumber", "GlobalParameters",
                   JsonValue::array({{{"Name", "StartCoins"}, {"Value", "5"}},
                                     {{"Name", "StartUserName"}, {"Value", "123"}}})},
        BrokenCase{"TuningUnsafeCarId", "GlobalParameters",
                   JsonValue::array({{{"Name", "StartCoins"}, {"Value", "5"}},
                                     {{"Name", "StartCarModel"}, {"Value", "a/b"}}})},
        BrokenCase{"TuningRowWithoutValue", "GlobalParameters",
                   JsonValue::array({{{"Name", "StartCoins"}, {"Value", "5"}}, {{"Name", "MaxFuel"}}})},
        BrokenCase{"TournamentWithoutName", "Tournaments", JsonValue::array({{{"Name", "Cup"}}})}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- cached copies that are good are used ----------------------------------------------------------------

TEST_F(DocumentManagerTest, ClassSheetRowsBuildLevelsByNormalisedUpgradeName) {
    WriteCache("Version", Version("1"));
    // Names are put in upper case and lose their spaces, so "Engine" and "engine" become ENGINE
    // and "Engine 2" becomes ENGINE2. Four rows therefore make three upgrades, and ENGINE gets two
    // levels in row order: 100, then 300.
    WriteCache("CAR_B", JsonValue::array({UpgradeRow("Engine", 100), UpgradeRow("BRAKES", 200),
                                          UpgradeRow("engine", 300), UpgradeRow("Engine 2", 400)}));
    DocumentManager* dm = DocumentManager::Create();

    // Fatal, because the prices below would otherwise be compared with those of the built-in
    // sheet.
    ASSERT_EQ(SourceOf(*dm, "CAR_B"), Source::Cache);
    const auto carClass = dm->GetCarClass("CAR_B");
    ASSERT_NE(carClass, nullptr);
    ASSERT_EQ(carClass->Upgrades.size(), 3u);
    // Upgrades keep the order in which they first appear; sorted by name, BRAKES would come first.
    EXPECT_EQ(carClass->Upgrades.begin()->first, "ENGINE");
    // The highest level is an index counted from zero, so two levels give 1.
    EXPECT_EQ(carClass->GetUpgradeMaxLevel("ENGINE"), 1);
    EXPECT_EQ(carClass->GetUpgradePriceAtLevel("ENGINE", 0), 100);
    EXPECT_EQ(carClass->GetUpgradePriceAtLevel("ENGINE", 1), 300);
    EXPECT_EQ(carClass->GetUpgradePriceAtLevel("BRAKES", 0), 200);
    EXPECT_EQ(carClass->GetUpgradePriceAtLevel("ENGINE2", 0), 400);
    // Sums the first level of the three upgrades, 5 each, to 15. The second ENGINE row is not
    // counted, or the sum would be 20.
    EXPECT_FLOAT_EQ(carClass->GetCarGameValuesWithNoUpgrades().Brake, 15.0f);
    // The other classes keep their built-in sheets.
    EXPECT_EQ(SourceOf(*dm, "CAR_A"), Source::BuiltIn);
}

TEST_F(DocumentManagerTest, UpgradeNameWithNoValidCharacterIsTheEmptyName) {
    WriteCache("Version", Version("1"));
    // Both names lose all their characters and so fall together as two levels of one upgrade,
    // priced 5 and 7.
    WriteCache("CAR_C", JsonValue::array({UpgradeRow("?!", 5), UpgradeRow("-", 7)}));
    DocumentManager* dm = DocumentManager::Create();

    // Not an error of the copy: both rows are levels of the upgrade named "".
    ASSERT_EQ(SourceOf(*dm, "CAR_C"), Source::Cache);
    const auto carClass = dm->GetCarClass("CAR_C");
    ASSERT_EQ(carClass->Upgrades.size(), 1u);
    EXPECT_EQ(carClass->GetUpgradeMaxLevel(""), 1);
    EXPECT_EQ(carClass->GetUpgradePriceAtLevel("", 1), 7);
}

TEST_F(DocumentManagerTest, CachedSheetsFillTheTablesInSheetOrder) {
    WriteCache("Version", Version("1"));
    WriteCache("Races", JsonValue::array({RaceWith("RaceId", "R_TWO"), kGoodRace}));
    WriteCache("Tournaments", JsonValue::array({{{"TournamentName", "Cup"}}, {{"TournamentName", 2024}}}));
    // The rows go to tournaments 1, 0 and 1. Tournament 1 thus holds R_FAKE and then R_TWO, and
    // tournament 0 holds R_TWO alone.
    WriteCache("TournamentRaces",
               JsonValue::array({TournamentRaceRow(1, "R_FAKE"), TournamentRaceRow(0, "R_TWO"), [] {
                                     JsonValue row = TournamentRaceRow(1, "R_TWO");
                                     row["Reward"] = "25";  // numeric text in a number column
                                     row["TokenSuccesPercent"] = 40;
                                     row["DriftSuccessPercent"] = "55.5";
                                     return row;
                                 }()}));
    WriteCache("Cars", JsonValue::array({{{"ClassId", "CAR_B"}, {"DisplayName", "B"}}}));
    DocumentManager* dm = DocumentManager::Create();

    ASSERT_EQ(dm->RacesList().size(), 2u);
    EXPECT_EQ(dm->RacesList()[0]->RaceId, "R_TWO");
    EXPECT_EQ(dm->GetRace("R_FAKE")->MaxProgress, 5);
    EXPECT_EQ(dm->GetRace("T1_R1"), nullptr);  // the cached list replaced the built-in one

    ASSERT_EQ(dm->TournamentsList().size(), 2u);
    // The name was cached as the number 2024 and is taken over as text.
    EXPECT_EQ(dm->TournamentsList()[1]->Name, "2024");
    ASSERT_EQ(dm->TournamentsList()[0]->RacesList.size(), 1u);
    ASSERT_EQ(dm->TournamentsList()[1]->RacesList.size(), 2u);
    const auto& second = dm->TournamentsList()[1]->RacesList[1];
    EXPECT_EQ(second->Race, dm->GetRace("R_TWO"));  // shared with the race table
    EXPECT_EQ(second->Reward, 25);
    // CAR_A is not in the cached class list, yet the row was accepted: an opponent's class id need
    // not name a loaded class.
    EXPECT_EQ(second->OpponentCar->ClassId, "CAR_A");
    EXPECT_TRUE(second->OpponentCar->Upgrades.empty());
    ASSERT_TRUE(second->OpponentCarAIParameters.has_value());
    EXPECT_FLOAT_EQ(second->OpponentCarAIParameters->TokenSuccesPercent, 40.0f);
    EXPECT_FLOAT_EQ(second->OpponentCarAIParameters->DriftSuccessPercent, 55.5f);
    // Absent percentages keep their zero default.
    EXPECT_FLOAT_EQ(dm->TournamentsList()[0]->RacesList[0]->OpponentCarAIParameters->TokenSuccesPercent,
                    0.0f);

    // Only the cached class list's sheets are loaded.
    ASSERT_EQ(dm->CarClassesList().size(), 1u);
    // Class sheets are loaded after the others, so the last record belongs to the only class
    // listed.
    EXPECT_EQ(dm->SheetLoads().back().Sheet, "CAR_B");
    EXPECT_EQ(dm->GetCarClass("CAR_A"), nullptr);
    // CAR_B has no cached sheet of its own, so its six upgrades come from the built-in one.
    EXPECT_EQ(dm->GetCarClass("CAR_B")->Upgrades.size(), 6u);
}

TEST_F(DocumentManagerTest, TuningRowsNamingNoFieldAreSkipped) {
    WriteCache("Version", Version("1"));
    WriteCache("GlobalParameters", JsonValue::array({{{"Name", "startcoins"}, {"Value", "1"}},
                                                     {{"Name", "NoSuchField"}, {"Value", "x"}},
                                                     {{"Name", "MinutesBetweenFuelRefill"}, {"Value", 3}},
                                                     {{"Name", "StartUserName"}, {"Value", "Ann"}}}));
    DocumentManager* dm = DocumentManager::Create();

    EXPECT_EQ(SourceOf(*dm, "GlobalParameters"), Source::Cache);
    const auto& p = DocumentManager::GlobalParameters();
    EXPECT_EQ(p.StartCoins, 0);  // not named (case differs): the default
    // The cell held a whole number, which a fractional field accepts.
    EXPECT_FLOAT_EQ(p.MinutesBetweenFuelRefill, 3.0f);
    EXPECT_EQ(p.StartUserName, "Ann");
    // Not named in the sheet either, but its default is 1 and not 0.
    EXPECT_EQ(p.NumFuelPerRefill, 1);
}

// --- look-ups and wiring -----------------------------------------------------------------------------------

TEST_F(DocumentManagerTest, LookupsAndTheSharedHooksFollowTheLiveManager) {
    DocumentManager* dm = DocumentManager::Create();
    EXPECT_EQ(dm->gameObject()->name(), "DocumentManager");
    EXPECT_EQ(DocumentManager::Instance(), dm);
    EXPECT_NE(dm->GetCarClass("CAR_A"), nullptr);
    // Look-ups compare ids exactly, including case, and give null for an unknown or empty id.
    EXPECT_EQ(dm->GetCarClass("car_a"), nullptr);
    EXPECT_NE(dm->GetRace("TUT1_DRIFT"), nullptr);
    EXPECT_EQ(dm->GetRace(""), nullptr);

    // A car instance read from a saved record finds its class through the manager.
    Game::Documents::CarInstance saved;
    // Only the id is set by hand; the class is looked up when GetCarClass is called.
    saved.CarClassId = "CAR_B";
    EXPECT_EQ(saved.GetCarClass(), dm->GetCarClass("CAR_B"));

    // Takes effect at once, so Instance is already null on the next line. The dm pointer must not
    // be used from here on.
    Engine::World::Current()->DestroyImmediate(dm->gameObject());
    EXPECT_EQ(DocumentManager::Instance(), nullptr);
    // Readers of the tuning still get a record: the defaults.
    EXPECT_EQ(DocumentManager::GlobalParameters().StartCoins, 0);
    EXPECT_FLOAT_EQ(DocumentManager::GlobalParameters().MinutesBetweenFuelRefill, 5.0f);
}

TEST_F(DocumentManagerTest, WithoutAnEndpointTheRefreshSaysSoOnceAndDownloadsNothing) {
    Engine::LogCapture log;
    DocumentManager* dm = DocumentManager::Create();
    // Several frames pass, so a message repeated at each update would be counted more than once
    // below.
    for (int frame = 0; frame < 5; ++frame)
        world.Tick(0.02f);
    EXPECT_EQ(dm->CurrentRefreshState(), DocumentManager::RefreshState::Disabled);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Log, "no gateway endpoint"), 1u);
    // The built-in sheets that were loaded have not been written to the cache either.
    EXPECT_FALSE(ReadCache("Version").has_value());
}

}  // namespace
