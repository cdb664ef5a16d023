// The built-in sheets, loaded as the game loads them, against every rule a playable game needs of them. A bad
// edit of content/data/sheets/src fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/scenes/MenuTerms.h"
#include "content/sheets/CircuitNames.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "game/data/CarClass.h"
#include "game/data/DocumentManager.h"
#include "game/data/GlobalParameters.h"
#include "game/data/GoogleSpreadsheet.h"
#include "game/data/TournamentRace.h"
#include "tests/content/BuiltInSheetsWorld.h"

namespace {

using Game::Documents::CarClass;
using Game::Documents::CarGameValues;
using Game::Documents::GlobalParameters;
using Game::Documents::TournamentRace;
using Game::Managers::DocumentManager;

// Binds a reference to the menu's own list, so the checks below follow any name added there. Its
// size is also the number of upgrades each car class must have.
constexpr const auto& kUpgrades = Game::Content::kUpgradeKindTerms;

// Everything loaded once, from the built-in copies only (an empty data directory has no cache).
class ContentCheck : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. All tests share this one world, so a test must
    // only read from it: a change would carry over into the tests after it.
    static void SetUpTestSuite() { sheets_ = new Game::Testing::BuiltInSheetsWorld(); }
    static void TearDownTestSuite() {
        delete sheets_;
        sheets_ = nullptr;
    }

    // Usable only while the suite runs, since sheets_ is null before the set-up and after the
    // tear-down. References taken from it must not be kept beyond the suite.
    static const DocumentManager& Manager() { return sheets_->manager(); }
    static const GlobalParameters& Parameters() { return DocumentManager::GlobalParameters(); }

    // Adds up the highest level of every upgrade, so upgrades with maxima of 3, 4 and 5 give 12.
    // The tournament test compares a race's upgrade limit with this sum.
    static int MaxTotalLevel(const CarClass& carClass) {
        int total = 0;
        for (const auto& [name, upgrade] : carClass.Upgrades)
            total += upgrade.GetMaxLevel();
        return total;
    }
    // Builds a table with each upgrade at its highest level, keyed by the class's own upgrade
    // names, and asks the class for the resulting stats. The range test uses them for its upper
    // bound.
    static CarGameValues FullyUpgraded(const CarClass& carClass) {
        Game::Documents::OrderedTable<int> levels;
        for (const auto& [name, upgrade] : carClass.Upgrades)
            levels.Set(name, upgrade.GetMaxLevel());
        return carClass.GetCarGameValuesAtUpgradesLevels(levels);
    }
    // Counts entries, not distinct races: a race listed in two tournaments counts twice.
    // Tournaments of 3, 4 and 5 entries give 12.
    static int TournamentRaceCount() {
        int count = 0;
        for (const auto& tournament : Manager().TournamentsList())
            count += static_cast<int>(tournament->RacesList.size());
        return count;
    }

    // A pointer rather than an object, so that the sheets load when the suite starts and not
    // during static initialisation.
    static inline Game::Testing::BuiltInSheetsWorld* sheets_ = nullptr;
};

TEST_F(ContentCheck, EverySheetLoadsFromItsBuiltInCopyWithoutComplaint) {
    // Must come first and must be an ASSERT, because Manager() goes through the world without
    // checking that it has a manager.
    ASSERT_TRUE(sheets_->hasManager());
    EXPECT_FALSE(Manager().UsedCache());
    // Five fixed sheets plus one for each car class, so three classes make 8 loads. A new fixed
    // sheet needs the 5 raised.
    ASSERT_EQ(Manager().SheetLoads().size(), 5 + Manager().CarClassesList().size());
    for (const auto& load : Manager().SheetLoads())
        EXPECT_EQ(load.Source, DocumentManager::SheetSource::BuiltIn) << load.Sheet;
    EXPECT_EQ(sheets_->capture().Count(Engine::LogType::Error), 0u);
    EXPECT_EQ(sheets_->capture().Count(Engine::LogType::Warning), 0u);
    // Catches message types other than the two counted above, and prints the text of each
    // offending message, which a bare count cannot show.
    for (const auto& message : sheets_->capture().Messages())
        EXPECT_EQ(message.type, Engine::LogType::Log) << message.text;
}

TEST_F(ContentCheck, TheVersionIsAPlainWholeNumber) {
    // The spreadsheet component sits on the manager's own game object. Going through it gives the
    // raw rows, so the text of a cell can be compared with the number read from it.
    auto* sheets = sheets_->manager().gameObject()->GetComponent<Tessaro::GoogleSpreadsheet>();
    ASSERT_NE(sheets, nullptr);
    const auto version = sheets->GetResourcesData(DocumentManager::kSheetVersion);
    ASSERT_TRUE(version.has_value());
    const auto number = DocumentManager::VersionNumber(version);
    ASSERT_TRUE(number.has_value());
    // No sign or leading zero, so that the text and the number agree everywhere it is compared.
    EXPECT_EQ((*version)[0]["Value"], std::to_string(*number));
}

// Three checks together prove a one-to-one match: each row names a real field, no name repeats,
// and the totals agree. With 108 fields, one row repeated in place of another leaves 107 names and
// fails.
TEST_F(ContentCheck, TheTuningSheetNamesEveryFieldOnce) {
    auto* sheets = sheets_->manager().gameObject()->GetComponent<Tessaro::GoogleSpreadsheet>();
    const auto rows = sheets->GetResourcesData(DocumentManager::kSheetGlobalParameters);
    ASSERT_TRUE(rows.has_value());
    std::set<std::string> named;
    for (const auto& row : *rows) {
        const std::string name = row.at("Name").get<std::string>();
        EXPECT_NE(GlobalParameters::FindField(name), nullptr) << "no such field: " << name;
        EXPECT_TRUE(named.insert(name).second) << "named twice: " << name;
        // The cell must hold JSON text even when the field is numeric: "12" passes, a bare 12 does
        // not.
        EXPECT_TRUE(row.at("Value").is_string()) << name;
    }
    EXPECT_EQ(named.size(), GlobalParameters::Fields().size());
    // A field added to both the sheet and the code still passes the line above, so this fixed
    // number has to be changed along with it.
    EXPECT_EQ(named.size(), 108u);
}

TEST_F(ContentCheck, CarClassesHaveTheSixUpgradesAndStatsWithinRange) {
    ASSERT_GE(Manager().CarClassesList().size(), 3u);
    for (const auto& carClass : Manager().CarClassesList()) {
        SCOPED_TRACE(carClass->ClassId);
        EXPECT_TRUE(Engine::IsSafeName(carClass->ClassId));
        EXPECT_FALSE(carClass->DisplayName.empty());
        // Equal size plus finding every listed name below means the class has exactly these
        // upgrades, with no extra one.
        ASSERT_EQ(carClass->Upgrades.size(), std::size(kUpgrades));
        for (std::string_view name : kUpgrades) {
            const auto* upgrade = carClass->Upgrades.Find(name);
            ASSERT_NE(upgrade, nullptr) << name;
            EXPECT_GE(upgrade->GetMaxLevel(), 1) << name << " has no level above its base part";
            // Level 0 is the base part and may be free; every level above it must cost at least 1.
            // The top level is included.
            for (int level = 0; level <= upgrade->GetMaxLevel(); ++level) {
                EXPECT_GE(upgrade->GetPriceAtLevel(level), level == 0 ? 0 : 1) << name << " level " << level;
                for (int s = 0; s < CarGameValues::kStatCount; ++s)
                    EXPECT_GE(upgrade->GetValuesAtLevel(level).Stat(s), 0.0f) << name << " level " << level;
            }
        }
        EXPECT_GT(carClass->GetCarPrice(), 0);
        // The two ends are checked separately: the bare car for stats above zero, the fully
        // upgraded car for stats of at most 100.
        const CarGameValues base = carClass->GetCarGameValuesWithNoUpgrades();
        const CarGameValues full = FullyUpgraded(*carClass);
        for (int s = 0; s < CarGameValues::kStatCount; ++s) {
            EXPECT_GT(base.Stat(s), 0.0f) << "stat " << s;
            EXPECT_LE(full.Stat(s), 100.0f) << "stat " << s;
        }
    }
}

TEST_F(ContentCheck, RacesNameKnownCircuitsAndUniqueIds) {
    std::set<std::string> ids;
    for (const auto& race : Manager().RacesList()) {
        SCOPED_TRACE(race->RaceId);
        EXPECT_TRUE(ids.insert(race->RaceId).second);
        // Scene and circuit must match within the same entry. A known scene paired with a circuit
        // from another entry fails.
        const bool known =
            std::any_of(Game::Content::kCircuitNames.begin(), Game::Content::kCircuitNames.end(),
                        [&](const auto& c) { return c.Scene == race->Scene && c.Circuit == race->Circuit; });
        EXPECT_TRUE(known) << race->Scene << " / " << race->Circuit;
        EXPECT_GT(race->InitSpeed, 0.0f);
        EXPECT_LE(race->MinProgress, race->MaxProgress);
        EXPECT_FALSE(race->Pattern.empty());
    }
}

TEST_F(ContentCheck, TournamentsAreCompleteAndWinnable) {
    const auto tournaments = Manager().TournamentsList();
    ASSERT_GE(tournaments.size(), 3u);
    // The largest total over all classes, since one class able to reach a limit is enough for a
    // race to be enterable.
    int bestClassLevels = 0;
    for (const auto& carClass : Manager().CarClassesList())
        bestClassLevels = std::max(bestClassLevels, MaxTotalLevel(*carClass));

    for (const auto& tournament : tournaments) {
        SCOPED_TRACE(tournament->Name);
        EXPECT_FALSE(tournament->Name.empty());
        EXPECT_GE(tournament->RacesList.size(), 3u);
        EXPECT_LE(tournament->RacesList.size(), 5u);
        for (const auto& entry : tournament->RacesList) {
            ASSERT_NE(entry->Race, nullptr);
            SCOPED_TRACE(entry->Race->RaceId);
            // Compares pointers, not contents: the entry must refer to the very race object that
            // the manager finds by that id.
            EXPECT_EQ(Manager().GetRace(entry->Race->RaceId), entry->Race);
            ASSERT_NE(entry->OpponentCar, nullptr);
            EXPECT_NE(Manager().GetCarClass(entry->OpponentCar->ClassId), nullptr)
                << entry->OpponentCar->ClassId;
            EXPECT_TRUE(entry->IsTournament());
            EXPECT_GT(entry->Reward, 0);
            EXPECT_GE(entry->FuelCost, 1);
            EXPECT_LE(entry->FuelCost, Parameters().MaxFuel);
            // The limits fall as difficulty rises, and neighbours may be equal: 1, 3 and 5 for
            // hard, medium and easy pass, as do 3, 3 and 3.
            EXPECT_LE(entry->UpgradesLimitHard, entry->UpgradesLimitMedium);
            EXPECT_LE(entry->UpgradesLimitMedium, entry->UpgradesLimitEasy);
            EXPECT_LE(entry->UpgradesLimitHard, bestClassLevels) << "no car can ever enter this race";
            ASSERT_TRUE(entry->OpponentCarAIParameters.has_value());
            for (float percent : {entry->OpponentCarAIParameters->TokenSuccesPercent,
                                  entry->OpponentCarAIParameters->DriftSuccessPercent}) {
                EXPECT_GT(percent, 0.0f);
                EXPECT_LE(percent, 100.0f);
            }
        }
    }
}

TEST_F(ContentCheck, RegularRacesAreOfferedAtEveryProgress) {
    const int last = TournamentRaceCount();  // the progress of a player who has won everything
    // Both ends count: with 12 tournament races, the 13 values from 0 to 12 are tried.
    for (int progress = 0; progress <= last; ++progress) {
        EXPECT_FALSE(TournamentRace::GetAvailableRandomRaces(Manager().RacesList(), progress).empty())
            << "no regular race at progress " << progress;
    }
}

TEST_F(ContentCheck, TheTutorialPathCanBePlayedThrough) {
    const GlobalParameters& p = Parameters();
    for (const std::string* id :
         {&p.Tutorial1Race01, &p.Tutorial1Race02, &p.Tutorial1Race03, &p.Tutorial2Race})
        EXPECT_NE(Manager().GetRace(*id), nullptr) << *id;
    EXPECT_NE(Manager().GetCarClass(p.TutorialCarClassId), nullptr) << p.TutorialCarClassId;

    // The first menu tutorial buys the showroom's first car, which must be the car a new player starts with.
    ASSERT_FALSE(Manager().CarClassesList().empty());
    // The order of the class list matters here: putting another class first changes which car the
    // whole tutorial check is about.
    const auto& firstCar = Manager().CarClassesList().front();
    EXPECT_EQ(p.StartCarModel, firstCar->ClassId);
    const int left = p.StartCoins - firstCar->GetCarPrice();
    EXPECT_GE(left, 0) << "the first car is not affordable";

    // The second race pays the easy share of the first tournament race; then any first upgrade is bought.
    ASSERT_FALSE(Manager().TournamentsList().empty());
    const auto firstRace = Manager().TournamentsList().front()->GetTournamentRace(0);
    ASSERT_NE(firstRace, nullptr);
    // The cast drops the fraction, so a share of 0.5 of a reward of 75 pays 37, not 38.
    const int reward = static_cast<int>(p.RewardDifficultyEasy * static_cast<float>(firstRace->Reward));
    // Each upgrade is priced alone against the same purse, as the player buys just one. With 200
    // coins left and a reward of 37, no first level may cost more than 237.
    for (std::string_view name : kUpgrades) {
        EXPECT_LE(firstCar->GetUpgradePriceAtLevel(name, 1), left + reward)
            << name << " level 1 is not affordable after the second tutorial race";
    }
    // Shown too hard with no upgrade, raced after one.
    EXPECT_EQ(firstRace->UpgradesLimitHard, 1);

    // A regular race (1 unit) and then the first tournament race.
    EXPECT_GE(p.StartFuel, 1 + firstRace->FuelCost);
    EXPECT_LE(p.StartFuel, p.MaxFuel);
    EXPECT_GT(p.MaxFuel, 0);
    EXPECT_GT(p.MinutesBetweenFuelRefill, 0.0f);
    EXPECT_GT(p.NumFuelPerRefill, 0);
    EXPECT_GT(p.NumFuelPerVideo, 0);
    EXPECT_FALSE(p.StartUserName.empty());
}

TEST_F(ContentCheck, TuningValuesThatDivideOrBlendAreUsable) {
    const GlobalParameters& p = Parameters();
    // A weight may be negative but not zero, which would be unusable as a divisor.
    for (int s = 0; s < CarGameValues::kStatCount; ++s)
        EXPECT_NE(CarGameValues::ScoreWeight(s, p), 0.0f) << "score weight " << s;
    // Strictly less, because equal speeds would leave a range of zero width to blend across.
    EXPECT_LT(p.NitroLockOnMinSpeed, p.NitroLockOnMaxSpeed);
    EXPECT_LE(p.ScoreDifferenceEasy, p.ScoreDifferenceMedium);
    EXPECT_LE(p.ScoreDifferenceMedium, p.ScoreDifferenceHard);
    EXPECT_GT(p.PatternBlockLength, 0.0f);
    EXPECT_GT(p.PatternVertexSpacing, 0.0f);
    // Strict steps keep the three drift thresholds distinct, whereas the score differences above
    // may coincide.
    EXPECT_LT(p.DriftResultPercentOK, p.DriftResultPercentGreat);
    EXPECT_LT(p.DriftResultPercentGreat, p.DriftResultPercentAwesome);
    for (float weight :
         {p.BarsMaxSpeedWeight, p.BarsAccelerationWeight, p.BarsDriftingWeight, p.BarsNitroWeight}) {
        EXPECT_GE(weight, 0.0f);
        EXPECT_LE(weight, 1.0f);
    }
    for (float share : {p.RewardDifficultyEasy, p.RewardDifficultyNormal, p.RewardDifficultyHard})
        EXPECT_GT(share, 0.0f);
}

}  // namespace
