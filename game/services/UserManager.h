#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Guid.h"
#include "framework/core/Singleton.h"
#include "game/data/CarInstance.h"
#include "game/data/OrderedTable.h"
#include "game/data/TournamentRace.h"
#include "game/data/User.h"
#include "game/data/UserRecordStore.h"

namespace Game::Managers {

// Holder of the one player record and the only code that changes it: fuel and its refill over time (also
// for the time the game was closed or in the background), coins, car and upgrade purchases, tournament
// progress, the tutorial stage, settings and message flags. Every change is saved at once; the events are
// raised after the save unless a method says otherwise.
//
// Creation loads the record (an absent or unreadable one becomes a new default record, saved at once) and
// saves it; the first frame and every return from the background credit the fuel earned meanwhile; every
// frame refills while the game runs. It needs the document manager (the tuning record and the tournaments)
// created before it.
class UserManager : public TessaroPlatform::DesignPatterns::Singleton<UserManager> {
  public:
    using User = Documents::User;
    using CarInstance = Documents::CarInstance;

    // The settings-store key of the record, and the game setting that holds the save pass phrase (the phrase
    // itself is never in the code).
    static constexpr std::string_view PlayerPrefsUserData = Documents::UserRecordStore::kKey;
    static constexpr std::string_view PlayerPrefsKey = Documents::UserRecordStore::kPassPhraseSetting;

    Engine::Event<int, int> OnCoinsChange;  // old value, new value
    Engine::Event<int, int> OnFuelChange;   // old value, new value
    Engine::Event<User::TutorialStep> OnTutorialFinished;
    Engine::Event<std::shared_ptr<CarInstance>> OnBuyCarSuccess;
    // A tournament other than the last was completed: its index and the tournament.
    Engine::Event<int, std::shared_ptr<Documents::Tournament>> OnTournamentCompleted;
    // The last tournament was completed.
    Engine::Event<> OnGameCompleted;

    // --- views of the record ---
    const Engine::Guid& UserGuid() const { return Record().UserGuid; }
    int UserFuel() const { return Record().Fuel; }
    int UserCoins() const { return Record().Coins; }
    const std::string& UserCarModel() const { return Record().CarModel; }
    const Engine::DateTime& UserLastRefillDate() const { return Record().LastRefillDate; }
    // The owned-car map itself.
    Documents::OrderedTable<std::shared_ptr<CarInstance>>& UserBoughtCars() { return Record().BoughtCars; }
    bool UserSettingsSound() const { return Record().Settings.Sound; }
    bool UserSettingsMusic() const { return Record().Settings.Music; }
    bool UserSettingsNotifications() const { return Record().Settings.Notifications; }
    bool UserPendingMessageTournamentCompleted() const { return Record().PendingMessageTournamentCompleted; }
    bool UserPendingMessageGameCompleted() const { return Record().PendingMessageGameCompleted; }
    int RaceCounter() const { return Record().RaceCounter; }
    User::TutorialStep CurrentTutorial() const { return Record().CurrentTutorial; }

    // --- setters that save ---
    void SetUserSettingsSound(bool on);
    void SetUserSettingsMusic(bool on);
    void SetUserSettingsNotifications(bool on);
    void SetUserCarModel(const std::string& carClassId);
    void SetUserPendingMessageTournamentCompleted(bool pending);
    void SetUserPendingMessageGameCompleted(bool pending);
    void SetRaceCounter(int count);
    // Writes without saving.
    void SetCurrentTutorial(User::TutorialStep step) { Record().CurrentTutorial = step; }

    // The owned car of class CarModel (the stored instance); when that class is not owned, a new preview of
    // it (all-zero owner, every upgrade at level 0) made at each call and not stored.
    std::shared_ptr<CarInstance> UserSelectedCarInstance();
    // Tournament races won, over all tournaments.
    int UserProgress() const;

    // --- fuel ---
    // False, changing nothing, when the fuel would drop below 0; else the fuel moves by `amount` within
    // 0..MaxFuel (spending from a full tank restarts the refill clock), is saved and OnFuelChange is raised.
    bool TryModifyFuel(int amount);
    // Adds up to `numFuel` units one at a time while the tank is not full (each saves and raises
    // OnFuelChange) and reports the units added to analytics; false when none was added.
    bool TryRefillFuel(int numFuel);
    // When the tank will be full at one unit per refill interval (the refill clock when it is full).
    Engine::DateTime GetDateTimeForCompleteFuelRefill() const;
    // That date minus now (zero or negative when the tank is full).
    Engine::TimeSpan GetTimeSpanForCompleteFuelRefill() const;
    // The refill clock becomes now; not saved by itself.
    void ResetLastRefillDate();

    // --- coins ---
    // False, changing nothing, when the coins would drop below 0 (or pass the int range); else saves and
    // raises OnCoinsChange.
    bool ModifyCoins(int amount);
    void ResetMoneyToStartValue();

    // --- purchases ---
    // Buys the car for the price of its class when the coins suffice and no car of its class is owned: the
    // instance itself is stored, owned by the player.
    bool TryToBuyCar(const std::shared_ptr<CarInstance>& carInstance);
    // Buys the next level of the upgrade for an owned car (the instance given is the stored one).
    bool TryToBuyUpgrade(const std::shared_ptr<CarInstance>& carInstance, std::string_view upgradeName);
    void ResetBoughtCars();

    // --- tournament progress (indexes in the order of the document manager's tournaments) ---
    int GetCurrentTournamentIndex() const;
    std::shared_ptr<Documents::TournamentRace> GetCurrentTournamentRace() const;
    int GetCurrentTournamentRaceIndex() const;
    int GetTournamentHighestCompletedRace(int tournamentNumber) const;
    int GetCurrentTournamentRaceDifficulty();
    // A tournament race of that tournament was won; raises OnTournamentCompleted or OnGameCompleted when it
    // completes the tournament, then saves. A number outside the tournament list changes nothing.
    void CompleteTournamentRace(int tournamentNumber);
    void ClearLastTournamentRace(int tournamentNumber);

    // --- tutorial ---
    // Raises OnTutorialFinished with the current stage, then advances the stage (NONE stays NONE) and saves.
    void CurrentTutorialFinished();

    // --- the whole record ---
    void SavePlayerData();
    void LoadPlayerData();
    void ResetUser();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnSingletonDestroy() override;

  private:
    User& Record();
    const User& Record() const;
    // Credits the fuel of every whole refill step strictly before now.
    void CheckOfflineRefill();
    void OnApplicationPause(bool paused);
    std::span<const std::shared_ptr<Documents::Tournament>> Tournaments() const;
    // The first tournament, among the existing ones that progress has reached, with a race still to win.
    std::optional<std::size_t> FirstUnfinishedTournament() const;
    std::vector<int>& PaddedSteps(std::size_t tournamentNumber);

    std::optional<User> userData_;
};

}  // namespace Game::Managers
