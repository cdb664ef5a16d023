/*
 * Keeps one shared copy of the app's identity data, built on first request and held until Unload.
 * Instance fills it from the data file through the header's JSON field tables, or leaves the
 * construction defaults when that file is absent or unusable. The support address and the ad
 * network id are read from the game settings at each call; the loaded data only decides, by its
 * Android account, which support setting is read.
 */
#include "game/services/AppEventHandlerData.h"

#include "engine/core/Log.h"
#include "engine/platform/GameConfig.h"
#include "engine/scene/Resources.h"

namespace Game::Services {

std::shared_ptr<const AppEventHandlerData>& AppEventHandlerData::Cached() {
    static std::shared_ptr<const AppEventHandlerData> cached;
    return cached;
}

const AppEventHandlerData& AppEventHandlerData::Instance() {
    std::shared_ptr<const AppEventHandlerData>& cached = Cached();
    if (cached) return *cached;
    auto asset = std::make_shared<AppEventHandlerData>();
    if (const std::optional<std::string> text = Engine::Resources::LoadDataFile(kAssetName)) {
        try {
            Engine::Json::FromJson(Engine::Json::Parse(*text), *asset);
        } catch (const Engine::JsonError& e) {
            Engine::Log::Error(
                std::string("AppEventHandlerData: the asset is not usable, the defaults stand: ") + e.what());
            // The failed reading may have filled some fields already, so a fresh object takes its
            // place and file values never mix with defaults.
            asset = std::make_shared<AppEventHandlerData>();
        }
    }
    cached = std::move(asset);
    return *cached;
}

void AppEventHandlerData::Unload() {
    // The cache is the object's only owner, so a reference obtained from Instance must not be used
    // after this.
    Cached().reset();
}

std::string AppEventHandlerData::SupportEmail() const {
    switch (accountAndroid) {
        case Account::Publisher2:
            return Engine::GameConfig::Get(kSupportEmailSetting);
        case Account::Publisher3:
            return Engine::GameConfig::Get(kSupportEmailAccount3Setting);
        case Account::Publisher4:
            return Engine::GameConfig::Get(kSupportEmailAccount4Setting);
        default:
            return Engine::GameConfig::Get(kSupportEmailOtherSetting);
    }
}

std::string AppEventHandlerData::AdNetworkAppId() {
    return Engine::GameConfig::Get(kAdNetworkAppIdSetting);
}

}  // namespace Game::Services
