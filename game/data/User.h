#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Guid.h"
#include "engine/core/Json.h"
#include "game/data/CarInstance.h"
#include "game/data/OrderedTable.h"

namespace Game::Documents {

// The saved state of the one player. The user manager holds the one record and is the only code that
// changes it; the fields are the saved form, under these key names and in this order.
struct User {
    // The three switches of the options screen; a new set has all three on.
    struct UserSettings {
        bool Music = true;
        bool Sound = true;
        bool Notifications = true;

        bool operator==(const UserSettings&) const = default;
    };

    // The tutorial stage still to play, stored as its number.
    enum class TutorialStep { INGAME1 = 0, MENUS1 = 1, INGAME2 = 2, MENUS2 = 3, NONE = 4 };

    Engine::Guid UserGuid;  // also the owner id of every owned car
    std::optional<std::string> Name;
    int Fuel = 0;
    int Coins = 0;
    // A record read without settings has them all on.
    UserSettings Settings;
    TutorialStep CurrentTutorial = TutorialStep::INGAME1;
    std::string CarModel;  // class id of the selected car
    // The owned cars, one per class, by class id; shared so that the garage and the upgrade screen change
    // the stored instance itself.
    OrderedTable<std::shared_ptr<CarInstance>> BoughtCars;
    // Element t: races won in tournament t, in the order of the "Tournaments" sheet.
    std::vector<int> TournamentsCompletedSteps;
    // The fuel refill clock, a local date and time; the earliest date in a record read without one.
    Engine::DateTime LastRefillDate;
    bool PendingMessageTournamentCompleted = false;
    bool PendingMessageGameCompleted = false;
    int RaceCounter = 0;

    // The record a new player starts with: a new id, the start name, fuel, coins and car model of the tuning
    // record as loaded now, every setting on, the first tutorial stage, the refill clock at now (local), no
    // car owned, no progress and no pending message.
    static User GetNewDefaultUser();

    // Equal saved forms (owned cars compared by value).
    friend bool operator==(const User& a, const User& b);
};

}  // namespace Game::Documents

// The saved forms: the player record, its settings, its tutorial stage (a number) and an owned car (its
// class is not saved; it is looked up again after loading).
template <>
struct Engine::JsonFields<Game::Documents::CarInstance> {
    using R = Game::Documents::CarInstance;
    static constexpr auto fields =
        std::make_tuple(JsonField("CarClassId", &R::CarClassId), JsonField("OwnerGUID", &R::OwnerGUID),
                        JsonField("UpgradesLevels", &R::UpgradesLevels));
};

template <>
struct Engine::JsonFields<Game::Documents::User::UserSettings> {
    using R = Game::Documents::User::UserSettings;
    static constexpr auto fields =
        std::make_tuple(JsonField("Music", &R::Music), JsonField("Sound", &R::Sound),
                        JsonField("Notifications", &R::Notifications));
};

template <>
struct Engine::JsonEnum<Game::Documents::User::TutorialStep> {
    using E = Game::Documents::User::TutorialStep;
    static constexpr std::array<JsonEnumEntry<E>, 5> entries{{{E::INGAME1, "INGAME1"},
                                                              {E::MENUS1, "MENUS1"},
                                                              {E::INGAME2, "INGAME2"},
                                                              {E::MENUS2, "MENUS2"},
                                                              {E::NONE, "NONE"}}};
};

template <>
struct Engine::JsonFields<Game::Documents::User> {
    using R = Game::Documents::User;
    static constexpr auto fields = std::make_tuple(
        JsonField("UserGuid", &R::UserGuid), JsonField("Name", &R::Name), JsonField("Fuel", &R::Fuel),
        JsonField("Coins", &R::Coins), JsonField("Settings", &R::Settings),
        JsonField("CurrentTutorial", &R::CurrentTutorial), JsonField("CarModel", &R::CarModel),
        JsonField("BoughtCars", &R::BoughtCars),
        JsonField("TournamentsCompletedSteps", &R::TournamentsCompletedSteps),
        JsonField("LastRefillDate", &R::LastRefillDate),
        JsonField("PendingMessageTournamentCompleted", &R::PendingMessageTournamentCompleted),
        JsonField("PendingMessageGameCompleted", &R::PendingMessageGameCompleted),
        JsonField("RaceCounter", &R::RaceCounter));
};
