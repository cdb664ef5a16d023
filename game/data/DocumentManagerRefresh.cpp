#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/data/DocumentManager.h"
#include "game/data/GoogleSpreadsheet.h"

// The document manager's downloads: the online refresh chain that runs after the start-up load, and the
// development path that downloads sheets before loading them.

namespace Game::Managers {

void DocumentManager::StopRefresh(std::string_view why) {
    refreshQueue_.clear();
    refreshState_ = RefreshState::Stopped;
    Engine::Log::Info(std::string(kLogPrefix) + "online refresh stopped: " + std::string(why));
}

void DocumentManager::UpdateAllCaches() {
    if (refreshState_ != RefreshState::NotStarted) return;  // once per start
    if (spreadsheet_->webServiceUrl.empty()) {
        refreshState_ = RefreshState::Disabled;
        Engine::Log::Info(std::string(kLogPrefix) +
                          "no gateway endpoint is set: the sheets are not refreshed");
        return;
    }
    // This build's data version: the gateway's sheets are cached only when they are for the same version.
    // The built-in copy is the reference, since a cached "Version" left by an older build would otherwise
    // keep every later build from refreshing.
    auto local = VersionNumber(spreadsheet_->GetResourcesData(kSheetVersion));
    if (!local) local = VersionNumber(spreadsheet_->GetTempData(kSheetVersion));
    if (!local) {
        refreshState_ = RefreshState::Stopped;
        Engine::Log::Info(std::string(kLogPrefix) + "no local data version: the sheets are not refreshed");
        return;
    }
    refreshState_ = RefreshState::Running;
    // The first "Version" is only compared, never cached: caching it next to older sheets would make the
    // next start take them for current.
    spreadsheet_->cache = false;
    const std::int64_t localVersion = *local;
    Engine::Ref<DocumentManager> self(this);
    spreadsheet_->GetOnlineData(
        [self, localVersion](const Engine::JsonValue& online) {
            if (DocumentManager* manager = self.get()) manager->OnOnlineVersion(online, localVersion);
        },
        [self] {
            if (DocumentManager* manager = self.get()) {
                manager->spreadsheet_->cache = true;
                manager->StopRefresh("the download of \"Version\" failed");
            }
        },
        kSheetVersion);
}

void DocumentManager::OnOnlineVersion(const Engine::JsonValue& online, std::int64_t localVersion) {
    spreadsheet_->cache = true;
    const auto onlineVersion = VersionNumber(online);
    if (!onlineVersion) {
        StopRefresh("the gateway's \"Version\" holds no version number");
        return;
    }
    if (*onlineVersion != localVersion) {
        refreshState_ = RefreshState::Outdated;
        OnShouldUpdateGame.Raise();
        return;
    }
    refreshVersion_ = *onlineVersion;
    refreshQueue_ = {std::string(kSheetGlobalParameters), std::string(kSheetRaces),
                     std::string(kSheetTournaments), std::string(kSheetTournamentRaces),
                     std::string(kSheetCars)};
    // With no class in memory the chain ends before the class sheets, so "Version" is not advanced.
    if (!carClassesList_.empty()) {
        for (const auto& carClass : carClassesList_)
            refreshQueue_.push_back(carClass->ClassId);
        refreshQueue_.push_back(std::string(kSheetVersion));
    }
    DownloadNext();
}

void DocumentManager::DownloadNext() {
    if (refreshQueue_.empty()) {
        StopRefresh("no car class is loaded");
        return;
    }
    const std::string sheet = refreshQueue_.front();
    refreshQueue_.erase(refreshQueue_.begin());
    const bool last = sheet == kSheetVersion;
    // The closing "Version" is written here, after checking it, rather than by the download itself.
    spreadsheet_->cache = !last;
    Engine::Ref<DocumentManager> self(this);
    spreadsheet_->GetOnlineData(
        [self, last](const Engine::JsonValue& rows) {
            DocumentManager* manager = self.get();
            if (manager == nullptr) return;
            manager->spreadsheet_->cache = true;
            if (last)
                manager->OnFinalVersion(rows);
            else
                manager->DownloadNext();
        },
        [self, sheet] {
            if (DocumentManager* manager = self.get()) {
                manager->spreadsheet_->cache = true;
                manager->StopRefresh("the download of \"" + sheet + "\" failed");
            }
        },
        sheet);
}

void DocumentManager::OnFinalVersion(const Engine::JsonValue& online) {
    // The gateway may have moved on while the chain ran; then the cached sheets are a mix and "Version"
    // must not vouch for them.
    const auto version = VersionNumber(online);
    if (!version || *version != refreshVersion_) {
        StopRefresh("the gateway's \"Version\" changed during the refresh");
        return;
    }
    if (!spreadsheet_->SaveTempData(kSheetVersion, online)) {
        StopRefresh("the cache's \"Version\" could not be written");
        return;
    }
    refreshState_ = RefreshState::Completed;
}

// --- development path -----------------------------------------------------------------------------------

void DocumentManager::DownloadForDevelopment(std::size_t index, std::function<void()> callback) {
    static constexpr std::string_view kSheets[] = {kSheetGlobalParameters, kSheetRaces, kSheetTournaments,
                                                   kSheetTournamentRaces};
    if (index == std::size(kSheets)) {
        LoadAllDocumentsFromCache();
        if (callback) callback();
        return;
    }
    Engine::Ref<DocumentManager> self(this);
    spreadsheet_->GetOnlineData(
        [self, index, callback = std::move(callback)](const Engine::JsonValue&) {
            if (DocumentManager* manager = self.get()) manager->DownloadForDevelopment(index + 1, callback);
        },
        nullptr, kSheets[index]);
}

}  // namespace Game::Managers
