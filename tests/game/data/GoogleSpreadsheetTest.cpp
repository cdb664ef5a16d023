/*
 * Checks the component without a gateway: how it builds the request URL and device tag, how it
 * saves, finds and deletes sheet copies, and when it considers a sheet due for refresh. A save
 * writes the rows as JSON text inside an NRBF string and, if that works, stores the time from the
 * test clock in the settings store. GetData later uses that time to choose between the stored
 * copies and a download. The cases share the SheetTest fixture, and several rely on state left by
 * their own earlier steps.
 */
#include "game/data/GoogleSpreadsheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/NrbfString.h"
#include "tests/game/data/SheetTestSupport.h"

namespace Tessaro {
namespace {

using Engine::JsonValue;
using Testing::SheetTest;

// Returns the same table it registers, so a test can change SERIAL later and the bridge sees the
// new value.
std::shared_ptr<Engine::AndroidClassTable> BuildWithSerial(Engine::BridgeValue serial) {
    auto build = std::make_shared<Engine::AndroidClassTable>();
    build->SetField("SERIAL", std::move(serial));
    Engine::AndroidBridge::Register("android.os.Build", build);
    return build;
}

// --- the request ----------------------------------------------------------------------------------------

TEST_F(SheetTest, ConnectionUrlPercentEncodesEveryQueryValue) {
    // A stored tag becomes the device value, which keeps the URL independent of the bridge. Its
    // last character is two UTF-8 bytes, each escaped on its own as %C3%BC.
    Engine::SettingsStore::Instance().SetString(GoogleSpreadsheet::USER_KEY, "dev/1 \xC3\xBC");
    sheets_->webServiceUrl = "https://gateway.example/exec";
    sheets_->spreadsheetId = "id&ssid=other";
    // Letters, digits and "-._~" pass unchanged and a space becomes %20, not "+". The escaped "&"
    // and "=" in the id keep it one value, so ssid appears once as a parameter.
    EXPECT_EQ(sheets_->GetConnectionUrl("My Sheet-._~"),
              "https://gateway.example/exec?ssid=id%26ssid%3Dother&sheet=My%20Sheet-._~"
              "&pass=pass%20word%26x%3D1&device=dev%2F1%20%C3%BC&action=GetData");
}

TEST_F(SheetTest, EmptySheetNameMeansTheCurrentWorksheet) {
    EXPECT_EQ(sheets_->worksheetName(), "");
    sheets_->SetWorksheetName("Cars");
    sheets_->SetWorksheetName("Races");
    EXPECT_EQ(sheets_->worksheetNames, std::vector<std::string>{"Races"});
    EXPECT_NE(sheets_->GetConnectionUrl("").find("&sheet=Races&"), std::string::npos);
    EXPECT_EQ(sheets_->GetCacheExpirationKey(), "Races_0.1.0_WorksheetRefreshData");
}

// The lookup order is stored tag, then bridge serial, then the default. The steps build on one
// another, so moving one changes what the next finds in the store.
TEST_F(SheetTest, DeviceTagRules) {
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    const std::string key(GoogleSpreadsheet::USER_KEY);

    // No bridge (the desktop): empty, nothing stored.
    EXPECT_EQ(GoogleSpreadsheet::GetDeviceId(), "");
    EXPECT_FALSE(store.HasKey(key));

    // A serial is used as it is and not stored.
    auto build = BuildWithSerial(std::string("R58M12345"));
    EXPECT_EQ(GoogleSpreadsheet::GetDeviceId(), "R58M12345");
    EXPECT_FALSE(store.HasKey(key));

    // An empty (or null) serial gives the default tag, which is stored and wins from then on.
    for (const Engine::BridgeValue& empty : {Engine::BridgeValue(std::string()), Engine::BridgeValue()}) {
        // The round before stored the default tag, which would hide the serial under test.
        store.DeleteKey(key);
        build->SetField("SERIAL", empty);
        EXPECT_EQ(GoogleSpreadsheet::GetDeviceId(), "AndroidTestDevice");
        EXPECT_EQ(store.GetString(key), "AndroidTestDevice");
        build->SetField("SERIAL", std::string("LATER"));
        EXPECT_EQ(GoogleSpreadsheet::GetDeviceId(), "AndroidTestDevice");
    }

    // A stored tag wins over the bridge, and a failing bridge changes nothing stored.
    store.SetString(key, "Stored-1");
    EXPECT_EQ(GoogleSpreadsheet::GetDeviceId(), "Stored-1");
    Engine::AndroidBridge::UnregisterAll();
    EXPECT_EQ(GoogleSpreadsheet::GetDeviceId(), "Stored-1");
}

// --- copies ---------------------------------------------------------------------------------------------

TEST_F(SheetTest, SavedCopyIsCompactJsonInOneStringRecordAndReadsBack) {
    const JsonValue rows = JsonValue::parse(R"([ {"ClassId": "CAR_A", "Price": 1500, "Rate": 0.25} ])");
    ASSERT_TRUE(sheets_->SaveTempData("Cars", rows));
    EXPECT_EQ(Engine::ReadFile(CacheFile("Cars")),
              EncodeNrbfString(R"([{"ClassId":"CAR_A","Price":1500,"Rate":0.25}])"));
    EXPECT_EQ(sheets_->GetTempData("Cars"), rows);
    EXPECT_EQ(GoogleSpreadsheet::ReadCopyBytes(*Engine::ReadFile(CacheFile("Cars"))), rows);

    ASSERT_TRUE(sheets_->DeleteTempData("Cars"));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("Cars")));
    EXPECT_EQ(sheets_->GetTempData("Cars"), std::nullopt);
}

TEST_F(SheetTest, CopiesThatAreNotAnNrbfJsonArrayReadAsAbsent) {
    // The flag separates two kinds of failure: bytes that do not decode as an NRBF string log an
    // error, while a decoded string that does not hold a JSON array is absent without that error.
    struct Case {
        const char* what;
        std::string bytes;
        bool logsDeserializeFailure;
    };
    // The short stream keeps 24 of 29 bytes: 17 of header, 6 for the string record's type, id and
    // length, and the first of the five characters. The nested case is well-formed JSON, 100
    // arrays deep, and is refused for its depth alone.
    const Case cases[] = {
        {"plain JSON", "[1,2]", true},
        {"an NRBF stream cut short", EncodeNrbfString("[1,2]").substr(0, 24), true},
        {"an object, not an array", EncodeNrbfString("{}"), false},
        {"text that is not JSON", EncodeNrbfString("[1,"), false},
        {"an empty file", "", true},
        {"nesting deeper than the JSON reader takes",
         EncodeNrbfString(std::string(100, '[') + std::string(100, ']')), false},
    };
    for (const Case& c : cases) {
        WriteText(CacheFile("Cars"), c.bytes);
        Engine::LogCapture log;
        EXPECT_EQ(sheets_->GetTempData("Cars"), std::nullopt) << c.what;
        EXPECT_EQ(log.CountContaining(Engine::LogType::Error,
                                      "[GoogleSpreadsheets]Failed to deserialize. Reason: "),
                  c.logsDeserializeFailure ? 1u : 0u)
            << c.what;
    }

    // Trailing bytes after the end record are what older builds left: the copy reads.
    WriteText(CacheFile("Cars"), EncodeNrbfString("[1]") + "2,3]\x0B");
    EXPECT_EQ(sheets_->GetTempData("Cars"), JsonValue::parse("[1]"));
}

TEST_F(SheetTest, OfflineDataPrefersTheCacheOverTheBuiltInCopy) {
    Engine::LogCapture log;
    EXPECT_EQ(sheets_->GetOfflineData("Cars"), std::nullopt);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0u) << "a missing copy is not an error";

    WriteText(BuiltinFile("Cars"), EncodeNrbfString(R"([{"ClassId":"BUILT_IN"}])"));
    EXPECT_EQ(sheets_->GetResourcesData("Cars"), JsonValue::parse(R"([{"ClassId":"BUILT_IN"}])"));
    EXPECT_EQ(sheets_->GetOfflineData("Cars"), JsonValue::parse(R"([{"ClassId":"BUILT_IN"}])"));

    ASSERT_TRUE(sheets_->SaveTempData("Cars", JsonValue::parse(R"([{"ClassId":"CACHED"}])")));
    EXPECT_EQ(sheets_->GetOfflineData("Cars"), JsonValue::parse(R"([{"ClassId":"CACHED"}])"));
    EXPECT_EQ(sheets_->GetResourcesData("Cars"), JsonValue::parse(R"([{"ClassId":"BUILT_IN"}])"));
}

TEST_F(SheetTest, UnsafeNamesNeverBecomePaths) {
    // A file the names below would reach if they were joined into paths.
    WriteText(Engine::Paths::CacheDir() / "x.dat", EncodeNrbfString("[]"));
    // A parent step, a separator, a dot, a trailing space and a non-ASCII letter: each is refused
    // outright, not cleaned up into a usable name.
    for (const char* sheet : {"../x", "a/b", "Cars.dat", "Cars ", "\xC3\xA9"}) {
        Engine::LogCapture log;
        EXPECT_EQ(sheets_->CacheFilePath(sheet), std::nullopt) << sheet;
        EXPECT_EQ(sheets_->GetOfflineData(sheet), std::nullopt) << sheet;
        EXPECT_FALSE(sheets_->SaveTempData(sheet, JsonValue::array())) << sheet;
        EXPECT_FALSE(sheets_->DeleteTempData(sheet)) << sheet;
        EXPECT_GE(log.CountContaining(Engine::LogType::Error, "Invalid sheet name"), 1u) << sheet;
    }
    EXPECT_TRUE(std::filesystem::exists(Engine::Paths::CacheDir() / "x.dat"));

    // The object's name is part of the path too, so a good sheet name is not enough.
    object_->SetName("../DocumentManager");
    Engine::LogCapture log;
    EXPECT_EQ(sheets_->GetTempData("Cars"), std::nullopt);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "Invalid object name"), 1u);
}

TEST_F(SheetTest, DeleteRemovesTheMetaFileToo) {
    ASSERT_TRUE(sheets_->SaveTempData("Cars", JsonValue::array()));
    WriteText(CacheFile("Cars").string() + ".meta", "meta");
    EXPECT_TRUE(sheets_->DeleteData("Cars"));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("Cars")));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("Cars").string() + ".meta"));
}

// --- refresh times --------------------------------------------------------------------------------------

TEST_F(SheetTest, RefreshTimeIsUtcTicksWithBit62) {
    ASSERT_TRUE(sheets_->SaveTempData("Cars", JsonValue::array()));
    // 2024-05-01T10:20:30.5Z is 638501556305000000 ticks.
    EXPECT_EQ(Engine::SettingsStore::Instance().GetString("Cars_0.1.0_WorksheetRefreshData"),
              std::to_string(638501556305000000LL | (1LL << 62)));
    // Reading takes bit 62 off again, so the result equals the clock, which has not moved since
    // the save.
    EXPECT_EQ(sheets_->GetWorksheetCacheExpirationDate("Cars"), clock_.UtcNow());

    sheets_->refreshDataFrequency = 86400;
    clock_.AdvanceSeconds(86399.9);
    EXPECT_FALSE(sheets_->CheckIsMustRefreshData("Cars"));
    // Exactly 86400 seconds have now passed: the limit itself counts as due, while 86399.9 did
    // not.
    clock_.AdvanceSeconds(0.1);
    EXPECT_TRUE(sheets_->CheckIsMustRefreshData("Cars"));
}

TEST_F(SheetTest, MissingOrUnreadableRefreshTimeMeansRefresh) {
    Engine::SettingsStore& store = Engine::SettingsStore::Instance();
    // Even NEVER does not stop the refresh of a sheet that has no stored time; zero ticks is the
    // sign for that.
    sheets_->refreshDataFrequency = static_cast<int>(GoogleSpreadsheet::RefreshFrequency::NEVER);
    EXPECT_EQ(sheets_->GetWorksheetCacheExpirationDate("Cars").Ticks(), 0);
    EXPECT_TRUE(sheets_->CheckIsMustRefreshData("Cars"));
    // Parsing must use the whole string, so "12x" does not count as 12. The last value is a valid
    // 64-bit number, but without bit 62 it is 4611686018427387903 ticks, past the end of year 9999
    // (3155378975999999999).
    for (const char* stored : {"", "soon", "12x", "-5", "9223372036854775807"}) {
        store.SetString("Cars_0.1.0_WorksheetRefreshData", stored);
        EXPECT_EQ(sheets_->GetWorksheetCacheExpirationDate("Cars").Ticks(), 0) << stored;
    }
}

TEST_F(SheetTest, FailedCacheWriteStoresNoRefreshTimeAndKeepsTheOldFile) {
    // A directory where the cache file should be: the replacement cannot be renamed over it.
    std::filesystem::create_directories(CacheFile("Cars"));
    Engine::LogCapture log;
    EXPECT_FALSE(sheets_->SaveTempData("Cars", JsonValue::array()));
    // A time stored despite the failed write would make the sheet look fresh with no new copy
    // behind it.
    EXPECT_FALSE(Engine::SettingsStore::Instance().HasKey("Cars_0.1.0_WorksheetRefreshData"));
    EXPECT_GE(
        log.CountContaining(Engine::LogType::Error, "[GoogleSpreadsheets]Failed to serialize. Reason: "), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(CacheFile("Cars")));
}

TEST_F(SheetTest, GetDataHandsOverTheOfflineCopyWhileItIsFresh) {
    ASSERT_TRUE(sheets_->SaveTempData("Cars", JsonValue::parse("[1]")));
    sheets_->webServiceUrl = "http://127.0.0.1:1/";  // would fail if it were asked
    std::optional<JsonValue> got;
    sheets_->GetData([&](const JsonValue& rows) { got = rows; }, nullptr, "Cars");
    // No frame is ticked in this test: a fresh sheet is answered inside the GetData call itself,
    // unlike a download.
    EXPECT_EQ(got, JsonValue::parse("[1]"));

    // No copy at all, and nothing downloaded yet because the time is fresh: the error callback.
    ASSERT_TRUE(sheets_->SaveTempData("Races", JsonValue::array()));
    // Deleting the copy leaves its refresh time behind, so Races still counts as fresh and GetData
    // asks no gateway. It finds neither a cached nor a built-in copy and reports the error at
    // once.
    ASSERT_TRUE(sheets_->DeleteTempData("Races"));
    bool failed = false;
    Engine::LogCapture log;
    sheets_->GetData(
        nullptr, [&] { failed = true; }, "Races");
    EXPECT_TRUE(failed);
    EXPECT_EQ(
        log.CountContaining(Engine::LogType::Error,
                            "[GoogleSpreadsheets]There has been an error loading cache and resources data"),
        1u);
}

}  // namespace
}  // namespace Tessaro
