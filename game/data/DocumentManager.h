#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Json.h"
#include "framework/core/Singleton.h"
#include "game/data/CarClass.h"
#include "game/data/GlobalParameters.h"
#include "game/data/Race.h"
#include "game/data/SheetLoaders.h"
#include "game/data/TournamentRace.h"

namespace Tessaro {
class GoogleSpreadsheet;
}

namespace Game::Managers {

// Owner of the game's data: the tuning record, the car classes with their upgrades, the races and the
// tournaments. At creation it loads every sheet synchronously, each from its cached copy or its built-in
// copy, so the data is complete before any later manager's creation step; then it starts an online refresh
// that only rewrites the cache, so downloaded data takes effect at the next start.
//
// Its object's name ("DocumentManager") prefixes every cache file and built-in sheet asset; `Create` makes
// the object under that name.
class DocumentManager : public TessaroPlatform::DesignPatterns::Singleton<DocumentManager> {
  public:
    static constexpr std::string_view kObjectName = "DocumentManager";

    static constexpr std::string_view kSheetVersion = "Version";
    static constexpr std::string_view kSheetGlobalParameters = "GlobalParameters";
    static constexpr std::string_view kSheetRaces = "Races";
    static constexpr std::string_view kSheetTournaments = "Tournaments";
    static constexpr std::string_view kSheetTournamentRaces = "TournamentRaces";
    static constexpr std::string_view kSheetCars = "Cars";

    // Game settings naming the gateway and the sheet set.
    static constexpr std::string_view kConfigGatewayEndpoint = "gatewayEndpoint";
    static constexpr std::string_view kConfigSheetSetId = "sheetSetId";

    // A new object named kObjectName at the root of the active scene, with the manager on it (its creation
    // step, and so the start-up load, has run when this returns).
    static DocumentManager* Create();

    // The tuning record of the manager. With no manager alive, a record with the defaults that nothing fills
    // (so readers never meet a null record).
    static Documents::GlobalParameters& GlobalParameters();

    std::span<const std::shared_ptr<Documents::CarClass>> CarClassesList() const { return carClassesList_; }
    std::span<const std::shared_ptr<Documents::Race>> RacesList() const { return racesList_; }
    std::span<const std::shared_ptr<Documents::Tournament>> TournamentsList() const { return tournaments_; }

    // None when no class or race has that id.
    std::shared_ptr<Documents::CarClass> GetCarClass(std::string_view carClassId) const;
    std::shared_ptr<Documents::Race> GetRace(std::string_view raceId) const;

    // The text of the term in the current language; empty text when the language's table lacks it.
    std::string GetLocalizedString(std::string_view label) const;
    // Present for the callers that switch language through the manager; the localization table decides.
    void SetCurrentLanguage(std::string_view /*language*/) {}

    // Raised when the gateway's "Version" differs from this build's: the data online is for another build.
    Engine::Event<> OnShouldUpdateGame;

    // The start-up load followed by the online refresh (false; what the creation step runs), or the
    // development path (true): download the tuning, race and tournament sheets into the cache, then load
    // every sheet and call `callback`.
    void LoadDocuments(bool refreshCacheForDevelopment, std::function<void()> callback);

    // Where the refresh stands (tests and tools; the game never waits for it).
    enum class RefreshState {
        NotStarted,
        Disabled,   // no gateway endpoint is set: nothing is downloaded
        Running,    // a download is under way
        Outdated,   // the gateway's data is for another build (OnShouldUpdateGame was raised)
        Stopped,    // a download failed, a "Version" copy held no version number, or the closing
                    // "Version" could not be cached: the cache's "Version" was not advanced
        Completed,  // every sheet was cached, and then "Version"
    };
    RefreshState CurrentRefreshState() const { return refreshState_; }

    // Which copy each sheet was finally loaded from, in load order (tests, tools, logs).
    enum class SheetSource { Cache, BuiltIn, Failed };
    struct SheetLoad {
        std::string Sheet;
        SheetSource Source;
    };
    const std::vector<SheetLoad>& SheetLoads() const { return sheetLoads_; }
    // Whether the start-up load decided on the cached copies.
    bool UsedCache() const { return usedCache_; }

    // The version number of a "Version" copy: the first row's "Value" read as a whole number (text or
    // number; "03" reads as 3). None when the copy is absent, empty, or its first row holds no such value.
    static std::optional<std::int64_t> VersionNumber(const std::optional<Engine::JsonValue>& versionSheet);

  protected:
    void Awake() override;
    void OnSingletonDestroy() override;

  private:
    using Loader = std::function<void(const Engine::JsonValue& rows)>;

    void LoadAllDocumentsFromCache();
    bool ShouldUseResourcesCache();
    void LoadFromCache(std::string_view sheet, bool useCache, const Loader& loader);

    // The online refresh chain and the development path (DocumentManagerRefresh.cpp).
    void UpdateAllCaches();
    void OnOnlineVersion(const Engine::JsonValue& online, std::int64_t localVersion);
    void DownloadNext();
    void OnFinalVersion(const Engine::JsonValue& online);
    void StopRefresh(std::string_view why);
    void DownloadForDevelopment(std::size_t index, std::function<void()> callback);

    static constexpr std::string_view kLogPrefix = "[DocumentManager] ";

    Tessaro::GoogleSpreadsheet* spreadsheet_ = nullptr;

    Documents::GlobalParameters globalParameters_;
    Documents::CarClassTable carClassesDictionary_;
    std::vector<std::shared_ptr<Documents::CarClass>> carClassesList_;
    Documents::RaceTable racesDictionary_;
    std::vector<std::shared_ptr<Documents::Race>> racesList_;
    std::vector<std::shared_ptr<Documents::Tournament>> tournaments_;

    std::vector<SheetLoad> sheetLoads_;
    bool usedCache_ = false;

    RefreshState refreshState_ = RefreshState::NotStarted;
    std::vector<std::string> refreshQueue_;  // sheets still to download, in order
    std::int64_t refreshVersion_ = 0;        // the gateway's version at the chain's start
};

}  // namespace Game::Managers
