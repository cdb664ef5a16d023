/*
 * Fills the game's data tables at start-up and answers look-ups by id from them. Awake installs
 * the hooks other code uses to reach the manager, empties the tables and starts the load. The
 * built-in and cached version numbers decide which copy is tried first, and each sheet then passes
 * through LoadFromCache, which runs its loader, falls back where it can and records the source
 * used. Sheets load in a fixed order because later loaders work on tables filled by earlier ones.
 * The online refresh starts only after that, since it takes its list of class sheets from the
 * loaded classes.
 */
#include "game/data/DocumentManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/Localization.h"
#include "game/data/CarInstance.h"
#include "game/data/GlobalConstants.h"
#include "game/data/GoogleSpreadsheet.h"
#include "game/data/SheetLoaders.h"

namespace Game::Managers {

using Documents::CarClass;
using Documents::Race;

namespace {

// One record shared by all callers and alive until the program ends, so a reference taken while no
// manager exists stays valid.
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
        // Both hooks capture nothing and ask for the instance on each call, so they hold no
        // pointer to a manager that may have been destroyed. Without one, a car simply finds no
        // class.
        DocumentManager* instance = Instance();
        return instance ? instance->GetCarClass(id) : nullptr;
    });
    GlobalConstants::SetTermResolver([](std::string_view term) {
        DocumentManager* instance = Instance();
        return instance ? instance->GetLocalizedString(term)
                        : Engine::Localization::Get(term).value_or(std::string());
    });

    // Everything is reset before loading, so the tuning record starts from its defaults and the
    // tables hold no earlier entries.
    globalParameters_ = Documents::GlobalParameters();
    carClassesDictionary_.clear();
    carClassesList_.clear();
    racesDictionary_.clear();
    racesList_.clear();
    tournaments_.clear();
    LoadDocuments(false, nullptr);
}

void DocumentManager::OnSingletonDestroy() {
    // Drops the sheets still waiting. A download already under way reaches the manager through an
    // Engine::Ref and does nothing once that yields null.
    refreshQueue_.clear();
}

void DocumentManager::LoadDocuments(bool refreshCacheForDevelopment, std::function<void()> callback) {
    // The component is added once and reused by later calls, while its settings are read afresh
    // each time.
    if (spreadsheet_ == nullptr) spreadsheet_ = gameObject()->AddComponent<Tessaro::GoogleSpreadsheet>();
    spreadsheet_->webServiceUrl = Engine::GameConfig::Get(kConfigGatewayEndpoint);
    spreadsheet_->spreadsheetId = Engine::GameConfig::Get(kConfigSheetSetId);
    spreadsheet_->cache = true;

    if (!refreshCacheForDevelopment) {
        // The load must come before the refresh, which queues one sheet for each class in
        // carClassesList_. With that list still empty, the refresh would end before the class
        // sheets and leave the cached "Version" as it was.
        LoadAllDocumentsFromCache();
        UpdateAllCaches();
        return;
    }
    // Index 0 starts the chain: each successful download requests the next sheet, and after the
    // last one the documents are loaded and the callback runs.
    DownloadForDevelopment(0, std::move(callback));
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

std::optional<std::int64_t> DocumentManager::VersionNumber(
    const std::optional<Engine::JsonValue>& versionSheet) {
    // The checks run from the outside in, because front() on an empty array is undefined and
    // find() is only meaningful on an object. Rows such as [{"Value": 7}] give 7.
    if (!versionSheet || !versionSheet->is_array() || versionSheet->empty()) return std::nullopt;
    const Engine::JsonValue& first = versionSheet->front();
    if (!first.is_object()) return std::nullopt;
    auto it = first.find("Value");
    if (it == first.end() || it->is_null()) return std::nullopt;
    try {
        return Engine::Json::FromJson<std::int64_t>(*it);
    } catch (const Engine::JsonError&) {
        // A value that cannot be converted is treated like a missing sheet, so callers have a
        // single "no version" case to handle.
        return std::nullopt;
    }
}

bool DocumentManager::ShouldUseResourcesCache() {
    const auto builtIn = VersionNumber(spreadsheet_->GetResourcesData(kSheetVersion));
    const auto cached = VersionNumber(spreadsheet_->GetTempData(kSheetVersion));
    // The cache is used only when both numbers exist and are equal: built-in 8 with cached 7
    // selects the built-in copies, and so does cached 9. The refresh writes the cached "Version"
    // as its last step, after the sheets it covers.
    return !builtIn || !cached || *builtIn != *cached;
}

void DocumentManager::LoadAllDocumentsFromCache() {
    // Cleared because the development path can run this load again after the start-up one, and the
    // record should describe the latest run only.
    sheetLoads_.clear();
    usedCache_ = !ShouldUseResourcesCache();

    LoadFromCache(kSheetGlobalParameters, usedCache_, [this](const Engine::JsonValue& rows) {
        Documents::LoadGlobalParameters(rows, globalParameters_);
    });
    LoadFromCache(kSheetRaces, usedCache_, [this](const Engine::JsonValue& rows) {
        Documents::LoadRaces(rows, racesDictionary_, racesList_);
    });
    LoadFromCache(kSheetTournaments, usedCache_,
                  [this](const Engine::JsonValue& rows) { Documents::LoadTournaments(rows, tournaments_); });
    // Needs both the race table and the tournament list, so it has to follow those two loads.
    LoadFromCache(kSheetTournamentRaces, usedCache_, [this](const Engine::JsonValue& rows) {
        Documents::LoadTournamentRaces(rows, racesDictionary_, tournaments_);
    });
    LoadFromCache(kSheetCars, usedCache_, [this](const Engine::JsonValue& rows) {
        Documents::LoadCarsList(rows, carClassesDictionary_, carClassesList_);
    });
    // The class list just loaded names the class sheets, in its order.
    const std::vector<std::shared_ptr<CarClass>> classes = carClassesList_;
    for (const auto& carClass : classes) {
        const std::string id = carClass->ClassId;
        // The class id doubles as the sheet name. The loader finds the class by that id and fills
        // in the existing object, which the dictionary and the list share.
        LoadFromCache(id, usedCache_, [this, id](const Engine::JsonValue& rows) {
            if (const std::shared_ptr<CarClass> loaded = GetCarClass(id)) Documents::LoadCar(rows, *loaded);
        });
    }
}

void DocumentManager::LoadFromCache(std::string_view sheet, bool useCache, const Loader& loader) {
    // Runs the loader on one copy and reports whether it was usable. Sheet and JSON errors become
    // a warning and false, which lets the caller try another copy; other exceptions pass through.
    auto run = [&](const Engine::JsonValue& rows, const char* copy) {
        try {
            loader(rows);
            return true;
        } catch (const Documents::SheetError& e) {
            Engine::Log::Warning(std::string(kLogPrefix) + "the " + copy + " copy of \"" +
                                 std::string(sheet) + "\" is unusable: " + e.what());
        } catch (const Engine::JsonValue::exception& e) {
            Engine::Log::Warning(std::string(kLogPrefix) + "the " + copy + " copy of \"" +
                                 std::string(sheet) + "\" is unusable: " + e.what());
        }
        return false;
    };

    if (useCache) {
        // An absent cached copy skips the loader and falls through without a warning. The fallback
        // is per sheet, so one bad cached sheet can come from the built-in copy while the others
        // still come from the cache.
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
    // The built-in copy is the last resort. If it is unusable too, the sheet is recorded as Failed
    // and loading continues with the next one.
    sheetLoads_.push_back(
        {std::string(sheet), run(*builtIn, "built-in") ? SheetSource::BuiltIn : SheetSource::Failed});
}

}  // namespace Game::Managers
