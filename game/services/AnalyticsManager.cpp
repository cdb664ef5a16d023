/*
 * Turns game events into reports held in a bounded queue. Each Send or Log method builds its
 * arguments and labels as text and passes them to Report, which refreshes the custom dimensions
 * from the current user and stores a copy of them with the event. Awake must run first: it fills
 * the table of upgrade letters that the car and upgrade labels are built from, and it loads or
 * creates the install date that Ftue measures from. Without a user, events are still recorded,
 * with older or empty dimensions and some labels left out.
 */
#include "game/services/AnalyticsManager.h"

#include <charconv>
#include <utility>

#include "engine/core/Format.h"
#include "engine/platform/Clock.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/CarInstance.h"
#include "game/services/UserManager.h"

namespace Game::Managers {
namespace {

// Reads exactly `digits` decimal digits at `at`.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t digits, int& out) {
    // Checked before any character is read, so a field running past the end fails instead of
    // reading outside the text.
    if (at + digits > text.size()) return false;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    // The conversion result needs no check: the loop has proved that these are all digits, and the
    // callers ask for four at most.
    std::from_chars(text.data() + at, text.data() + at + digits, out);
    return true;
}

}  // namespace

void AnalyticsManager::Awake() {
    Singleton::Awake();
    // Names map to letters here; UpgradeLevelsLabel later walks this table, so its order decides
    // the order of levels in the labels.
    for (const Upgrade* u : {&brakeUpgrade_, &engineUpgrade_, &turboUpgrade_, &transmissionUpgrade_,
                             &wheelsUpgrade_, &nitroUpgrade_})
        upgradeLetters_.Set(u->Name, u->Letter);
    customDimensions_ = {};

    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    const std::string stored = store.GetString(kDateInstallKey);
    // No stored date means a first start: the present time becomes the install date and is saved
    // at once, so that later starts measure from the same moment.
    if (stored.empty()) {
        dateInstall_ = Engine::WallClock::Current().NowLocal();
        UpdateCustomDimensions();
        store.SetString(kDateInstallKey, FormatInstallDate(dateInstall_));
        store.Save();
    } else {
        // Stored text that cannot be read gives a default date and is left in the store as it is.
        dateInstall_ = ParseInstallDate(stored).value_or(Engine::DateTime());
    }
}

std::string AnalyticsManager::FormatInstallDate(const Engine::DateTime& local) {
    // Month first and padded to a fixed 19 characters, which ParseInstallDate relies on: 3 July
    // 2024, 9:05:07 becomes "07/03/2024 09:05:07".
    return Engine::Format("{0:00}/{1:00}/{2:0000} {3:00}:{4:00}:{5:00}", local.Month(), local.Day(),
                          local.Year(), local.Hour(), local.Minute(), local.Second());
}

std::optional<Engine::DateTime> AnalyticsManager::ParseInstallDate(std::string_view text) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // Length and separators are checked first, which fixes the field positions: month at 0, day at
    // 3, year at 6, hour at 11, minute at 14 and second at 17.
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    if (!ReadDigits(text, 0, 2, month) || !ReadDigits(text, 3, 2, day) || !ReadDigits(text, 6, 4, year) ||
        !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, minute) ||
        !ReadDigits(text, 17, 2, second))
        return std::nullopt;
    const auto reading = Engine::DateTime::TryCreate(year, month, day, hour, minute, second, 0,
                                                     Engine::DateTimeKind::Unspecified, 0);
    // Digits alone do not make a date; a reading that TryCreate refuses is treated as unreadable
    // text.
    if (!reading) return std::nullopt;
    try {
        return Engine::WallClock::Current().FromLocalReading(*reading);
    } catch (const std::out_of_range&) {
        // A reading that the clock cannot place in local time becomes an empty result, so Awake
        // needs no exception handling.
        return std::nullopt;
    }
}

std::string AnalyticsManager::SignedAmount(int amount) {
    // Negative numbers bring their own sign: 50 gives "+50", 0 gives "+0" and -20 gives "-20".
    return (amount >= 0 ? "+" : "") + std::to_string(amount);
}

std::string AnalyticsManager::Ftue() const {
    const double since = (Engine::WallClock::Current().NowLocal() - dateInstall_).TotalSeconds();
    const UserManager* user = UserManager::Instance();
    const bool tutorialPending =
        user != nullptr && user->CurrentTutorial() != Documents::User::TutorialStep::NONE;
    // Either reason is enough: too little time since the install, or a tutorial step still open.
    // Without a user only the time counts.
    return since < kFtueSeconds || tutorialPending ? "_ftue" : "";
}

void AnalyticsManager::UpdateCustomDimensions() {
    UserManager* user = UserManager::Instance();
    // The dimensions keep their previous values in this case.
    if (user == nullptr) return;  // nothing describes the player yet
    const int tournament = user->GetCurrentTournamentIndex();
    customDimensions_[0] = std::to_string(user->UserCoins());
    customDimensions_[1] = std::to_string(user->UserFuel());
    customDimensions_[2] = user->UserSelectedCarInstance()->CarClassId;
    // The index counts from 0 but is shown from 1: index 2 with highest completed race 4 and
    // difficulty 1 gives "T3_4_1".
    customDimensions_[3] = "T" + std::to_string(tournament + 1) + "_" +
                           std::to_string(user->GetTournamentHighestCompletedRace(tournament)) + "_" +
                           std::to_string(user->GetCurrentTournamentRaceDifficulty());
    customDimensions_[4] = std::to_string(user->RaceCounter());
}

void AnalyticsManager::Report(std::string operation, std::vector<std::string> arguments,
                              std::vector<std::string> labels) {
    // Must come before the push, which copies the dimensions; later changes to the player do not
    // alter a stored report.
    UpdateCustomDimensions();
    // A full queue loses its oldest report. Testing for equality is enough, because reports are
    // added one at a time.
    if (reports_.size() == kMaxReports) reports_.pop_front();
    reports_.push_back(
        AnalyticsReport{std::move(operation), std::move(arguments), std::move(labels), customDimensions_});
}

// Joins letter and level for the table entries from first up to first + count: letters B and E at
// levels 2 and 3 give "B2_E3". The result is empty without a user or when the car lacks a wanted
// upgrade, so a partial label is not returned.
std::optional<std::string> AnalyticsManager::UpgradeLevelsLabel(std::size_t first, std::size_t count) const {
    UserManager* user = UserManager::Instance();
    if (user == nullptr) return std::nullopt;
    const auto car = user->UserSelectedCarInstance();
    std::string label;
    std::size_t position = 0;
    for (const auto& [name, letter] : upgradeLetters_) {
        const bool wanted = position >= first && position < first + count;
        // Advanced before the skip, so that entries outside the range are counted too.
        ++position;
        if (!wanted) continue;
        const int* level = car->UpgradesLevels.Find(name);
        if (level == nullptr) return std::nullopt;
        if (!label.empty()) label += "_";
        label += letter + std::to_string(*level);
    }
    return label;
}

void AnalyticsManager::SendScreen(const std::string& screen) {
    Report("SendScreen", {screen});
}

void AnalyticsManager::SendEventLoadScreen() {
    Report("SendEventLoadScreen", {});
}

void AnalyticsManager::SendEventTutorial(const std::string& step, const std::string& label) {
    Report("SendEventTutorial", {step, label}, {"Step" + step});
}

void AnalyticsManager::SendEventPopup(const std::string& action, const std::string& label) {
    Report("SendEventPopup", {action, label});
}

void AnalyticsManager::SendEventCarSelected() {
    std::vector<std::string> labels;
    const auto firstFour = UpgradeLevelsLabel(0, 4);
    const auto lastTwo = UpgradeLevelsLabel(4, 2);
    // Both labels exist only if there is a user, which is why the pointer below is used without a
    // test. Otherwise the event goes out with no labels.
    if (firstFour && lastTwo) {
        UserManager* user = UserManager::Instance();
        labels = {"Car_" + user->UserSelectedCarInstance()->CarClassId, *firstFour, *lastTwo};
    }
    Report("SendEventCarSelected", {}, std::move(labels));
}

void AnalyticsManager::SendEventUpgrades(const std::string& upgradeName, int upgradeLevel, int upgradePrice) {
    std::vector<std::string> labels;
    const std::string* letter = upgradeLetters_.Find(upgradeName);
    const auto levels = UpgradeLevelsLabel(0, upgradeLetters_.size());
    // An unknown upgrade name or a missing level leaves the labels empty; the raw name, level and
    // price are reported all the same.
    if (letter != nullptr && levels) labels = {"Upgrade_" + *letter + std::to_string(upgradeLevel), *levels};
    Report("SendEventUpgrades", {upgradeName, std::to_string(upgradeLevel), std::to_string(upgradePrice)},
           std::move(labels));
}

void AnalyticsManager::SendEventFinishRace(const Documents::TournamentRace& race,
                                           const Documents::RaceResult& raceResult) {
    UserManager* user = UserManager::Instance();
    int t = user ? user->GetCurrentTournamentIndex() : 0;
    int n = user ? user->GetTournamentHighestCompletedRace(t) : 0;
    if (raceResult.Won) {
        // A win that completed tournament t - 1 has already moved the current index on.
        if (n == 0 && t != 0) {
            t -= 1;
            n = user ? user->GetTournamentHighestCompletedRace(t) : 0;
        }
    } else {
        n += 1;  // the race being attempted
    }
    const std::string raceId = race.Race ? race.Race->RaceId : std::string();
    // A win in the tournament with index 1, race id R7 and n = 5 gives "Win_T2_R7_5"; a loss
    // outside a tournament gives "Lose_RR_R7", without the trailing number.
    std::string result = std::string(raceResult.Won ? "Win" : "Lose") + "_" +
                         (race.IsTournament() ? "T" + std::to_string(t + 1) : std::string("RR")) + "_" +
                         raceId;
    if (race.IsTournament()) result += "_" + std::to_string(n);

    // Distance 12.5, drift 40, tokens 3 of 5, combo 7 and 2.25 seconds give
    // "12.50_40.00%_3/5_7_2.25".
    const std::string statistics =
        Engine::Format("{0:F2}_{1:F2}%_{2}/{3}_{4}_{5:F2}", raceResult.OpponentDistance,
                       raceResult.DriftPercent, raceResult.NitroTokensSuccess, raceResult.NitroTokensTotal,
                       raceResult.MaxCombo, raceResult.SecondsInUberNitro);
    // Without race data the difficulty is written as 0 and the race id stays empty, so the fields
    // keep their positions.
    const std::string more = Engine::Format("{0}_{1}_FR{2:F2}", race.Race ? race.Race->Difficulty : 0,
                                            raceResult.Fails, raceResult.FramesPerSecond);
    Report("SendEventFinishRace", {raceId}, {result, statistics, more});
}

void AnalyticsManager::SendEventCoinsBalance(const std::string& action, int balance) {
    // The same number goes out twice: plain as an argument and signed as the label, so 120 is sent
    // as "120" and "+120".
    Report("SendEventCoinsBalance", {action, std::to_string(balance)}, {SignedAmount(balance)});
}

void AnalyticsManager::SendEventFuelBalance(const std::string& action, int balance) {
    Report("SendEventFuelBalance", {action, std::to_string(balance)}, {SignedAmount(balance)});
}

void AnalyticsManager::SendEventAdsShowStatic(const std::string& label) {
    Report("SendEventAdsShowStatic", {label});
}

void AnalyticsManager::SendEventAdsShowVideo(const std::string& label) {
    Report("SendEventAdsShowVideo", {label});
}

void AnalyticsManager::SendEventAdsShowIncentivized(const std::string& label) {
    Report("SendEventAdsShowIncentivized", {label});
}

void AnalyticsManager::LogEventGoogleAnalytics(const std::string& category, const std::string& action,
                                               const std::string& label) {
    // The label here travels as the third argument; the report's own list of labels stays empty.
    Report("LogEventGoogleAnalytics", {category, action, label});
}

void AnalyticsManager::LogScreenGoogleAnalytics(const std::string& screen) {
    Report("LogScreenGoogleAnalytics", {screen});
}

}  // namespace Game::Managers
