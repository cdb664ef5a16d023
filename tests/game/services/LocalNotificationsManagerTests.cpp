// The local notification plan: the fuel reminder moved out of the night and the two return reminders,
// computed on a fixed local time, also across a daylight-saving change.
#include "game/services/LocalNotificationsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Localization.h"
#include "game/data/GlobalConstants.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace Game::Testing {
namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Managers::LocalNotificationsManager;
using Info = LocalNotificationsManager::LocalNotificationInfo;

constexpr int kHour = 3600;

// +01:00, and +02:00 from 2024-03-31T01:00Z to 2024-10-27T01:00Z.
int CentralEuropean2024(const DateTime& at) {
    return at >= DateTime(2024, 3, 31, 1, 0, 0, 0, DateTimeKind::Utc) &&
                   at < DateTime(2024, 10, 27, 1, 0, 0, 0, DateTimeKind::Utc)
               ? 120
               : 60;
}

class LocalNotificationsTest : public ServicesTest {
  protected:
    LocalNotificationsTest() {
        Engine::Localization::SetLanguage("English");
        Engine::Log::SetEcho(false);
    }
    ~LocalNotificationsTest() override { Engine::Log::SetEcho(true); }

    // The player's tank `missing` units short, the refill clock at now, on a clock standing at `local`.
    void Start(const DateTime& local, int missing, bool zoned = false) {
        clock_.Set(local);
        if (zoned) clock_.SetZone(CentralEuropean2024);
        Store(Record(kMaxFuel - missing, 0));
        CreateUserManager();
        notifications_ = Engine::GameObject::Create("LocalNotificationsManager")
                             ->AddComponent<LocalNotificationsManager>();
    }
    const std::vector<Info>& Pause() {
        Engine::Application::RaisePause(true);
        return notifications_->RelevantNotifications();
    }
    static std::string Fuel() { return GlobalConstants::NotificationRelevantFuel(); }
    static std::string D1() { return GlobalConstants::NotificationVisibilityD1(); }
    static std::string D3() { return GlobalConstants::NotificationVisibilityD3(); }

    LocalNotificationsManager* notifications_ = nullptr;
};

TEST_F(LocalNotificationsTest, AFullTankPlansOnlyTheReturnReminders) {
    Start(DateTime(2024, 5, 1, 10, 0, 0, 0, DateTimeKind::Local, 120), 0);
    EXPECT_EQ(LocalNotificationsManager::Instance(), nullptr);  // it does not register
    EXPECT_EQ(Pause(), (std::vector<Info>{{32 * kHour, D1()}, {(3 * 24 + 8) * kHour, D3()}}));
    EXPECT_FALSE(D1().empty());
}

struct FuelCase {
    const char* name;
    int hour;
    int minute;
    int minutesToFull;
    int fuelSeconds;
};

class FuelReminder : public LocalNotificationsTest, public ::testing::WithParamInterface<FuelCase> {};

TEST_P(FuelReminder, MovesOutOfTheNightOnlyWhenAnHourAway) {
    const FuelCase& c = GetParam();
    Parameters().MinutesBetweenFuelRefill = static_cast<float>(c.minutesToFull);  // one unit short
    Start(DateTime(2024, 5, 1, c.hour, c.minute, 0, 0, DateTimeKind::Local, 120), 1);
    const std::vector<Info>& plan = Pause();
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0], (Info{c.fuelSeconds, Fuel()}));
    EXPECT_EQ(plan[1].Text, D1());
    EXPECT_EQ(plan[2].Text, D3());
}

INSTANTIATE_TEST_SUITE_P(Table, FuelReminder,
                         ::testing::Values(
                             // Less than an hour away keeps its delay, even at night.
                             FuelCase{"HalfAnHourAway", 10, 0, 30, 1800},
                             FuelCase{"HalfAnHourAwayAtNight", 23, 40, 30, 1800},
                             // Due at 23:30: the next morning at 09:00.
                             FuelCase{"LateEveningGoesToTheNextMorning", 21, 50, 100, 11 * kHour + 10 * 60},
                             // Due at 06:00: the same morning at 09:00.
                             FuelCase{"EarlyMorningWaitsForNine", 4, 20, 100, 4 * kHour + 40 * 60},
                             FuelCase{"DaytimeStays", 12, 0, 60, kHour},
                             FuelCase{"NineIsDaytime", 8, 0, 60, kHour},
                             FuelCase{"TenInTheEveningIsNight", 21, 0, 60, 12 * kHour}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Saturday 2024-03-30 12:00 (+01:00); the clocks go forward that night, so "18:00 tomorrow" is 29 hours away,
// not 30, and the fuel due at 03:30 summer time waits until 09:00 summer time.
TEST_F(LocalNotificationsTest, PlanHoldsAcrossADaylightSavingChange) {
    Parameters().MinutesBetweenFuelRefill = 14 * 60 + 30;  // due at 2024-03-31T01:30Z, 03:30 local
    Start(DateTime(2024, 3, 30, 12, 0, 0, 0, DateTimeKind::Local, 60), 1, true);
    EXPECT_EQ(Pause(), (std::vector<Info>{{20 * kHour, Fuel()},             // 09:00+02:00 = 07:00Z
                                          {29 * kHour, D1()},               // 18:00+02:00 = 16:00Z
                                          {(3 * 24 + 5) * kHour, D3()}}));  // 2024-04-02T18:00+02:00
}

TEST_F(LocalNotificationsTest, NothingIsPlannedWithNotificationsOffOrOnResume) {
    Start(DateTime(2024, 5, 1, 10, 0, 0, 0, DateTimeKind::Local, 120), 3);
    Managers::UserManager::Instance()->SetUserSettingsNotifications(false);
    EXPECT_TRUE(Pause().empty());

    Managers::UserManager::Instance()->SetUserSettingsNotifications(true);
    Engine::LogCapture log;
    EXPECT_EQ(Pause().size(), 3u);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Log, "Local notifications planned"), 1u);
    Engine::Application::RaisePause(false);
    EXPECT_EQ(notifications_->RelevantNotifications().size(), 3u);  // the plan stays until the next pause
}

}  // namespace
}  // namespace Game::Testing
