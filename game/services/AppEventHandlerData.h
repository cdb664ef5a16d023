#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"

namespace Game::Services {

// The app's identity for stores and outside services: the publisher accounts it is released under, the
// editions' versions, ids and names, store products, notification and achievement tables, cross-promotion
// icons and the support contact. The game reads only the support address (the options screen's contact
// button). The asset is the built-in data file "AppEventHandlerData" (a JSON object of the fields below)
// when one is registered; else its construction defaults. Addresses and the ad network id are settings of
// the game's settings file, not part of the asset.
class AppEventHandlerData {
  public:
    static constexpr std::string_view kAssetName = "AppEventHandlerData";
    // Settings holding the support addresses: accounts 2, 3 and 4 have their own, the others share one.
    static constexpr std::string_view kSupportEmailSetting = "supportEmail";  // account 2
    static constexpr std::string_view kSupportEmailAccount3Setting = "supportEmailAccount3";
    static constexpr std::string_view kSupportEmailAccount4Setting = "supportEmailAccount4";
    static constexpr std::string_view kSupportEmailOtherSetting = "supportEmailOther";
    static constexpr std::string_view kAdNetworkAppIdSetting = "adNetworkAppId";

    // The publisher accounts the app can be released under.
    enum class Account {
        Publisher0 = 0,
        Publisher1 = 1,
        Publisher2 = 2,
        Publisher3 = 3,
        Publisher4 = 4,
        Publisher5 = 5,
        Publisher6 = 6,
        Publisher7 = 7,
        Publisher8 = 8,
        Publisher9 = 9,
    };

    // One edition's store identity.
    struct Edition {
        std::string BundleVersion;
        int VersionCode = 0;
        std::string BundleId;
        std::string GameName;
        std::string CompanyName;
        std::string LeaderboardId;
    };

    struct Achievement {
        std::string Id;
        int Points = 0;
    };

    Account accountiOS = Account::Publisher0;
    Account accountAndroid = Account::Publisher2;
    std::string gameCode;
    Edition freeEdition;
    Edition fullEdition;
    Edition androidEdition;
    std::vector<std::string> storeProducts;
    std::vector<int> notificationsTime;          // seven delays
    std::vector<std::string> notificationsText;  // seven texts
    std::vector<Achievement> achievements;       // five ids with their point thresholds
    std::vector<std::string> crossPromotionIcons;

    // The loaded asset, loaded on first use (and again after Unload).
    static const AppEventHandlerData& Instance();
    // Drops the cached asset.
    static void Unload();

    // The support address of the Android account.
    std::string SupportEmail() const;
    static std::string AdNetworkAppId();

    Account account() const { return accountAndroid; }
    const std::string& BundleVersion() const { return androidEdition.BundleVersion; }
    const std::string& BundleId() const { return androidEdition.BundleId; }
    const std::string& GameName() const { return androidEdition.GameName; }
    const std::string& CompanyName() const { return androidEdition.CompanyName; }
    const std::string& LeaderboardId() const { return androidEdition.LeaderboardId; }
    const std::vector<int>& NotificationsTime() const { return notificationsTime; }
    const std::vector<std::string>& NotificationsText() const { return notificationsText; }

  private:
    static std::shared_ptr<const AppEventHandlerData>& Cached();
};

}  // namespace Game::Services

template <>
struct Engine::JsonEnum<Game::Services::AppEventHandlerData::Account> {
    using E = Game::Services::AppEventHandlerData::Account;
    static constexpr std::array<JsonEnumEntry<E>, 10> entries{{{E::Publisher0, "Publisher0"},
                                                               {E::Publisher1, "Publisher1"},
                                                               {E::Publisher2, "Publisher2"},
                                                               {E::Publisher3, "Publisher3"},
                                                               {E::Publisher4, "Publisher4"},
                                                               {E::Publisher5, "Publisher5"},
                                                               {E::Publisher6, "Publisher6"},
                                                               {E::Publisher7, "Publisher7"},
                                                               {E::Publisher8, "Publisher8"},
                                                               {E::Publisher9, "Publisher9"}}};
};

template <>
struct Engine::JsonFields<Game::Services::AppEventHandlerData::Edition> {
    using R = Game::Services::AppEventHandlerData::Edition;
    static constexpr auto fields = std::make_tuple(
        JsonField("BundleVersion", &R::BundleVersion), JsonField("VersionCode", &R::VersionCode),
        JsonField("BundleId", &R::BundleId), JsonField("GameName", &R::GameName),
        JsonField("CompanyName", &R::CompanyName), JsonField("LeaderboardId", &R::LeaderboardId));
};

template <>
struct Engine::JsonFields<Game::Services::AppEventHandlerData::Achievement> {
    using R = Game::Services::AppEventHandlerData::Achievement;
    static constexpr auto fields = std::make_tuple(JsonField("Id", &R::Id), JsonField("Points", &R::Points));
};

template <>
struct Engine::JsonFields<Game::Services::AppEventHandlerData> {
    using R = Game::Services::AppEventHandlerData;
    static constexpr auto fields = std::make_tuple(
        JsonField("accountiOS", &R::accountiOS), JsonField("accountAndroid", &R::accountAndroid),
        JsonField("gameCode", &R::gameCode), JsonField("freeEdition", &R::freeEdition),
        JsonField("fullEdition", &R::fullEdition), JsonField("androidEdition", &R::androidEdition),
        JsonField("storeProducts", &R::storeProducts), JsonField("notificationsTime", &R::notificationsTime),
        JsonField("notificationsText", &R::notificationsText), JsonField("achievements", &R::achievements),
        JsonField("crossPromotionIcons", &R::crossPromotionIcons));
};
