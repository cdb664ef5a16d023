// Analytics: the install date, the custom dimensions and the labels of each report, kept in memory.
#include "game/services/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/data/Race.h"
#include "game/data/TournamentRace.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace Game::Testing {
namespace {

using Documents::User;
using Managers::AnalyticsManager;
using Managers::UserManager;
using Labels = std::vector<std::string>;

// Checks what the analytics manager reports by reading its in-memory list, with the user manager
// as the source of the player's data. A test that needs tournament progress stores it first, then
// creates the user manager and after it the analytics, which describes the player from its first
// start on.
class AnalyticsTest : public ServicesTest {
  protected:
    // Needs at least one report. The reference points into the manager's own list, so it is used
    // at once and not kept across further reports.
    const Labels& LastLabels(const AnalyticsManager& a) { return a.Reports().back().Labels; }
    // Has to run before CreateUserManager, which picks up the stored record. Entry i is the number
    // of races won in tournament i + 1: {2} means two wins in the first, and {4, 4, 5} leaves the
    // player at the start of the fourth.
    void StoreProgress(std::vector<int> steps) {
        User user = Record(5, 0);
        user.TournamentsCompletedSteps = std::move(steps);
        Store(user);
    }
};

TEST_F(AnalyticsTest, FirstStartWritesTheInstallDateAndLaterStartsReadIt) {
    CreateUserManager();
    AnalyticsManager* first = CreateAnalytics();
    const std::string stored = Engine::SettingsStore::Instance().GetString("dateInstallEvent");
    // Month, day and year in local time, without a zone.
    EXPECT_EQ(stored, "05/01/2024 10:00:00");
    EXPECT_EQ(first->DateInstall(), clock_.NowLocal());
    // The first start already describes the player.
    EXPECT_EQ(first->CustomDimensions()[0], std::to_string(kStartCoins));

    // A later start reads the text back on the local zone and writes nothing.
    Engine::SettingsStore::Instance().SetString("dateInstallEvent", "12/31/2023 23:59:58");
    world_.DestroyImmediate(first->gameObject());
    AnalyticsManager* second = CreateAnalytics();
    // The text carries no offset; the +02:00 comes from the local zone of the test.
    EXPECT_EQ(second->DateInstall().ToIso8601(), "2023-12-31T23:59:58+02:00");
    EXPECT_EQ(Engine::SettingsStore::Instance().GetString("dateInstallEvent"), "12/31/2023 23:59:58");

    // Refused in turn: another date format, a month 13, fields without their leading zero, and a
    // stray letter in the seconds. Parsing is strict and gives no value instead of a partial date.
    for (const char* bad : {"2023-12-31", "13/01/2023 00:00:00", "1/2/2023 10:00:00", "12/31/2023 23:59:5x"})
        EXPECT_FALSE(AnalyticsManager::ParseInstallDate(bad).has_value()) << bad;
}

TEST_F(AnalyticsTest, UnreadableInstallDateLeavesTheEarliestDate) {
    Engine::SettingsStore::Instance().SetString("dateInstallEvent", "yesterday");
    AnalyticsManager* analytics = CreateAnalytics();
    // Tick 0, and not the current time: a player with a damaged date does not look newly
    // installed.
    EXPECT_EQ(analytics->DateInstall().UtcTicks(), 0);
}

TEST_F(AnalyticsTest, EveryReportRefreshesTheDimensions) {
    StoreProgress({2});
    UserManager* users = CreateUserManager();
    AnalyticsManager* analytics = CreateAnalytics();
    // Changed after the analytics was created, so the 7 in the report shows that the dimensions
    // are read again when it is sent.
    users->SetRaceCounter(7);
    analytics->SendScreen("MainMenu");
    const auto& report = analytics->Reports().back();
    EXPECT_EQ(report.Operation, "SendScreen");
    EXPECT_EQ(report.Arguments, Labels{"MainMenu"});
    EXPECT_TRUE(report.Labels.empty());
    // Coins, fuel, selected car, tournament 1 with 2 races won and T1_R3 too hard for a car without
    // upgrades, race counter.
    EXPECT_EQ(report.CustomDimensions,
              (std::array<std::string, 5>{std::to_string(kStartCoins), "5", "CAR_A", "T1_2_3", "7"}));

    ASSERT_TRUE(users->TryModifyFuel(-2));
    analytics->SendEventLoadScreen();
    EXPECT_EQ(analytics->CustomDimensions()[1], "3");
}

TEST_F(AnalyticsTest, WithoutACurrentRaceTheDifficultyIsMinusOne) {
    StoreProgress({4, 4, 5});
    CreateUserManager();
    AnalyticsManager* analytics = CreateAnalytics();
    analytics->SendEventPopup("Aviso Dificultad", "");
    // Three completed tournaments put the player in the fourth with no wins; no race is found
    // there, so -1 stands in for the difficulty.
    EXPECT_EQ(analytics->CustomDimensions()[3], "T4_0_-1");
}

TEST_F(AnalyticsTest, BalancesAreSignedAmounts) {
    CreateUserManager();
    AnalyticsManager* analytics = CreateAnalytics();
    // Zero takes a plus sign as well, so the text of a balance always starts with a sign.
    const std::pair<int, const char*> cases[] = {{-3, "-3"}, {0, "+0"}, {25, "+25"}};
    for (const auto& [amount, text] : cases) {
        analytics->SendEventFuelBalance("StartRace", amount);
        EXPECT_EQ(LastLabels(*analytics), Labels{text});
        analytics->SendEventCoinsBalance("WinRace", amount);
        EXPECT_EQ(LastLabels(*analytics), Labels{text});
    }
    analytics->SendEventTutorial("07", "ignored");
    EXPECT_EQ(LastLabels(*analytics), Labels{"Step07"});
}

TEST_F(AnalyticsTest, UpgradeLabelsNameEachUpgradeByItsLetter) {
    UserManager* users = CreateUserManager();
    AnalyticsManager* analytics = CreateAnalytics();
    ASSERT_TRUE(users->TryToBuyCar(
        std::make_shared<Documents::CarInstance>(documents_->GetCarClass("CAR_A"), Engine::Guid())));
    // Enough coins for the six upgrades below, so that no purchase is refused for lack of money.
    ASSERT_TRUE(users->ModifyCoins(10000));
    auto car = users->UserSelectedCarInstance();
    for (const char* upgrade : {"BRAKES", "BRAKES", "ENGINE", "TRANSMISSION", "TRANSMISSION", "TRANSMISSION"})
        ASSERT_TRUE(users->TryToBuyUpgrade(car, upgrade));

    analytics->SendEventCarSelected();
    // Case matters in these letters: the three TRANSMISSION purchases show up as t3, while the
    // capital T is another upgrade, still at 0.
    EXPECT_EQ(LastLabels(*analytics), (Labels{"Car_CAR_A", "B2_E1_T0_t3", "W0_N0"}));
    analytics->SendEventUpgrades("TRANSMISSION", 3, 720);
    // The upgrade report names the level it was given and puts all six upgrades into one label,
    // where the car report splits them into two.
    EXPECT_EQ(LastLabels(*analytics), (Labels{"Upgrade_t3", "B2_E1_T0_t3_W0_N0"}));

    // Unknown names, or a car without one of the six, drop the labels; the report stands.
    analytics->SendEventUpgrades("SPOILER", 1, 10);
    EXPECT_TRUE(LastLabels(*analytics).empty());
    // Takes one of the six levels away from the selected car itself, so the next report finds it
    // incomplete.
    car->UpgradesLevels.Remove("NITRO");
    analytics->SendEventCarSelected();
    EXPECT_EQ(analytics->Reports().back().Operation, "SendEventCarSelected");
    EXPECT_TRUE(LastLabels(*analytics).empty());
}

TEST_F(AnalyticsTest, FinishLabelsPlaceTheRaceInItsTournament) {
    Documents::RaceResult result;
    result.OpponentDistance = 12.345f;
    result.DriftPercent = 87.5f;
    result.NitroTokensSuccess = 3;
    result.NitroTokensTotal = 8;
    result.MaxCombo = 6;
    result.SecondsInUberNitro = 1.0f;
    result.Fails = 2;
    result.FramesPerSecond = 59.999f;

    StoreProgress({3});
    UserManager* users = CreateUserManager();
    AnalyticsManager* analytics = CreateAnalytics();
    // Three wins are stored, so the current race is the fourth, which gives the _4 in the labels
    // below.
    const auto race = users->GetCurrentTournamentRace();  // the last race of tournament 1
    ASSERT_NE(race, nullptr);
    // Fixed here because the third label starts with the difficulty: 1, then the 2 fails, then the
    // frame rate.
    race->Race->Difficulty = 1;

    result.Won = false;
    analytics->SendEventFinishRace(*race, result);
    // Numbers are rounded to two decimals: 12.345 becomes 12.35, 87.5 becomes 87.50% and 59.999
    // becomes 60.00.
    EXPECT_EQ(LastLabels(*analytics),
              (Labels{"Lose_T1_" + race->Race->RaceId + "_4", "12.35_87.50%_3/8_6_1.00", "1_2_FR60.00"}));

    // The win completes tournament 1: the current index has moved to 2 with no race won there.
    result.Won = true;
    users->CompleteTournamentRace(0);
    analytics->SendEventFinishRace(*race, result);
    // The label has to come from the race passed in. Taken from the user's current progress, it
    // would now name tournament 2.
    EXPECT_EQ(LastLabels(*analytics)[0], "Win_T1_" + race->Race->RaceId + "_4");

    const Documents::TournamentRace regular(race->Race, 100, 1, nullptr, false, 0);
    analytics->SendEventFinishRace(regular, result);
    // A race outside a tournament gets RR in place of the tournament and has no position at the
    // end.
    EXPECT_EQ(LastLabels(*analytics)[0], "Win_RR_" + race->Race->RaceId);
}

TEST_F(AnalyticsTest, NewPlayersAreFtueForTenMinutesOrWhileATutorialIsPending) {
    UserManager* users = CreateUserManager();
    AnalyticsManager* analytics = CreateAnalytics();
    EXPECT_EQ(analytics->Ftue(), "_ftue");
    // One second past the ten minutes: from here on only the pending tutorial keeps the suffix,
    // and clearing that removes it.
    clock_.Advance(Engine::TimeSpan::FromSeconds(601));
    EXPECT_EQ(analytics->Ftue(), "_ftue");  // the first tutorial is still to play
    users->SetCurrentTutorial(User::TutorialStep::NONE);
    EXPECT_EQ(analytics->Ftue(), "");
}

TEST_F(AnalyticsTest, TheLogKeepsTheLatestReports) {
    AnalyticsManager* analytics = CreateAnalytics();  // no user manager: the dimensions stay empty
    // Sends five more reports than the list holds. The oldest, "0" to "4", are dropped, so "5" is
    // at the front.
    for (std::size_t i = 0; i < AnalyticsManager::kMaxReports + 5; ++i)
        analytics->SendScreen(std::to_string(i));
    ASSERT_EQ(analytics->Reports().size(), AnalyticsManager::kMaxReports);
    EXPECT_EQ(analytics->Reports().front().Arguments, Labels{"5"});
    EXPECT_EQ(analytics->Reports().back().CustomDimensions, (std::array<std::string, 5>{}));
}

}  // namespace
}  // namespace Game::Testing
