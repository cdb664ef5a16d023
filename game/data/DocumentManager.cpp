#include "game/data/DocumentManager.h"

#include <stdexcept>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Paths.h"
#include "game/data/CarInstance.h"
#include "game/data/GlobalConstants.h"
#include "game/data/GoogleSpreadsheet.h"
#include "game/data/SheetRows.h"

namespace Game::Managers {

using Documents::CarClass;
using Documents::CarGameValues;
using Documents::CarUpgrade;
using Documents::CarUpgradeLevel;
using Documents::Race;
using Documents::Tournament;
using Documents::TournamentRace;
using Json = DocumentManager::Json;

namespace {

constexpr std::string_view kLogPrefix = "[DocumentManager] ";

// A sheet copy that a loader cannot use. Thrown inside a loader, caught by the per-sheet fallback.
struct SheetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(std::size_t row, const std::string& what) {
    throw SheetError("row " + std::to_string(row) + ": " + what);
}

const Json& RowObject(const Json& rows, std::size_t index) {
    const Json& row = rows[index];
    if (!row.is_object()) Fail(index, "not an object");
    return row;
}

const Json& Column(const Json& row, std::size_t index, std::string_view column) {
    auto it = row.find(column);
    if (it == row.end()) Fail(index, "no column \"" + std::string(column) + "\"");
    return *it;
}

// Named columns convert as the record mapper converts fields: a whole number from a JSON number without a
// fraction or from text holding one ("03" is 3); text from text, or from a number or truth value as its text.
template <typename T>
T Cell(const Json& row, std::size_t index, std::string_view column) {
    try {
        return Engine::Json::FromJson<T>(Column(row, index, column));
    } catch (const Engine::JsonError& e) {
        Fail(index, "\"" + std::string(column) + "\": " + e.what());
    }
}

int IntColumn(const Json& row, std::size_t index, std::string_view column) {
    return Cell<int>(row, index, column);
}

std::string TextColumn(const Json& row, std::size_t index, std::string_view column) {
    return Cell<std::string>(row, index, column);
}

// Ids and names that later name a sheet, a cache file, a template or a scene.
std::string NameColumn(const Json& row, std::size_t index, std::string_view column) {
    std::string name = TextColumn(row, index, column);
    if (!Engine::IsSafeName(name))
        Fail(index, "\"" + std::string(column) + "\" is not a name of letters, digits, '_' and '-'");
    return name;
}

// The row mapped onto a record by column name (the mapper refuses NaN, infinities and structure mismatches).
template <typename T>
T MapRow(const Json& row, std::size_t index) {
    T record{};
    try {
        Engine::Json::FromJson(row, record);
    } catch (const Engine::JsonError& e) {
        Fail(index, e.what());
    }
    return record;
}

// The upgrade's name as the class and every car instance know it: upper case, with every character other
// than A-Z, 0-9 and '_' removed.
std::string ParseStringToValidName(std::string_view text) {
    std::string name;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') name.push_back(c);
    }
    return name;
}

void RequireArray(const Json& rows) {
    if (!rows.is_array()) throw SheetError("the copy is not an array of rows");
}

Documents::GlobalParameters& FallbackParameters() {
    static Documents::GlobalParameters parameters;
    return parameters;
}

}  // namespace

// --- creation -------------------------------------------------------------------------------------------

DocumentManager* DocumentManager::Create() {
    return Engine::GameObject::Create(std::string(kObjectName))->AddComponent<DocumentManager>();
}

Documents::GlobalParameters& DocumentManager::GlobalParameters() {
    DocumentManager* instance = Instance();
    return instance ? instance->globalParameters_ : FallbackParameters();
}

void DocumentManager::Awake() {
    Singleton::Awake();
    // Car instances read from the player record find their class here; texts resolve through the manager.
    Documents::CarInstance::SetCarClassLookup([](const std::string& id) -> std::shared_ptr<const CarClass> {
        DocumentManager* instance = Instance();
        return instance ? instance->GetCarClass(id) : nullptr;
    });
    GlobalConstants::SetTermResolver([](std::string_view term) {
        DocumentManager* instance = Instance();
        return instance ? instance->GetLocalizedString(term)
                        : Engine::Localization::Get(term).value_or(std::string());
    });

    globalParameters_ = Documents::GlobalParameters();
    carClassesDictionary_.clear();
    carClassesList_.clear();
    racesDictionary_.clear();
    racesList_.clear();
    tournaments_.clear();
    LoadDocuments(false, nullptr);
}

void DocumentManager::OnSingletonDestroy() {
    refreshQueue_.clear();
}

void DocumentManager::LoadDocuments(bool refreshCacheForDevelopment, std::function<void()> callback) {
    if (spreadsheet_ == nullptr) spreadsheet_ = gameObject()->AddComponent<Tessaro::GoogleSpreadsheet>();
    spreadsheet_->webServiceUrl = Engine::GameConfig::Get(kConfigGatewayEndpoint);
    spreadsheet_->spreadsheetId = Engine::GameConfig::Get(kConfigSheetSetId);
    spreadsheet_->cache = true;

    if (!refreshCacheForDevelopment) {
        LoadAllDocumentsFromCache();
        UpdateAllCaches();
        return;
    }
    DownloadForDevelopment(0, std::move(callback));
}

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
        [self, index, callback](const Json&) {
            if (DocumentManager* manager = self.get()) manager->DownloadForDevelopment(index + 1, callback);
        },
        nullptr, kSheets[index]);
}

// --- look-ups -------------------------------------------------------------------------------------------

std::shared_ptr<CarClass> DocumentManager::GetCarClass(std::string_view carClassId) const {
    auto it = carClassesDictionary_.find(carClassId);
    return it == carClassesDictionary_.end() ? nullptr : it->second;
}

std::shared_ptr<Race> DocumentManager::GetRace(std::string_view raceId) const {
    auto it = racesDictionary_.find(raceId);
    return it == racesDictionary_.end() ? nullptr : it->second;
}

std::string DocumentManager::GetLocalizedString(std::string_view label) const {
    return Engine::Localization::Get(label).value_or(std::string());
}

// --- start-up load --------------------------------------------------------------------------------------

std::optional<std::int64_t> DocumentManager::VersionNumber(const std::optional<Json>& versionSheet) {
    if (!versionSheet || !versionSheet->is_array() || versionSheet->empty()) return std::nullopt;
    const Json& first = versionSheet->front();
    if (!first.is_object()) return std::nullopt;
    auto it = first.find("Value");
    if (it == first.end() || it->is_null()) return std::nullopt;
    try {
        return Engine::Json::FromJson<std::int64_t>(*it);
    } catch (const Engine::JsonError&) {
        return std::nullopt;
    }
}

bool DocumentManager::ShouldUseResourcesCache() {
    const auto builtIn = VersionNumber(spreadsheet_->GetResourcesData(kSheetVersion));
    const auto cached = VersionNumber(spreadsheet_->GetTempData(kSheetVersion));
    return !builtIn || !cached || *builtIn != *cached;
}

void DocumentManager::LoadAllDocumentsFromCache() {
    sheetLoads_.clear();
    usedCache_ = !ShouldUseResourcesCache();

    LoadFromCache(kSheetGlobalParameters, usedCache_, SheetKind::GlobalParameters);
    LoadFromCache(kSheetRaces, usedCache_, SheetKind::Races);
    LoadFromCache(kSheetTournaments, usedCache_, SheetKind::Tournaments);
    LoadFromCache(kSheetTournamentRaces, usedCache_, SheetKind::TournamentRaces);
    LoadFromCache(kSheetCars, usedCache_, SheetKind::Cars);
    // The class list just loaded names the class sheets, in its order.
    const std::vector<std::shared_ptr<CarClass>> classes = carClassesList_;
    for (const auto& carClass : classes) {
        const std::string id = carClass->ClassId;
        LoadFromCache(id, usedCache_, SheetKind::CarClass);
    }
}

bool DocumentManager::LoadSheetCopy(SheetKind kind, std::string_view sheet, const Json& rows,
                                    std::string_view copy) {
    const auto refuse = [&](const char* why) {
        Engine::Log::Warning(std::string(kLogPrefix) + "the " + std::string(copy) + " copy of \"" +
                             std::string(sheet) + "\" is unusable: " + why);
        return false;
    };
    try {
        switch (kind) {
            case SheetKind::GlobalParameters:
                LoadGlobalParameters(rows);
                break;
            case SheetKind::Races:
                LoadRaces(rows);
                break;
            case SheetKind::Tournaments:
                LoadTournaments(rows);
                break;
            case SheetKind::TournamentRaces:
                LoadTournamentRaces(rows);
                break;
            case SheetKind::Cars:
                LoadCarsList(rows);
                break;
            case SheetKind::CarClass:
                LoadCar(rows, std::string(sheet));
                break;
        }
    } catch (const SheetError& e) {
        return refuse(e.what());
    } catch (const Json::exception& e) {
        return refuse(e.what());
    }
    return true;
}

void DocumentManager::LoadFromCache(std::string_view sheet, bool useCache, SheetKind kind) {
    auto run = [&](const Json& rows, std::string_view copy) {
        return LoadSheetCopy(kind, sheet, rows, copy);
    };

    if (useCache) {
        if (const auto cached = spreadsheet_->GetTempData(sheet); cached && run(*cached, "cached")) {
            sheetLoads_.push_back({std::string(sheet), SheetSource::Cache});
            return;
        }
        // Nothing of the failed copy may stay behind: the tuning record goes back to its defaults (the
        // other loaders start over by themselves).
        if (sheet == kSheetGlobalParameters) globalParameters_ = Documents::GlobalParameters();
    }
    const auto builtIn = spreadsheet_->GetResourcesData(sheet);
    if (!builtIn) {
        Engine::Log::Error(std::string(kLogPrefix) + "no built-in copy of \"" + std::string(sheet) + "\"");
        sheetLoads_.push_back({std::string(sheet), SheetSource::Failed});
        return;
    }
    sheetLoads_.push_back(
        {std::string(sheet), run(*builtIn, "built-in") ? SheetSource::BuiltIn : SheetSource::Failed});
}

// --- loaders --------------------------------------------------------------------------------------------

void DocumentManager::LoadGlobalParameters(const Json& rows) {
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = RowObject(rows, i);
        const std::string name = TextColumn(row, i, "Name");
        const std::string value = TextColumn(row, i, "Value");
        if (globalParameters_.SetFieldFromSheet(name, value) ==
            Documents::GlobalParameters::SetResult::WrongType)
            Fail(i, "the value \"" + value + "\" does not fit the field " + name);
    }
    // The ids that the tuning names are looked up as classes, races and templates.
    const std::pair<const char*, const std::string*> ids[] = {
        {"StartCarModel", &globalParameters_.StartCarModel},
        {"TutorialCarClassId", &globalParameters_.TutorialCarClassId},
        {"Tutorial1Race01", &globalParameters_.Tutorial1Race01},
        {"Tutorial1Race02", &globalParameters_.Tutorial1Race02},
        {"Tutorial1Race03", &globalParameters_.Tutorial1Race03},
        {"Tutorial2Race", &globalParameters_.Tutorial2Race},
    };
    for (const auto& [field, value] : ids) {
        if (!value->empty() && !Engine::IsSafeName(*value))
            throw SheetError(std::string(field) + " is not a name of letters, digits, '_' and '-'");
    }
}

void DocumentManager::LoadRaces(const Json& rows) {
    racesDictionary_.clear();
    racesList_.clear();
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = RowObject(rows, i);
        auto race = std::make_shared<Race>(MapRow<Race>(row, i));
        for (const auto& [column, value] :
             {std::pair{"RaceId", &race->RaceId}, {"Scene", &race->Scene}, {"Circuit", &race->Circuit}}) {
            if (!Engine::IsSafeName(*value))
                Fail(i, "\"" + std::string(column) + "\" is not a name of letters, digits, '_' and '-'");
        }
        if (!racesDictionary_.emplace(race->RaceId, race).second)
            Fail(i, "the race id \"" + race->RaceId + "\" is taken");
        racesList_.push_back(std::move(race));
    }
}

void DocumentManager::LoadTournaments(const Json& rows) {
    tournaments_.clear();
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto tournament = std::make_shared<Tournament>();
        tournament->Name = TextColumn(RowObject(rows, i), i, "TournamentName");
        tournaments_.push_back(std::move(tournament));
    }
}

void DocumentManager::LoadTournamentRaces(const Json& rows) {
    for (const auto& tournament : tournaments_)
        tournament->RacesList.clear();
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = RowObject(rows, i);
        const int tournamentId = IntColumn(row, i, "TournamentId");
        const std::string raceId = NameColumn(row, i, "RaceId");
        auto entry = std::make_shared<TournamentRace>();
        // A race that is not in the race table could never be set up or shown.
        entry->Race = GetRace(raceId);
        if (!entry->Race) Fail(i, "no race has the id \"" + raceId + "\"");
        entry->Reward = IntColumn(row, i, "Reward");
        entry->FuelCost = IntColumn(row, i, "FuelCost");
        entry->UpgradesLimitHard = IntColumn(row, i, "UpgradesLimitHard");
        entry->UpgradesLimitMedium = IntColumn(row, i, "UpgradesLimitMedium");
        entry->UpgradesLimitEasy = IntColumn(row, i, "UpgradesLimitEasy");
        entry->EnemyOffsetImpossible = IntColumn(row, i, "EnemyOffsetImpossible");
        entry->EnemyOffsetHard = IntColumn(row, i, "EnemyOffsetHard");
        entry->EnemyOffsetMedium = IntColumn(row, i, "EnemyOffsetMedium");
        entry->EnemyOffsetEasy = IntColumn(row, i, "EnemyOffsetEasy");
        entry->OpponentCar =
            std::make_shared<CarClass>(NameColumn(row, i, "ClassId"), TextColumn(row, i, "DisplayName"));
        entry->OpponentCarAIParameters = MapRow<Documents::CarAIParameters>(row, i);
        if (tournamentId < 0 || static_cast<std::size_t>(tournamentId) >= tournaments_.size())
            Fail(i, "no tournament at position " + std::to_string(tournamentId));
        tournaments_[static_cast<std::size_t>(tournamentId)]->RacesList.push_back(std::move(entry));
    }
}

void DocumentManager::LoadCarsList(const Json& rows) {
    carClassesDictionary_.clear();
    carClassesList_.clear();
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = RowObject(rows, i);
        auto carClass =
            std::make_shared<CarClass>(NameColumn(row, i, "ClassId"), TextColumn(row, i, "DisplayName"));
        if (!carClassesDictionary_.emplace(carClass->ClassId, carClass).second)
            Fail(i, "the class id \"" + carClass->ClassId + "\" is taken");
        carClassesList_.push_back(std::move(carClass));
    }
}

void DocumentManager::LoadCar(const Json& rows, const std::string& carClassId) {
    const std::shared_ptr<CarClass> carClass = GetCarClass(carClassId);
    if (!carClass) return;
    carClass->Upgrades = {};
    RequireArray(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& row = RowObject(rows, i);
        const auto values = MapRow<CarGameValues>(row, i);
        const int price = IntColumn(row, i, "Price");
        const std::string name = ParseStringToValidName(TextColumn(row, i, "Upgrade"));
        CarUpgrade* upgrade = carClass->Upgrades.Find(name);
        if (upgrade == nullptr)
            upgrade = &carClass->Upgrades.Set(name, CarUpgrade(name, std::vector<CarUpgradeLevel>{}));
        upgrade->Levels.emplace_back(price, values);
    }
}

// --- online refresh -------------------------------------------------------------------------------------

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
        [self, localVersion](const Json& online) {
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

void DocumentManager::OnOnlineVersion(const Json& online, std::int64_t localVersion) {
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
        [self, last](const Json& rows) {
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

void DocumentManager::OnFinalVersion(const Json& online) {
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

}  // namespace Game::Managers
