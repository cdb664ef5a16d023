#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/OrderedMap.h"
#include "framework/core/Singleton.h"
#include "game/data/Race.h"
#include "game/data/TournamentRace.h"
#include "game/services/AnalyticsReport.h"

namespace Game::Managers {

// The game's analytics front. Screens and game events are reported to it by name; every report refreshes
// the five custom dimensions that describe the player at that moment (from the user manager) and builds
// the report's labels. No analytics service is attached: each report is kept in an in-memory log (the
// latest kMaxReports), the place where a service would be called.
//
// At creation it reads the install date from the settings store ("dateInstallEvent"), or, at the first
// start, takes now and writes it. It needs the user manager created before it.
class AnalyticsManager : public TessaroPlatform::DesignPatterns::Singleton<AnalyticsManager> {
  public:
    static constexpr std::string_view kDateInstallKey = "dateInstallEvent";
    static constexpr std::size_t kMaxReports = 1000;
    // Time since the install during which a player counts as new.
    static constexpr double kFtueSeconds = 600.0;

    // An upgrade name as the car records use it, with its one-letter code.
    struct Upgrade {
        std::string Name;
        std::string Letter;
    };

    void SendScreen(const std::string& screen);
    void SendEventLoadScreen();
    void SendEventTutorial(const std::string& step, const std::string& label);
    void SendEventPopup(const std::string& action, const std::string& label);
    void SendEventCarSelected();
    void SendEventUpgrades(const std::string& upgradeName, int upgradeLevel, int upgradePrice);
    void SendEventFinishRace(const Documents::TournamentRace& race, const Documents::RaceResult& raceResult);
    void SendEventCoinsBalance(const std::string& action, int balance);
    void SendEventFuelBalance(const std::string& action, int balance);
    void SendEventAdsShowStatic(const std::string& label);
    void SendEventAdsShowVideo(const std::string& label);
    void SendEventAdsShowIncentivized(const std::string& label);
    void LogEventGoogleAnalytics(const std::string& category, const std::string& action,
                                 const std::string& label);
    void LogScreenGoogleAnalytics(const std::string& screen);

    // "_ftue" while less than kFtueSeconds have passed since the install or a tutorial stage is pending,
    // else empty text.
    std::string Ftue() const;

    const std::array<std::string, 5>& CustomDimensions() const { return customDimensions_; }
    const Engine::DateTime& DateInstall() const { return dateInstall_; }
    // The reports made, oldest first.
    const std::deque<AnalyticsReport>& Reports() const { return reports_; }

    // The install date's stored text, "MM/dd/yyyy HH:mm:ss" of the local reading, and its reading back on
    // the wall clock's zone; none for any other text.
    static std::string FormatInstallDate(const Engine::DateTime& local);
    static std::optional<Engine::DateTime> ParseInstallDate(std::string_view text);
    // "+" before an amount of 0 or more; a negative one keeps its own sign.
    static std::string SignedAmount(int amount);

  protected:
    void Awake() override;

  private:
    void UpdateCustomDimensions();
    void Report(std::string operation, std::vector<std::string> arguments,
                std::vector<std::string> labels = {});
    // The selected car's level of each upgrade from `first`, `count` of them, as "B2_E1_..."; none when the
    // car lacks one of them.
    std::optional<std::string> UpgradeLevelsLabel(std::size_t first, std::size_t count) const;

    const Upgrade brakeUpgrade_{"BRAKES", "B"};
    const Upgrade engineUpgrade_{"ENGINE", "E"};
    const Upgrade turboUpgrade_{"TURBO", "T"};
    const Upgrade transmissionUpgrade_{"TRANSMISSION", "t"};
    const Upgrade wheelsUpgrade_{"WHEELS", "W"};
    const Upgrade nitroUpgrade_{"NITRO", "N"};
    Engine::OrderedMap<std::string, std::string> upgradeLetters_;

    std::array<std::string, 5> customDimensions_;
    Engine::DateTime dateInstall_;
    std::deque<AnalyticsReport> reports_;
};

}  // namespace Game::Managers
