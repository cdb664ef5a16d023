// The user manager: the record's life across starts, fuel and its refills, coins, purchases, tournament
// progress and the tutorial stage, each change saved before it is announced.
#include "game/services/UserManager.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/GameConfig.h"
#include "framework/core/Utils/StringEncryption.h"
#include "game/data/CarClass.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace Game::Testing {
namespace {

using Documents::CarInstance;
using Documents::User;
using Managers::UserManager;
using Step = User::TutorialStep;

// Tests talk to a real manager over a settings store and a clock that moves only when a test
// advances it. `Record(fuel, minutes)` sets the fuel and how many minutes ago the refill clock
// stands, and `Stored()` reads the record back from the store, so a check on it proves a save and
// not just a change in memory.
class UserManagerTest : public ServicesTest {
  protected:
    // The instance starts with an empty owner. `TryToBuyCar` fills in the owner, which is how the
    // tests tell a bought car from a preview.
    std::shared_ptr<CarInstance> NewCar(const char* classId) {
        return std::make_shared<CarInstance>(documents_->GetCarClass(classId), Engine::Guid());
    }
};

// --- the record across starts ---------------------------------------------------------------------------

TEST_F(UserManagerTest, FirstStartMakesAndSavesADefaultRecord) {
    UserManager* users = CreateUserManager();
    EXPECT_EQ(users->UserFuel(), Parameters().StartFuel);
    EXPECT_EQ(users->UserCoins(), kStartCoins);
    EXPECT_EQ(users->UserCarModel(), "CAR_A");
    EXPECT_TRUE(users->UserBoughtCars().empty());
    // The guid is compared with the stored one because a default record made without a save would
    // get another guid at the next start.
    EXPECT_EQ(Stored().UserGuid, users->UserGuid());

    // The selected car is a preview until bought: all-zero owner, every upgrade at 0, new at each read.
    auto preview = users->UserSelectedCarInstance();
    EXPECT_EQ(preview->CarClassId, "CAR_A");
    EXPECT_TRUE(preview->OwnerGUID.IsEmpty());
    EXPECT_EQ(preview->GetTotalUpgradesLevel(), 0);
    // Pointer comparison: two reads give two objects, so a change made to one preview cannot show
    // up in the next.
    EXPECT_NE(preview, users->UserSelectedCarInstance());
}

TEST_F(UserManagerTest, EveryStartReadsAndRewritesTheStoredRecord) {
    // Each value set here differs from the default record, so a start that fell back to defaults
    // could not pass the checks below.
    User before = Record(3, 1.0);
    before.Coins = 77;
    before.Settings.Sound = false;
    before.CurrentTutorial = Step::NONE;
    Store(before);
    // The encrypted text is kept to detect the rewrite, since comparing decoded records could not
    // tell a second save from none.
    const std::string text = StoredText();

    UserManager* users = CreateUserManager();
    EXPECT_EQ(users->UserGuid(), before.UserGuid);
    EXPECT_EQ(users->UserCoins(), 77);
    EXPECT_FALSE(users->UserSettingsSound());
    EXPECT_EQ(users->CurrentTutorial(), Step::NONE);
    EXPECT_NE(StoredText(), text);  // saved again (fresh salt), same record
    EXPECT_EQ(Stored(), before);
}

TEST_F(UserManagerTest, AnUnreadableRecordIsKeptAsideAndReplacedByASavedDefault) {
    // The error is expected here, so echo is off while the manager starts. The capture still
    // receives it, and echo goes back on before the checks.
    Engine::Log::SetEcho(false);
    Engine::SettingsStore::Instance().SetString("ud", "damaged record");
    Engine::LogCapture log;
    UserManager* users = CreateUserManager();
    Engine::Log::SetEcho(true);

    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "Player record"), 1u);
    // The key of the kept copy ends in the tick count of the test clock. The clock has not moved
    // since the start, so the same name can be built afterwards.
    const std::string kept = "ud.unreadable." + std::to_string(clock_.UtcTicks());
    EXPECT_EQ(Engine::SettingsStore::Instance().GetString(kept), "damaged record");
    EXPECT_EQ(users->UserCoins(), kStartCoins);
    EXPECT_EQ(Stored().UserGuid, users->UserGuid());
}

TEST_F(UserManagerTest, ANullRecordBecomesADefaultRecordAtTheSaveOfTheStart) {
    // This text decrypts and parses without error but holds no record, so it takes another path
    // than the damaged text above. It has to be encrypted with the game's own pass phrase to get
    // that far.
    Engine::SettingsStore::Instance().SetString("ud", TessaroPlatform::Utils::StringEncryption::Encrypt(
                                                          "null", Engine::GameConfig::Get("savePassPhrase")));
    UserManager* users = CreateUserManager();
    EXPECT_FALSE(users->UserGuid().IsEmpty());
    EXPECT_EQ(Stored().UserGuid, users->UserGuid());
    EXPECT_EQ(users->UserFuel(), Parameters().StartFuel);
}

// A purchase is on disk when the call returns: a process killed right after it, without any clean-up,
// leaves a record that the next start reads with the car bought.
TEST_F(UserManagerTest, APurchaseSurvivesAKillRightAfterIt) {
    Engine::SettingsStore::Instance().Close();  // a database connection must not cross fork()
    // The child makes the purchase and the parent plays the next start. They share only the store
    // on disk, so what the parent reads cannot come from memory.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child reports through its exit code alone: 0 for bought, 3 for refused. A failed
    // assertion here would only be recorded in the child's copy of the test state, where the
    // parent cannot see it.
    if (child == 0) {
        UserManager* users = CreateUserManager();
        const bool bought = users->TryToBuyCar(NewCar("CAR_A"));
        _exit(bought ? 0 : 3);  // no destructors, no flush, no store close
    }
    int status = 0;
    // The wait must finish before the parent opens the store, otherwise it could read the record
    // from before the purchase.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // `WEXITSTATUS` has a meaning only after a normal exit, so a child ended by a signal must be
    // ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    UserManager* users = CreateUserManager();
    ASSERT_TRUE(users->UserBoughtCars().Contains("CAR_A"));
    const auto& car = *users->UserBoughtCars().Find("CAR_A");
    // The owner is written as part of the purchase, so it has to be in the same saved record as
    // the car and the lower balance.
    EXPECT_EQ(car->OwnerGUID, users->UserGuid());
    EXPECT_EQ(users->UserCoins(), kStartCoins - documents_->GetCarClass("CAR_A")->GetCarPrice());
}

// --- fuel -----------------------------------------------------------------------------------------------

struct RefillCase {
    const char* name;
    float minutesBetween;
    // Units credited for one step. Each unit is added and announced separately, so this also
    // multiplies the expected events.
    int perRefill;
    int fuel;
    // Age of the refill clock at the start, in minutes. A negative age puts the clock ahead of
    // now.
    double clockMinutesAgo;
    int fuelAfter;
    // Age left after the credit. The clock moves by whole steps, so the unfinished part of a step
    // is carried over: 23 - 4 x 5 = 3.
    double clockMinutesAgoAfter;
    // One event for each unit that fits in the tank, so steps that pass while it is full add none.
    int fuelEvents;
};

class OfflineRefill : public UserManagerTest, public ::testing::WithParamInterface<RefillCase> {};

// The first frame credits every whole step strictly before now, before that frame's running refill could
// spend the interval.
TEST_P(OfflineRefill, CreditsWholeStepsAtTheFirstFrame) {
    const RefillCase& c = GetParam();
    // The parameters are set before the manager is created, so the start and the first frame both
    // see the values of the case.
    Parameters().MinutesBetweenFuelRefill = c.minutesBetween;
    Parameters().NumFuelPerRefill = c.perRefill;
    Store(Record(c.fuel, c.clockMinutesAgo));
    UserManager* users = CreateUserManager();
    int events = 0;
    // Subscribed after the start and before the first frame. The count matches only if the start
    // itself credits nothing.
    users->OnFuelChange.Add([&](int, int) { ++events; });

    Frame();
    EXPECT_EQ(users->UserFuel(), c.fuelAfter);
    // Ages are compared with a tolerance because they are fractions of minutes in floating point,
    // such as 0.4 left from 2.4.
    EXPECT_NEAR(ClockAge(*users), c.clockMinutesAgoAfter, 1e-6);
    EXPECT_EQ(events, c.fuelEvents);
    EXPECT_EQ(Stored().Fuel, c.fuelAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OfflineRefill,
    ::testing::Values(RefillCase{"FourStepsOf23Minutes", 5, 1, 0, 23, 4, 3, 4},
                      RefillCase{"ShortIntervalsStepByAMinute", 0.5f, 1, 0, 2.4, 2, 0.4, 2},
                      RefillCase{"SeveralUnitsPerStep", 5, 3, 0, 11, 6, 1, 6},
                      RefillCase{"FullTankStillMovesTheClock", 5, 1, 10, 23, 10, 3, 0},
                      RefillCase{"StopsAtAFullTank", 5, 1, 9, 23, 10, 3, 1},
                      RefillCase{"ClockAheadOfNowCreditsNothing", 5, 1, 2, -30, 2, -30, 0},
                      RefillCase{"LessThanAStep", 5, 1, 2, 4.5, 2, 4.5, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(UserManagerTest, ARecordWithoutARefillClockFillsTheTankAtOnce) {
    User user = Record(0, 0);
    user.LastRefillDate = Engine::DateTime();  // what a record read without the key holds
    Store(user);
    UserManager* users = CreateUserManager();
    Frame();
    EXPECT_EQ(users->UserFuel(), kMaxFuel);
    // The age can be exactly one step but never 0, because a step that ends at this very moment is
    // left for later. That is why the lower bound is strict and the upper one is not.
    EXPECT_GT(ClockAge(*users), 0.0);  // within one step of now
    EXPECT_LE(ClockAge(*users), 5.0);
}

TEST_F(UserManagerTest, ReturningFromTheBackgroundCreditsTheTimeAway) {
    Store(Record(1, 0));
    UserManager* users = CreateUserManager();
    Frame();
    // Of the 12 minutes, two steps of 5 are credited on return, 1 + 2 = 3, and the other 2 minutes
    // stay on the clock.
    clock_.Advance(Engine::TimeSpan::FromMinutes(12));
    // Going into the background credits nothing, even though 12 minutes have already passed on the
    // clock. Only the return does.
    Engine::Application::RaisePause(true);
    EXPECT_EQ(users->UserFuel(), 1);
    Engine::Application::RaisePause(false);  // before any frame runs
    EXPECT_EQ(users->UserFuel(), 3);
    EXPECT_NEAR(ClockAge(*users), 2.0, 1e-6);
}

// A step that ends exactly now is not yet credited.
TEST_F(UserManagerTest, OnlyStepsEndingStrictlyBeforeNowCount) {
    Store(Record(0, 0));
    UserManager* users = CreateUserManager();
    Frame();
    // Steps end at minute 5 and minute 10, and now is minute 10. Only the first counts, which
    // leaves the clock 5 minutes old.
    clock_.Advance(Engine::TimeSpan::FromMinutes(10));
    Engine::Application::RaisePause(false);
    EXPECT_EQ(users->UserFuel(), 1);
    EXPECT_NEAR(ClockAge(*users), 5.0, 1e-6);
    // One tick more puts the end of the second step before now, so the next return credits it.
    clock_.Advance(Engine::TimeSpan(1));
    Engine::Application::RaisePause(false);
    EXPECT_EQ(users->UserFuel(), 2);
}

TEST_F(UserManagerTest, WhileRunningEachIntervalAddsAUnitAndRestartsTheClock) {
    Store(Record(1, 0));
    UserManager* users = CreateUserManager();
    Frame();
    // 4.9 minutes are just short of the interval. The 0.1 added below completes it exactly, and
    // the running refill does count an interval that ends now, unlike the credit for time away.
    clock_.Advance(Engine::TimeSpan::FromMinutes(4.9));
    Frame();
    EXPECT_EQ(users->UserFuel(), 1);
    clock_.Advance(Engine::TimeSpan::FromMinutes(0.1));
    Frame();
    EXPECT_EQ(users->UserFuel(), 2);
    // Exact equality holds because the running refill sets the clock to now instead of moving it
    // by a step.
    EXPECT_EQ(ClockAge(*users), 0.0);

    // A full tank takes nothing and leaves the clock where it was.
    ASSERT_TRUE(users->TryModifyFuel(kMaxFuel));
    const Engine::DateTime clockBefore = users->UserLastRefillDate();
    // Six intervals pass on a full tank. If they moved the clock or were banked, the first unit
    // spent later would be refilled at the wrong time.
    clock_.Advance(Engine::TimeSpan::FromMinutes(30));
    Frame();
    EXPECT_EQ(users->UserFuel(), kMaxFuel);
    EXPECT_EQ(users->UserLastRefillDate(), clockBefore);
}

TEST_F(UserManagerTest, FuelChangesAreClampedSavedAndThenAnnounced) {
    Store(Record(2, 0));
    UserManager* users = CreateUserManager();
    std::vector<std::pair<int, int>> events;
    // The check inside the handler runs at every event of this test, so it covers the order of
    // save and event for clamped additions and for spending alike.
    users->OnFuelChange.Add([&](int oldValue, int newValue) {
        events.emplace_back(oldValue, newValue);
        EXPECT_EQ(Stored().Fuel, newValue);  // saved before the event
    });

    const std::string text = StoredText();
    // Spending more than the tank holds is refused whole: 2 - 3 does not become 0. Only the upper
    // end is clamped.
    EXPECT_FALSE(users->TryModifyFuel(-3));
    EXPECT_EQ(users->UserFuel(), 2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(StoredText(), text);  // not even saved: every save draws a fresh salt

    ASSERT_TRUE(users->TryModifyFuel(6));
    EXPECT_TRUE(users->TryModifyFuel(5));  // 8 + 5 of 10
    EXPECT_EQ(users->UserFuel(), kMaxFuel);
    EXPECT_EQ(events.back(), std::make_pair(8, 10));
    EXPECT_TRUE(users->TryModifyFuel(1));  // adding to a full tank
    // Even when the amount does not change, the call succeeds and raises an event with equal old
    // and new values, so a listener must not assume a difference.
    EXPECT_EQ(events.back(), std::make_pair(10, 10));

    // Spending from a full tank at T starts the interval at T: the next unit comes five minutes later.
    clock_.Advance(Engine::TimeSpan::FromMinutes(42));
    // No frame runs after the clock is advanced, so the running refill has no part in what follows
    // and `t` is the exact moment of the spending.
    const Engine::DateTime t = clock_.NowLocal();
    ASSERT_TRUE(users->TryModifyFuel(-1));
    EXPECT_EQ(users->UserLastRefillDate(), t);
    EXPECT_EQ(users->GetDateTimeForCompleteFuelRefill(), t.AddMinutes(5));
    // The span is measured from now, and now is still `t`. One missing unit at 5 minutes each
    // gives 5.0.
    EXPECT_EQ(users->GetTimeSpanForCompleteFuelRefill().TotalMinutes(), 5.0);
    ASSERT_TRUE(users->TryModifyFuel(-1));  // not from a full tank: the clock stays
    EXPECT_EQ(users->UserLastRefillDate(), t);
    // Two units are now missing, so the tank is full two intervals after the unchanged clock: 2 x
    // 5 = 10 minutes.
    EXPECT_EQ(users->GetDateTimeForCompleteFuelRefill(), t.AddMinutes(10));
}

TEST_F(UserManagerTest, RefillAddsUnitByUnitUpToTheTankAndReportsTheBalance) {
    Store(Record(7, 0));
    UserManager* users = CreateUserManager();
    Managers::AnalyticsManager* analytics = CreateAnalytics();
    int events = 0;
    users->OnFuelChange.Add([&](int oldValue, int newValue) {
        // Each unit is announced by itself, so a listener sees 7 to 8, 8 to 9 and 9 to 10, never a
        // jump from 7 to 10.
        EXPECT_EQ(newValue, oldValue + 1);
        ++events;
    });
    EXPECT_FALSE(users->TryRefillFuel(0));
    // Five units are asked for and three fit. Success means that at least one was added, not that
    // all were.
    EXPECT_TRUE(users->TryRefillFuel(5));
    EXPECT_EQ(users->UserFuel(), kMaxFuel);
    EXPECT_EQ(events, 3);
    ASSERT_FALSE(analytics->Reports().empty());
    EXPECT_EQ(analytics->Reports().back().Operation, "SendEventFuelBalance");
    // The report carries the amount that went into the tank, 3, and not the 5 asked for.
    EXPECT_EQ(analytics->Reports().back().Labels, std::vector<std::string>{"+3"});
    EXPECT_FALSE(users->TryRefillFuel(1));  // full: nothing added
}

// --- coins and purchases --------------------------------------------------------------------------------

TEST_F(UserManagerTest, CoinsNeverGoBelowZero) {
    User user = Record(10, 0);
    // One coin short of the 100 spent below, so both sides of the limit are tested: 99 - 100 is
    // refused, 100 - 100 leaves exactly 0.
    user.Coins = 99;
    Store(user);
    UserManager* users = CreateUserManager();
    std::vector<std::pair<int, int>> events;
    users->OnCoinsChange.Add([&](int a, int b) { events.emplace_back(a, b); });

    EXPECT_FALSE(users->ModifyCoins(-100));
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(users->ModifyCoins(1));
    EXPECT_TRUE(users->ModifyCoins(-100));
    EXPECT_EQ(users->UserCoins(), 0);
    EXPECT_EQ(events.back(), std::make_pair(100, 0));
    EXPECT_EQ(Stored().Coins, 0);

    // From a balance of 0 this reaches the largest `int` exactly and is accepted, so the next
    // single coin is the first that does not fit.
    ASSERT_TRUE(users->ModifyCoins(2147483647));
    EXPECT_FALSE(users->ModifyCoins(1));  // past the int range: refused, not wrapped
    EXPECT_EQ(users->UserCoins(), 2147483647);

    users->ResetMoneyToStartValue();
    EXPECT_EQ(users->UserCoins(), kStartCoins);
    // The reset goes through the same event as other changes, with the old balance and the start
    // value.
    EXPECT_EQ(events.back(), std::make_pair(2147483647, kStartCoins));
}

TEST_F(UserManagerTest, BuyingACarStoresTheInstanceItselfOnce) {
    UserManager* users = CreateUserManager();
    Managers::AnalyticsManager* analytics = CreateAnalytics();
    const int price = documents_->GetCarClass("CAR_A")->GetCarPrice();
    std::vector<std::shared_ptr<CarInstance>> bought;
    users->OnBuyCarSuccess.Add([&](std::shared_ptr<CarInstance> car) { bought.push_back(std::move(car)); });

    // The pointer is kept so that the checks below can compare identity: the record, the event and
    // the selected car must all give this very object.
    auto car = NewCar("CAR_A");
    ASSERT_TRUE(users->TryToBuyCar(car));
    EXPECT_EQ(users->UserCoins(), kStartCoins - price);
    // Because the record holds the instance itself, an upgrade made later through any of these
    // pointers changes the owned car and is saved with it.
    EXPECT_EQ(*users->UserBoughtCars().Find("CAR_A"), car);
    EXPECT_EQ(car->OwnerGUID, users->UserGuid());
    EXPECT_EQ(bought, std::vector<std::shared_ptr<CarInstance>>{car});
    EXPECT_EQ(users->UserSelectedCarInstance(), car);  // CAR_A is the selected model
    EXPECT_EQ(analytics->Reports().back().Labels, std::vector<std::string>{"-" + std::to_string(price)});
    EXPECT_EQ(Stored().BoughtCars.size(), 1u);

    // Ownership goes by car class: this is another instance, but its class is already in the
    // record.
    EXPECT_FALSE(users->TryToBuyCar(NewCar("CAR_A")));  // already owned
    EXPECT_FALSE(users->TryToBuyCar(NewCar("CAR_C")));  // 2500 x 6 > the coins left
    EXPECT_EQ(users->UserCoins(), kStartCoins - price);
    EXPECT_EQ(bought.size(), 1u);
    EXPECT_EQ(users->UserCarModel(), "CAR_A");  // buying does not select

    users->ResetBoughtCars();
    EXPECT_TRUE(users->UserBoughtCars().empty());
    EXPECT_TRUE(Stored().BoughtCars.empty());
}

TEST_F(UserManagerTest, UpgradesArePaidOnlyForOwnedCarsWithANextLevel) {
    UserManager* users = CreateUserManager();
    int coinEvents = 0;
    users->OnCoinsChange.Add([&](int, int) { ++coinEvents; });
    // The coins would cover the upgrade, so the refusal comes from the car not being owned. No
    // coin event means that nothing was taken and given back.
    EXPECT_FALSE(users->TryToBuyUpgrade(users->UserSelectedCarInstance(), "BRAKES"));  // a preview
    EXPECT_EQ(coinEvents, 0);

    ASSERT_TRUE(users->TryToBuyCar(NewCar("CAR_A")));  // 1500 of 2000
    // Read again after the purchase: the selected car is now the owned instance, while the one
    // read before was a preview that the record does not hold.
    auto car = users->UserSelectedCarInstance();
    // The purchase raised a coin event of its own, so the count starts again from here.
    coinEvents = 0;
    ASSERT_TRUE(users->TryToBuyUpgrade(car, "BRAKES"));  // level 1: 250
    EXPECT_EQ(car->GetUpgradeCurrentLevel("BRAKES"), 1);
    EXPECT_EQ(users->UserCoins(), 250);
    // The stored record already has the new level, so payment and upgrade cannot be split by a
    // stop after the call.
    EXPECT_EQ(Stored().BoughtCars.Find("CAR_A")->get()->GetUpgradeCurrentLevel("BRAKES"), 1);

    EXPECT_FALSE(users->TryToBuyUpgrade(car, "BRAKES"));   // level 2 costs 400 of the 250 left
    EXPECT_FALSE(users->TryToBuyUpgrade(car, "SPOILER"));  // no such upgrade
    // Enough coins for the remaining levels, so that the final refusal can only come from the
    // missing next level.
    ASSERT_TRUE(users->ModifyCoins(100000));
    for (int level = 2; level <= 4; ++level)
        ASSERT_TRUE(users->TryToBuyUpgrade(car, "BRAKES")) << level;
    coinEvents = 0;
    const int coins = users->UserCoins();
    EXPECT_FALSE(users->TryToBuyUpgrade(car, "BRAKES"));  // at the last level: refused before paying
    EXPECT_EQ(coinEvents, 0);
    EXPECT_EQ(users->UserCoins(), coins);
}

// --- tournament progress --------------------------------------------------------------------------------

TEST_F(UserManagerTest, TournamentProgressWalksTheTournamentsInOrder) {
    // The three tournaments have 4, 4 and 5 races. Progress is a list with the number of completed
    // races for each tournament reached so far.
    UserManager* users = CreateUserManager();
    const auto tournaments = documents_->TournamentsList();
    ASSERT_EQ(tournaments.size(), 3u);
    EXPECT_EQ(users->GetCurrentTournamentIndex(), 0);
    EXPECT_EQ(users->GetCurrentTournamentRace(), tournaments[0]->GetTournamentRace(0));
    EXPECT_EQ(users->GetCurrentTournamentRaceIndex(), 0);

    std::vector<int> completed;
    int gameCompleted = 0;
    users->OnTournamentCompleted.Add(
        [&](int index, const std::shared_ptr<Documents::Tournament>& tournament) {
            completed.push_back(index);
            EXPECT_EQ(tournament, tournaments[static_cast<std::size_t>(index)]);
            // Raised before the save: the stored record still lacks the winning race.
            const std::vector<int> stored = Stored().TournamentsCompletedSteps;
            ASSERT_GT(stored.size(), static_cast<std::size_t>(index));
            // After the last race of tournament 0 memory says 4 while the store still says 3. A
            // handler that reads the store sees the state before the win.
            EXPECT_EQ(stored[static_cast<std::size_t>(index)],
                      users->GetTournamentHighestCompletedRace(index) - 1);
        });
    users->OnGameCompleted.Add([&] { ++gameCompleted; });

    for (int race = 0; race < 3; ++race)
        users->CompleteTournamentRace(users->GetCurrentTournamentIndex());
    EXPECT_EQ(Stored().TournamentsCompletedSteps, std::vector<int>{3});
    EXPECT_EQ(users->GetCurrentTournamentRace(), tournaments[0]->GetTournamentRace(3));
    // Completing the fourth of 4 races also appends a 0 for the next tournament, which makes that
    // one current.
    users->CompleteTournamentRace(0);  // the last of tournament 0
    EXPECT_EQ(completed, std::vector<int>{0});
    EXPECT_EQ(Stored().TournamentsCompletedSteps, (std::vector<int>{4, 0}));
    EXPECT_EQ(users->GetCurrentTournamentIndex(), 1);
    EXPECT_EQ(users->GetCurrentTournamentRace(), tournaments[1]->GetTournamentRace(0));
    // Progress is the sum over the tournaments: 4 + 0 here, and 4 + 4 + 5 = 13 at the end.
    EXPECT_EQ(users->UserProgress(), 4);

    // The index is asked for again at each pass, so the loop moves from tournament 1, with 4
    // races, to tournament 2, with 5, without help.
    for (int race = 0; race < 4 + 5; ++race)
        users->CompleteTournamentRace(users->GetCurrentTournamentIndex());
    // The last tournament is missing from this list: finishing it raises `OnGameCompleted` instead
    // of `OnTournamentCompleted`.
    EXPECT_EQ(completed, (std::vector<int>{0, 1}));
    EXPECT_EQ(gameCompleted, 1);
    EXPECT_EQ(Stored().TournamentsCompletedSteps, (std::vector<int>{4, 4, 5}));  // nothing appended
    // With everything completed the index is one past the last tournament. Callers must be ready
    // for a null race and for -1 as race index and difficulty.
    EXPECT_EQ(users->GetCurrentTournamentIndex(), 3);
    EXPECT_EQ(users->GetCurrentTournamentRace(), nullptr);
    EXPECT_EQ(users->GetCurrentTournamentRaceIndex(), -1);
    EXPECT_EQ(users->GetCurrentTournamentRaceDifficulty(), -1);
    EXPECT_EQ(users->UserProgress(), 13);
}

TEST_F(UserManagerTest, ClearingARaceTakesItFromTheTournamentOrTheOneBefore) {
    User user = Record(10, 0);
    user.TournamentsCompletedSteps = {4, 1};
    Store(user);
    UserManager* users = CreateUserManager();
    users->ClearLastTournamentRace(1);
    EXPECT_EQ(Stored().TournamentsCompletedSteps, (std::vector<int>{4, 0}));
    // Tournament 1 is already at 0, so the race is taken from tournament 0, 4 to 3. The entry for
    // tournament 1 stays at 0 and is not removed.
    users->ClearLastTournamentRace(1);
    EXPECT_EQ(Stored().TournamentsCompletedSteps, (std::vector<int>{3, 0}));
}

TEST_F(UserManagerTest, ProgressLongerThanTheTournamentListReadsOnlyExistingTournaments) {
    User user = Record(10, 0);
    user.TournamentsCompletedSteps = {4, 4, 5, 2};  // saved when a fourth tournament existed
    Store(user);
    UserManager* users = CreateUserManager();
    // All three existing tournaments are complete, so none is current and the index is 4, past the
    // end of the list. Using it unchecked would read outside the tournaments.
    EXPECT_EQ(users->GetCurrentTournamentIndex(), 4);
    EXPECT_EQ(users->GetCurrentTournamentRace(), nullptr);
    EXPECT_EQ(users->GetCurrentTournamentRaceIndex(), -1);
    // This getter reads the record alone, so it still gives the 2 of a tournament that no longer
    // exists. An index beyond the record gives 0.
    EXPECT_EQ(users->GetTournamentHighestCompletedRace(3), 2);
    EXPECT_EQ(users->GetTournamentHighestCompletedRace(9), 0);

    Engine::Log::SetEcho(false);
    Engine::LogCapture log;
    users->CompleteTournamentRace(3);  // no such tournament: nothing changes
    Engine::Log::SetEcho(true);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1u);
    EXPECT_EQ(Stored().TournamentsCompletedSteps, (std::vector<int>{4, 4, 5, 2}));

    user.TournamentsCompletedSteps = {4, 4, 2, 7};
    // The store is changed behind the running manager, so its copy in memory stays old until
    // `LoadPlayerData` reads the record again.
    Store(user);
    users->LoadPlayerData();
    // Tournament 2 has 2 of its 5 races done, so it is current and its next race is the one at
    // index 2. The extra entry of 7 has no influence.
    EXPECT_EQ(users->GetCurrentTournamentIndex(), 2);
    EXPECT_EQ(users->GetCurrentTournamentRace(), documents_->TournamentsList()[2]->GetTournamentRace(2));
}

TEST_F(UserManagerTest, DifficultyOfTheCurrentRaceFollowsTheSelectedCar) {
    UserManager* users = CreateUserManager();
    // T1_R1: too hard below one upgrade level, hard below 3, medium below 6.
    EXPECT_EQ(users->GetCurrentTournamentRaceDifficulty(), 3);
    // The car must be bought first, since a preview takes no upgrades. One ENGINE level then gives
    // a total of 1, which is below 3 and so hard: 2.
    ASSERT_TRUE(users->TryToBuyCar(NewCar("CAR_A")));
    ASSERT_TRUE(users->TryToBuyUpgrade(users->UserSelectedCarInstance(), "ENGINE"));
    EXPECT_EQ(users->GetCurrentTournamentRaceDifficulty(), 2);
}

// --- tutorial stage and settings ------------------------------------------------------------------------

TEST_F(UserManagerTest, EachFinishedTutorialAdvancesTheStage) {
    UserManager* users = CreateUserManager();
    std::vector<Step> finished;
    users->OnTutorialFinished.Add([&](Step step) { finished.push_back(step); });
    const std::vector<Step> stages = {Step::INGAME1, Step::MENUS1, Step::INGAME2, Step::MENUS2};
    for (std::size_t i = 0; i < stages.size(); ++i) {
        // Checked before each step, because the manager finishes whatever stage is current and the
        // test never names it.
        ASSERT_EQ(users->CurrentTutorial(), stages[i]);
        users->CurrentTutorialFinished();
    }
    // The event carries the stage just finished and not the one that follows, so the list equals
    // the stages in order.
    EXPECT_EQ(finished, stages);
    EXPECT_EQ(users->CurrentTutorial(), Step::NONE);
    EXPECT_EQ(Stored().CurrentTutorial, Step::NONE);
    users->CurrentTutorialFinished();  // nothing left: stays at NONE, which the record can read back
    EXPECT_EQ(Stored().CurrentTutorial, Step::NONE);
}

TEST_F(UserManagerTest, SettersSaveAndTheRecordResets) {
    UserManager* users = CreateUserManager();
    users->SetUserSettingsMusic(false);
    users->SetUserSettingsNotifications(false);
    users->SetUserCarModel("CAR_B");
    users->SetUserPendingMessageGameCompleted(true);
    users->SetRaceCounter(5);
    // Read once after all five setters: a setter that saved an outdated copy of the record would
    // have undone an earlier one. Sound was not touched and keeps its default.
    User stored = Stored();
    EXPECT_FALSE(stored.Settings.Music);
    EXPECT_TRUE(stored.Settings.Sound);
    EXPECT_FALSE(stored.Settings.Notifications);
    EXPECT_EQ(stored.CarModel, "CAR_B");
    EXPECT_TRUE(stored.PendingMessageGameCompleted);
    EXPECT_EQ(stored.RaceCounter, 5);

    const Engine::Guid before = users->UserGuid();
    // The reset makes a whole new record with a new guid and saves it, so the settings changed
    // above return to their defaults too.
    users->ResetUser();
    EXPECT_NE(users->UserGuid(), before);
    EXPECT_EQ(Stored().UserGuid, users->UserGuid());
    EXPECT_TRUE(Stored().Settings.Music);
}

}  // namespace
}  // namespace Game::Testing
