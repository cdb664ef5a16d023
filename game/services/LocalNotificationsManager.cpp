/*
 * Rebuilds a list of delayed reminders whenever the game is paused, and logs it. Each delay is
 * counted in whole seconds from a single reading of the clock. Hours of the day are judged on the
 * local reading, and a chosen hour is turned back through the clock's zone before the delay is
 * measured. The pause subscription made in Awake lasts until OnSingletonDestroy.
 */
#include "game/services/LocalNotificationsManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "game/data/GlobalConstants.h"
#include "game/services/UserManager.h"

namespace Game::Managers {
namespace {

// The instant at which the wall clock's zone shows `hour`:00 on the day `days` after the local reading's.
Engine::DateTime AtHour(const Engine::DateTime& local, int days, int hour) {
    // Dropping the ticks beyond the last whole day leaves midnight: 15:20 with days 1 and hour 18
    // gives 18:00 on the next day.
    const std::int64_t midnight = local.Ticks() - local.Ticks() % Engine::TimeSpan::TicksPerDay;
    const std::int64_t reading =
        midnight + days * Engine::TimeSpan::TicksPerDay + hour * Engine::TimeSpan::TicksPerHour;
    return Engine::WallClock::Current().FromLocalReading(Engine::DateTime::FromTicks(reading));
}

// Whole seconds, truncated toward zero.
int WholeSeconds(Engine::TimeSpan span) {
    const double seconds = std::trunc(span.TotalSeconds());
    // Casting a double outside int's range is undefined behaviour, so the value is clamped first.
    return static_cast<int>(std::clamp(seconds, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

int SecondsBetween(const Engine::DateTime& from, const Engine::DateTime& to) {
    return WholeSeconds(to - from);
}

}  // namespace

void LocalNotificationsManager::Awake() {
    relevantNotifications_.clear();
    Engine::Application::pauseChanged.Add(this, &LocalNotificationsManager::OnApplicationPause);
}

void LocalNotificationsManager::OnSingletonDestroy() {
    Engine::Application::pauseChanged.Remove(this, &LocalNotificationsManager::OnApplicationPause);
}

void LocalNotificationsManager::OnApplicationPause(bool paused) {
    const UserManager* user = UserManager::Instance();
    // Without a user manager, or with the setting off, the previous plan stays as it was.
    if (paused && user != nullptr && user->UserSettingsNotifications()) ScheduleAllLocalNotifications();
}

void LocalNotificationsManager::ScheduleAllLocalNotifications() {
    relevantNotifications_.clear();
    const Engine::IWallClock& clock = Engine::WallClock::Current();
    const Engine::DateTime now = clock.NowLocal();

    // A date past the calendar's end abandons the remaining steps; reminders added before it stay
    // in the list and are still logged.
    try {
        if (const UserManager* user = UserManager::Instance()) {
            const int untilFull = WholeSeconds(user->GetTimeSpanForCompleteFuelRefill());
            // A full tank leaves no time to wait and so gets no reminder.
            if (untilFull > 0)
                relevantNotifications_.push_back({untilFull, GlobalConstants::NotificationRelevantFuel()});
        }
        std::stable_sort(relevantNotifications_.begin(), relevantNotifications_.end(),
                         [](const auto& a, const auto& b) { return a.Seconds < b.Seconds; });

        // Out of the night: before the morning it waits for the morning, from the late hour on for the next
        // one.
        if (!relevantNotifications_.empty() && relevantNotifications_.front().Seconds >= kMinSecondsToMove) {
            // Only the fuel reminder can be in the list by now; the return reminders are added
            // later and are not moved.
            LocalNotificationInfo& first = relevantNotifications_.front();
            const Engine::DateTime at = clock.ToLocal(now.AddSeconds(first.Seconds));
            if (at.Hour() < kMorningHour) {
                // Already past midnight, so the morning is on the same day: 02:30 becomes 09:00
                // with 0 days added.
                first.Seconds = SecondsBetween(now, AtHour(at, 0, kMorningHour));
            } else if (at.Hour() >= kNightHour) {
                // Still before midnight, so the morning is a day later: at 20:00, a tank full in
                // 10800 s gives 23:00, which moves to 09:00 and a delay of 46800 s if the zone's
                // offset stays the same.
                first.Seconds = SecondsBetween(now, AtHour(at, 1, kMorningHour));
            }
        }

        // Days count from today's date, even before 18:00: planned at 20:00, this is 22 hours
        // away, or 79200 s.
        relevantNotifications_.push_back({SecondsBetween(now, AtHour(now, 1, kReminderHour)),
                                          GlobalConstants::NotificationVisibilityD1()});
        relevantNotifications_.push_back({SecondsBetween(now, AtHour(now, 3, kReminderHour)),
                                          GlobalConstants::NotificationVisibilityD3()});
    } catch (const std::out_of_range&) {
        // At the end of the calendar there is nothing left to plan.
    }

    std::string plan = "Local notifications planned (the desktop schedules none):";
    for (const LocalNotificationInfo& n : relevantNotifications_)
        plan += " in " + std::to_string(n.Seconds) + " s \"" + n.Text + "\";";
    Engine::Log::Info(plan);
}

}  // namespace Game::Managers
