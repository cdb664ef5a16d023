/*
 * Holds the player record in memory and writes it to the store. Methods reach it through Record(),
 * which makes a default user when none is held. Fuel and coin moves go through TryModifyFuel and
 * ModifyCoins, which check bounds, save, then raise their event. Refill timing rests on one date,
 * LastRefillDate, moved by the per-frame check, by the offline catch-up and by spending from a
 * full tank. Tournament progress is a vector of races won, one entry for each tournament reached.
 */
#include "game/services/UserManager.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "game/data/CarClass.h"
#include "game/data/DocumentManager.h"
#include "game/data/UserRecordStore.h"
#include "game/services/AnalyticsManager.h"

namespace Game::Managers {
namespace {

using Documents::GlobalParameters;

const GlobalParameters& Parameters() {
    return DocumentManager::GlobalParameters();
}

// Local wall time: the refill date is both written from this clock and compared with it, so the
// two uses must stay on the same one.
Engine::DateTime Now() {
    return Engine::WallClock::Current().NowLocal();
}

// Saturates instead of wrapping: 3000000000 becomes INT_MAX, 2147483647.
int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// A span of minutes as ticks; none when it is not a finite span the calendar can hold.
std::optional<Engine::TimeSpan> MinutesSpan(double minutes) {
    try {
        return Engine::TimeSpan::FromMinutes(minutes);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

}  // namespace

// --- life ------------------------------------------------------------------------------------------------

void UserManager::Awake() {
    Singleton::Awake();
    // Loading has to come before the save, since Record() would otherwise make a default user and
    // the save would write it over the stored one.
    LoadPlayerData();
    SavePlayerData();  // every start writes the record
    Engine::Application::pauseChanged.Add(this, &UserManager::OnApplicationPause);
}

void UserManager::OnSingletonDestroy() {
    // Pairs with the Add in Awake, so the static event keeps no pointer to a destroyed manager.
    Engine::Application::pauseChanged.Remove(this, &UserManager::OnApplicationPause);
}

void UserManager::Start() {
    CheckOfflineRefill();
}

void UserManager::Update() {
    const GlobalParameters& p = Parameters();
    const double elapsedMinutes = (Now() - Record().LastRefillDate).TotalMinutes();
    // The date moves only when fuel was really added. With a full tank TryRefillFuel returns false
    // and the date stays, until TryModifyFuel sets it anew at the next spending.
    if (elapsedMinutes >= p.MinutesBetweenFuelRefill && TryRefillFuel(p.NumFuelPerRefill))
        ResetLastRefillDate();
}

void UserManager::OnApplicationPause(bool paused) {
    // Nothing is noted on leaving: the time away is measured on return, from the stored refill
    // date.
    if (!paused) CheckOfflineRefill();
}

void UserManager::CheckOfflineRefill() {
    const GlobalParameters& p = Parameters();
    // The floor of one minute keeps a zero or negative setting from becoming a zero divisor below.
    const std::optional<Engine::TimeSpan> step =
        MinutesSpan(std::max(static_cast<double>(p.MinutesBetweenFuelRefill), 1.0));
    std::int64_t total = 0;
    if (step && step->Ticks() > 0) {
        // The whole steps that end strictly before now, counted at once rather than stepped one by one, so a
        // clock at the earliest date (a record without one) neither stalls the frame nor overflows the sum.
        User& user = Record();
        const std::int64_t elapsed = (Now() - user.LastRefillDate).Ticks();
        if (elapsed > 0) {
            // Subtracting one tick leaves out a step that ends exactly now. With 10-minute steps,
            // 35 minutes give 3 steps and move the date by 30, so 5 minutes still count towards
            // the next unit; exactly 30 minutes give 2 steps and leave a full interval for Update
            // to grant.
            const std::int64_t steps = (elapsed - 1) / step->Ticks();
            user.LastRefillDate = user.LastRefillDate.AddTicks(steps * step->Ticks());
            const std::int64_t perStep = p.NumFuelPerRefill;
            // Dividing first keeps the product within int: at 2 units per step, more than
            // 1073741823 steps give INT_MAX.
            if (perStep > 0) total = steps > INT_MAX / perStep ? INT_MAX : steps * perStep;
        }
    }
    // Even a total of INT_MAX costs only as many passes as units are missing, because
    // TryRefillFuel stops at a full tank.
    TryRefillFuel(ClampToInt(total));
}

// --- the record ------------------------------------------------------------------------------------------

Documents::User& UserManager::Record() {
    // Creation on first use is what lets LoadPlayerData leave the member empty.
    if (!userData_) userData_ = User::GetNewDefaultUser();
    return *userData_;
}

const Documents::User& UserManager::Record() const {
    // A const read cannot create the record, so it sees a shared, default-constructed User, which
    // is not the one GetNewDefaultUser makes, and userData_ stays empty.
    static const User kEmpty;
    return userData_ ? *userData_ : kEmpty;
}

void UserManager::SavePlayerData() {
    Documents::UserRecordStore().Save(Record());
}

void UserManager::LoadPlayerData() {
    Documents::UserRecordStore store;
    Documents::UserRecordStore::LoadResult loaded = store.Load();
    using Outcome = Documents::UserRecordStore::LoadOutcome;
    // NoRecord only clears the member, while Absent and Unreadable store a default right here.
    // Within Awake both ways end with a stored record, since a save follows the load.
    switch (loaded.Outcome) {
        case Outcome::Loaded:
            userData_ = std::move(loaded.Record);
            break;
        case Outcome::NoRecord:
            userData_.reset();  // the next save stores a new default record
            break;
        case Outcome::Absent:
        case Outcome::Unreadable:  // kept aside by the store before this replaces it
            userData_ = User::GetNewDefaultUser();
            SavePlayerData();
            break;
    }
}

void UserManager::ResetUser() {
    // Neither OnCoinsChange nor OnFuelChange is raised for the new amounts, so code that displays
    // them has to read them again.
    userData_ = User::GetNewDefaultUser();
    SavePlayerData();
}

// --- setters ---------------------------------------------------------------------------------------------

void UserManager::SetUserSettingsSound(bool on) {
    Record().Settings.Sound = on;
    SavePlayerData();
}

void UserManager::SetUserSettingsMusic(bool on) {
    Record().Settings.Music = on;
    SavePlayerData();
}

void UserManager::SetUserSettingsNotifications(bool on) {
    Record().Settings.Notifications = on;
    SavePlayerData();
}

void UserManager::SetUserCarModel(const std::string& carClassId) {
    // Ownership is not checked: with the id of a car not owned, UserSelectedCarInstance hands out
    // a preview.
    Record().CarModel = carClassId;
    SavePlayerData();
}

void UserManager::SetUserPendingMessageTournamentCompleted(bool pending) {
    Record().PendingMessageTournamentCompleted = pending;
    SavePlayerData();
}

void UserManager::SetUserPendingMessageGameCompleted(bool pending) {
    Record().PendingMessageGameCompleted = pending;
    SavePlayerData();
}

void UserManager::SetRaceCounter(int count) {
    Record().RaceCounter = count;
    SavePlayerData();
}

std::shared_ptr<Documents::CarInstance> UserManager::UserSelectedCarInstance() {
    User& user = Record();
    if (const auto* owned = user.BoughtCars.Find(user.CarModel)) return *owned;
    DocumentManager* documents = DocumentManager::Instance();
    auto preview = std::make_shared<CarInstance>(documents ? documents->GetCarClass(user.CarModel) : nullptr,
                                                 Engine::Guid());
    // The class passed above can be null, so the id is set separately and the preview still names
    // its model.
    preview->CarClassId = user.CarModel;
    return preview;
}

int UserManager::UserProgress() const {
    // Summed in 64 bits and cut to int at the end; steps of {5, 3, 1} give 9.
    std::int64_t sum = 0;
    for (int steps : Record().TournamentsCompletedSteps)
        sum += steps;
    return ClampToInt(sum);
}

// --- fuel ------------------------------------------------------------------------------------------------

bool UserManager::TryModifyFuel(int amount) {
    User& user = Record();
    const int maxFuel = Parameters().MaxFuel;
    const int old = user.Fuel;
    const std::int64_t next = static_cast<std::int64_t>(old) + amount;
    // Only the lower bound refuses; a gain past the top is clipped. With MaxFuel 10 and 8 in the
    // tank, +5 ends at 10 and returns true, while -9 would be -1 and returns false with nothing
    // saved.
    if (next < 0) return false;
    // std::clamp requires its upper bound not to be below the lower one, hence the max with 0 for
    // a negative MaxFuel.
    user.Fuel = ClampToInt(std::clamp<std::int64_t>(next, 0, std::max(maxFuel, 0)));
    // Spending from a full tank starts a new interval; while the tank is full the clock stands.
    if (amount < 0 && old == maxFuel) user.LastRefillDate = Now();
    SavePlayerData();
    // Raised even when clipping left the fuel as it was, so a handler can receive equal values.
    OnFuelChange.Raise(old, user.Fuel);
    return true;
}

bool UserManager::TryRefillFuel(int numFuel) {
    if (numFuel <= 0) return false;
    int added = 0;
    // The record is read again on each pass because OnFuelChange handlers run inside
    // TryModifyFuel. At 8 of 10, a request for 5 makes two passes and reports 2.
    for (int i = 0; i < numFuel && Record().Fuel < Parameters().MaxFuel; ++i) {
        const int before = Record().Fuel;
        TryModifyFuel(1);
        added += Record().Fuel - before;
    }
    // This result tells Update to leave the refill date alone.
    if (added == 0) return false;
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->SendEventFuelBalance("Refill", added);
    return true;
}

Engine::DateTime UserManager::GetDateTimeForCompleteFuelRefill() const {
    const User& user = Record();
    const GlobalParameters& p = Parameters();
    if (user.Fuel >= p.MaxFuel) return user.LastRefillDate;
    // At 15 minutes per unit and 7 of 10 in the tank, the wait is 45 minutes.
    const std::optional<Engine::TimeSpan> wait =
        MinutesSpan(static_cast<double>(p.MinutesBetweenFuelRefill) * (p.MaxFuel - user.Fuel));
    // A valid span can still carry the date past the calendar's end; that and a missing span both
    // fall through to the latest date.
    try {
        if (wait) return user.LastRefillDate + *wait;
    } catch (const std::out_of_range&) {
    }
    return Engine::DateTime::FromTicks(Engine::DateTime::MaxTicks);  // beyond the calendar: never
}

Engine::TimeSpan UserManager::GetTimeSpanForCompleteFuelRefill() const {
    return GetDateTimeForCompleteFuelRefill() - Now();
}

void UserManager::ResetLastRefillDate() {
    Record().LastRefillDate = Now();
}

// --- coins -----------------------------------------------------------------------------------------------

bool UserManager::ModifyCoins(int amount) {
    User& user = Record();
    const std::int64_t next = static_cast<std::int64_t>(user.Coins) + amount;
    // Coins past the int range are refused, not clipped as fuel is. From 100 coins, -100 leaves 0
    // and succeeds, while -101 changes nothing.
    if (next < 0 || next > INT_MAX) return false;
    const int old = user.Coins;
    user.Coins = static_cast<int>(next);
    SavePlayerData();
    OnCoinsChange.Raise(old, user.Coins);
    return true;
}

void UserManager::ResetMoneyToStartValue() {
    User& user = Record();
    const int old = user.Coins;
    // Written directly, so the bounds check of ModifyCoins does not apply to the configured
    // amount.
    user.Coins = Parameters().StartCoins;
    SavePlayerData();
    OnCoinsChange.Raise(old, user.Coins);
}

// --- purchases -------------------------------------------------------------------------------------------

bool UserManager::TryToBuyCar(const std::shared_ptr<CarInstance>& carInstance) {
    if (!carInstance) return false;
    const auto& carClass = carInstance->GetCarClass();
    if (!carClass) return false;  // a car of no loaded class has no price
    const int price = carClass->GetCarPrice();
    User& user = Record();
    // Both refusals come before the first write, and the coins checked here cover the price that
    // ModifyCoins takes below.
    if (user.Coins < price || user.BoughtCars.Contains(carInstance->CarClassId)) return false;
    carInstance->OwnerGUID = user.UserGuid;
    // Stored before the coins are taken, because ModifyCoins does the saving: its one save then
    // holds both the car and the payment, and OnCoinsChange handlers already see the car as owned.
    user.BoughtCars.Set(carInstance->CarClassId, carInstance);
    ModifyCoins(-price);
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->SendEventCoinsBalance("BuyCar_" + carInstance->CarClassId, -price);
    OnBuyCarSuccess.Raise(carInstance);
    return true;
}

bool UserManager::TryToBuyUpgrade(const std::shared_ptr<CarInstance>& carInstance,
                                  std::string_view upgradeName) {
    if (!carInstance || !Record().BoughtCars.Contains(carInstance->CarClassId)) return false;
    const int price = carInstance->GetUpgradeNextLevelPrice(upgradeName);
    // A negative price means there is nothing to buy; a price of 0 goes through.
    if (price < 0) return false;
    // The coins go first and come back if the upgrade is refused: 500 becomes 300, then 500 again.
    // Each of the two moves saves and raises OnCoinsChange.
    if (!ModifyCoins(-price)) return false;
    if (!carInstance->TryToImproveUpgrade(upgradeName)) {
        ModifyCoins(price);
        return false;
    }
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->SendEventCoinsBalance("BuyUpgrade_" + std::string(upgradeName), -price);
    // The save inside ModifyCoins ran before the upgrade was applied, so the new level needs this
    // one.
    SavePlayerData();
    return true;
}

void UserManager::ResetBoughtCars() {
    // CarModel keeps its value, so the selected car turns into a preview of the same class.
    Record().BoughtCars = Documents::OrderedTable<std::shared_ptr<CarInstance>>();
    SavePlayerData();
}

// --- tournament progress ---------------------------------------------------------------------------------

std::span<const std::shared_ptr<Documents::Tournament>> UserManager::Tournaments() const {
    // Without a document manager the list is simply empty, so callers need no null check of their
    // own.
    const DocumentManager* documents = DocumentManager::Instance();
    return documents ? documents->TournamentsList()
                     : std::span<const std::shared_ptr<Documents::Tournament>>();
}

std::optional<std::size_t> UserManager::FirstUnfinishedTournament() const {
    const std::vector<int>& steps = Record().TournamentsCompletedSteps;
    const auto tournaments = Tournaments();
    // Progress saved under a longer tournament list reads only the tournaments that exist now.
    const std::size_t count = std::min(steps.size(), tournaments.size());
    for (std::size_t t = 0; t < count; ++t) {
        if (!tournaments[t]) continue;
        // The cast keeps the comparison signed. With 3 and 4 races, steps of {3, 1} give index 1;
        // {3, 4} give no tournament.
        if (steps[t] < static_cast<std::int64_t>(tournaments[t]->RacesList.size())) return t;
    }
    return std::nullopt;
}

int UserManager::GetCurrentTournamentIndex() const {
    const std::vector<int>& steps = Record().TournamentsCompletedSteps;
    if (steps.empty()) return 0;
    const std::optional<std::size_t> t = FirstUnfinishedTournament();
    // With all reached tournaments finished, the index is one past the last entry: 2 for two of
    // them.
    return static_cast<int>(t ? *t : steps.size());
}

std::shared_ptr<Documents::TournamentRace> UserManager::GetCurrentTournamentRace() const {
    const std::vector<int>& steps = Record().TournamentsCompletedSteps;
    const auto tournaments = Tournaments();
    if (steps.empty())
        return tournaments.empty() || !tournaments[0] ? nullptr : tournaments[0]->GetTournamentRace(0);
    const std::optional<std::size_t> t = FirstUnfinishedTournament();
    // The number of races won is also the index of the next race: after 2 wins, the race at index
    // 2 is due.
    return t ? tournaments[*t]->GetTournamentRace(steps[*t]) : nullptr;
}

int UserManager::GetCurrentTournamentRaceIndex() const {
    const std::vector<int>& steps = Record().TournamentsCompletedSteps;
    if (steps.empty()) return 0;
    const std::optional<std::size_t> t = FirstUnfinishedTournament();
    // Here -1 means no race is left, as distinct from 0, the first race.
    return t ? steps[*t] : -1;
}

int UserManager::GetTournamentHighestCompletedRace(int tournamentNumber) const {
    const std::vector<int>& steps = Record().TournamentsCompletedSteps;
    if (tournamentNumber < 0 || static_cast<std::size_t>(tournamentNumber) >= steps.size()) return 0;
    return steps[static_cast<std::size_t>(tournamentNumber)];
}

int UserManager::GetCurrentTournamentRaceDifficulty() {
    const auto race = GetCurrentTournamentRace();
    if (!race) return -1;
    return race->GetDifficulty(*UserSelectedCarInstance());
}

std::vector<int>& UserManager::PaddedSteps(std::size_t tournamentNumber) {
    std::vector<int>& steps = Record().TournamentsCompletedSteps;
    // Grows and never shrinks: {3} asked for index 2 becomes {3, 0, 0}.
    if (steps.size() <= tournamentNumber) steps.resize(tournamentNumber + 1, 0);
    return steps;
}

void UserManager::CompleteTournamentRace(int tournamentNumber) {
    const auto tournaments = Tournaments();
    if (tournamentNumber < 0 || static_cast<std::size_t>(tournamentNumber) >= tournaments.size()) {
        Engine::Log::Error("UserManager: no tournament " + std::to_string(tournamentNumber) +
                           " to complete a race of");
        return;
    }
    const auto t = static_cast<std::size_t>(tournamentNumber);
    std::vector<int>& steps = PaddedSteps(t);
    if (steps[t] < INT_MAX) steps[t] += 1;
    const auto& tournament = tournaments[t];
    // Equality, not at-least, so winning again after the last race is silent. With 4 races the
    // fourth win raises the event and a fifth does not.
    if (tournament && steps[t] == static_cast<std::int64_t>(tournament->RacesList.size())) {
        if (t + 1 < tournaments.size()) {
            steps.push_back(0);  // the next tournament's entry
            OnTournamentCompleted.Raise(tournamentNumber, tournament);
        } else {
            OnGameCompleted.Raise();
        }
    }
    // Handlers of the events above have already run, so record changes they made are stored too.
    SavePlayerData();
}

void UserManager::ClearLastTournamentRace(int tournamentNumber) {
    if (tournamentNumber < 0) return;
    const auto t = static_cast<std::size_t>(tournamentNumber);
    std::vector<int>& steps = PaddedSteps(t);
    // For tournament 1, {3, 2} becomes {3, 1}; {3, 0} has no win there to take back and becomes
    // {2, 0}.
    if (steps[t] >= 1) {
        steps[t] -= 1;
    } else if (t > 0) {
        steps[t - 1] -= 1;
    }
    SavePlayerData();
}

// --- tutorial --------------------------------------------------------------------------------------------

void UserManager::CurrentTutorialFinished() {
    User& user = Record();
    // Taken before the event, so the advance starts from the announced stage even if a handler
    // sets another one.
    const User::TutorialStep finished = user.CurrentTutorial;
    OnTutorialFinished.Raise(finished);
    // Past the last stage there is no number the record could read back.
    if (finished != User::TutorialStep::NONE)
        user.CurrentTutorial = static_cast<User::TutorialStep>(static_cast<int>(finished) + 1);
    SavePlayerData();
}

}  // namespace Game::Managers
