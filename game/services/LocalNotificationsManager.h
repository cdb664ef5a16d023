#pragma once

#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "framework/core/Singleton.h"

namespace Game::Managers {

// Plans the game's local notifications each time the game goes to the background (when the player's
// notifications setting is on): a reminder when the fuel tank will be full again, moved out of the night,
// and two return reminders at 18:00 of the next day and of three days later. The desktop has no
// notification service, so the plan is logged, not scheduled.
//
// Unlike the other managers it does not register itself: nothing asks for its instance.
class LocalNotificationsManager
    : public TessaroPlatform::DesignPatterns::Singleton<LocalNotificationsManager> {
  public:
    struct LocalNotificationInfo {
        int Seconds = 0;  // delay from now
        std::string Text;

        bool operator==(const LocalNotificationInfo&) const = default;
    };

    // Computes the plan (and logs it).
    void ScheduleAllLocalNotifications();
    void ResetAllLocalNotifications() { ScheduleAllLocalNotifications(); }
    // Where a notification service would take one notification and cancel them all; nothing to do here.
    void ScheduleLocalNotification(int /*notificationTime*/, const std::string& /*notificationText*/) {}
    void CancelAllScheduledLocalNotifications() {}

    // The last plan, until the next one.
    const std::vector<LocalNotificationInfo>& RelevantNotifications() const { return relevantNotifications_; }

    // Delivery before this hour or from the late one on moves to this hour.
    static constexpr int kMorningHour = 9;
    static constexpr int kNightHour = 22;
    static constexpr int kReminderHour = 18;
    // Only a delivery at least this far away is moved out of the night.
    static constexpr int kMinSecondsToMove = 3600;

  protected:
    // Replaces the registration of the base: no instance is registered.
    void Awake() override;
    void OnSingletonDestroy() override;

  private:
    void OnApplicationPause(bool paused);

    std::vector<LocalNotificationInfo> relevantNotifications_;
};

}  // namespace Game::Managers
