// The online refresh end to end, against the gateway stand-in on the loopback interface.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/Paths.h"
#include "game/data/DocumentManager.h"
#include "game/data/GoogleSpreadsheet.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tools/SheetGatewayServer.h"

namespace {

using Engine::JsonValue;
using Game::Managers::DocumentManager;
using State = DocumentManager::RefreshState;

constexpr const char* kPassword = "loopbackgatewaypassword";
const std::vector<std::string> kSheets = {
    "Version", "GlobalParameters", "Races", "Tournaments", "TournamentRaces", "Cars", "CAR_A", "CAR_B",
    "CAR_C"};

class DocumentManagerRefresh : public ::testing::Test {
  protected:
    void SetUp() override {
        // The gateway serves the built-in sheets, with a tuning change that shows where a copy came from.
        for (const std::string& sheet : kSheets) {
            auto rows = Spreadsheet()->GetResourcesData(sheet);
            ASSERT_TRUE(rows.has_value()) << sheet;
            online_[sheet] = *rows;
        }
        Done();
        for (auto& row : online_["GlobalParameters"]) {
            if (row["Name"] == "StartCoins") row["Value"] = "999";
        }
        std::string error;
        ASSERT_TRUE(server_.Start(0, error)) << error;
        WriteConfig(server_.Url());
    }
    void TearDown() override {
        server_.Stop();
        std::filesystem::remove(dirs_.data / "game.json");
        Engine::GameConfig::Reload();
    }

    // A spreadsheet component on an object of the manager's name, to read and write the same files.
    Tessaro::GoogleSpreadsheet* Spreadsheet() {
        if (helper_ == nullptr) {
            helper_ = Engine::GameObject::Create(std::string(DocumentManager::kObjectName));
            helper_->AddComponent<Tessaro::GoogleSpreadsheet>();
        }
        return helper_->GetComponent<Tessaro::GoogleSpreadsheet>();
    }
    void Done() {
        if (helper_ != nullptr) world_->DestroyImmediate(helper_);
        helper_ = nullptr;
    }
    void WriteCache(const std::string& sheet, const JsonValue& rows) {
        Spreadsheet()->SaveTempData(sheet, rows);
        Done();
    }
    std::optional<JsonValue> Cached(const std::string& sheet) {
        auto rows = Spreadsheet()->GetTempData(sheet);
        Done();
        return rows;
    }

    void WriteConfig(const std::string& endpoint) {
        std::ofstream(dirs_.data / "game.json")
            << Engine::Json::Dump(JsonValue{{"gatewayEndpoint", endpoint},
                                            {"sheetSetId", "loopback-sheet-set"},
                                            {"gatewayPassword", kPassword}});
        Engine::GameConfig::Reload();
    }
    // What the gateway answers for each sheet (written when the manager is made).
    void Publish() {
        for (const auto& [sheet, rows] : online_)
            std::ofstream(served_ / (sheet + ".json")) << Engine::Json::Dump(rows);
    }

    // Makes the manager (its refresh starts at creation) and counts the outdated-data events it raises.
    DocumentManager* Start() {
        Publish();
        DocumentManager* dm = DocumentManager::Create();
        dm->OnShouldUpdateGame.Add([this] { ++outdated_; });
        return dm;
    }
    // Runs frames until the refresh has ended.
    void Refresh(DocumentManager* dm) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (dm->CurrentRefreshState() == State::Running && std::chrono::steady_clock::now() < deadline) {
            world_->Tick(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    DocumentManager* StartAndRefresh() {
        DocumentManager* dm = Start();
        Refresh(dm);
        return dm;
    }
    static std::unique_ptr<Engine::World> NewWorld() {
        return std::make_unique<Engine::World>(std::make_unique<Engine::ManualRealClock>());
    }
    // A later start of the game: a new run, whose manager loads the files the refresh left.
    DocumentManager* Restart() {
        world_.reset();
        world_ = NewWorld();
        WriteConfig("");  // the next start's refresh stays out of the picture
        return DocumentManager::Create();
    }

    Engine::Testing::ScopedDataDirs dirs_;
    Engine::Testing::TempDir served_;
    std::unique_ptr<Engine::World> world_ = NewWorld();
    Game::Tools::SheetGatewayServer server_{served_.Path(), kPassword};
    std::map<std::string, JsonValue> online_;
    Engine::GameObject* helper_ = nullptr;
    int outdated_ = 0;
};

TEST_F(DocumentManagerRefresh, SameVersionCachesEverySheetAndTheVersionLast) {
    DocumentManager* dm = StartAndRefresh();

    ASSERT_EQ(dm->CurrentRefreshState(), State::Completed);
    EXPECT_EQ(outdated_, 0);
    // The running game keeps the data it started with.
    EXPECT_EQ(DocumentManager::GlobalParameters().StartCoins, 2000);

    Engine::DateTime latest;
    for (const std::string& sheet : kSheets) {
        EXPECT_EQ(Cached(sheet), online_[sheet]) << sheet;
        if (sheet == "Version") continue;
        const Engine::DateTime written = Spreadsheet()->GetWorksheetCacheExpirationDate(sheet);
        if (written > latest) latest = written;
    }
    EXPECT_GT(Spreadsheet()->GetWorksheetCacheExpirationDate("Version"), latest);
    Done();

    // The next start takes the downloaded sheets.
    dm = Restart();
    EXPECT_TRUE(dm->UsedCache());
    EXPECT_EQ(DocumentManager::GlobalParameters().StartCoins, 999);
}

TEST_F(DocumentManagerRefresh, OtherVersionOnlyRaisesTheEventAndCachesNothing) {
    online_["Version"] = JsonValue::array({{{"Value", "2"}}});
    DocumentManager* dm = StartAndRefresh();

    EXPECT_EQ(dm->CurrentRefreshState(), State::Outdated);
    EXPECT_EQ(outdated_, 1);
    for (const std::string& sheet : kSheets)
        EXPECT_FALSE(Cached(sheet).has_value()) << sheet;

    dm = Restart();
    EXPECT_FALSE(dm->UsedCache());
}

TEST_F(DocumentManagerRefresh, FailureMidChainLeavesTheVersionWhereItWas) {
    online_.erase("TournamentRaces");  // the gateway answers 404 for it
    DocumentManager* dm = StartAndRefresh();

    EXPECT_EQ(dm->CurrentRefreshState(), State::Stopped);
    EXPECT_EQ(outdated_, 0);
    for (const char* sheet : {"GlobalParameters", "Races", "Tournaments"})
        EXPECT_TRUE(Cached(sheet).has_value()) << sheet;
    for (const char* sheet : {"Version", "TournamentRaces", "Cars", "CAR_A"})
        EXPECT_FALSE(Cached(sheet).has_value()) << sheet;

    // Without a cached "Version" the half-refreshed cache is never loaded.
    dm = Restart();
    EXPECT_FALSE(dm->UsedCache());
    EXPECT_EQ(DocumentManager::GlobalParameters().StartCoins, 2000);
}

TEST_F(DocumentManagerRefresh, AVersionLeftByAnOlderBuildDoesNotBlockTheRefresh) {
    // An older build cached version 0 with its sheets; this build ships version 1, as does the gateway.
    WriteCache("Version", JsonValue::array({{{"Value", "0"}}}));
    WriteCache("GlobalParameters", JsonValue::array({{{"Name", "StartCoins"}, {"Value", "5"}}}));
    DocumentManager* dm = StartAndRefresh();

    EXPECT_FALSE(dm->UsedCache());  // the old sheets were not loaded
    ASSERT_EQ(dm->CurrentRefreshState(), State::Completed);
    EXPECT_EQ(Cached("Version"), online_["Version"]);
    dm = Restart();
    EXPECT_TRUE(dm->UsedCache());
    EXPECT_EQ(DocumentManager::GlobalParameters().StartCoins, 999);
}

TEST_F(DocumentManagerRefresh, DevelopmentPathCachesTheTuningAndRaceSheetsThenReloads) {
    online_["Version"] = JsonValue::array({{{"Value", "7"}}});  // keeps the start-up refresh out of the way
    DocumentManager* dm = StartAndRefresh();
    ASSERT_EQ(dm->CurrentRefreshState(), State::Outdated);
    WriteCache("Version", JsonValue::array({{{"Value", "1"}}}));  // so the reload takes the cached copies

    bool called = false;
    dm->LoadDocuments(true, [&] { called = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!called && std::chrono::steady_clock::now() < deadline) {
        world_->Tick(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ASSERT_TRUE(called);
    for (const char* sheet : {"GlobalParameters", "Races", "Tournaments", "TournamentRaces"})
        EXPECT_EQ(Cached(sheet), online_[sheet]) << sheet;
    EXPECT_FALSE(Cached("Cars").has_value());
    EXPECT_TRUE(dm->UsedCache());
    EXPECT_EQ(DocumentManager::GlobalParameters().StartCoins, 999);
    EXPECT_EQ(dm->TournamentsList().front()->RacesList.size(), 4u);  // reloaded, not appended
}

TEST_F(DocumentManagerRefresh, ClosingVersionThatCannotBeCachedIsNoCompletedRefresh) {
    // A directory where the cached "Version" goes: it reads as absent and cannot be replaced.
    const std::filesystem::path version = Engine::Paths::CacheDir() / "DocumentManager_Version.dat";
    std::filesystem::create_directories(version);
    DocumentManager* dm = StartAndRefresh();

    EXPECT_EQ(dm->CurrentRefreshState(), State::Stopped);
    EXPECT_TRUE(Cached("CAR_C").has_value());  // the chain itself ran to its end
    EXPECT_TRUE(std::filesystem::is_directory(version));
}

TEST_F(DocumentManagerRefresh, UnreadableVersionOnlineStopsTheRefresh) {
    online_["Version"] = JsonValue::array({{{"Value", "latest"}}});
    DocumentManager* dm = StartAndRefresh();
    EXPECT_EQ(dm->CurrentRefreshState(), State::Stopped);
    for (const std::string& sheet : kSheets)
        EXPECT_FALSE(Cached(sheet).has_value()) << sheet;
}

}  // namespace
