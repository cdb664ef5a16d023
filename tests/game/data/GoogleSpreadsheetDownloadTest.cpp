// Downloads end to end: the component against the gateway stand-in on a loopback port.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/GoogleSpreadsheet.h"
#include "game/data/NrbfString.h"
#include "tests/game/data/SheetTestSupport.h"
#include "tools/SheetGatewayServer.h"

namespace Tessaro {
namespace {

using Engine::JsonValue;

// Drives sheet downloads over HTTP against a gateway that serves JSON files from a temporary
// directory. SetUp starts the gateway on a free port, points the component at it and plants an old
// cached copy without a refresh time. A typical test then writes or leaves out the served file and
// calls Download, which ticks the world until one of the two callbacks has run. Success shows in
// the rows, the cache file and the stored refresh time, failure in the logged message and an
// untouched old copy.
class SheetDownloadTest : public Testing::SheetTest {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server_.Start(0, error)) << error;
        sheets_->webServiceUrl = server_.Url() + "exec";
        sheets_->spreadsheetId =
            "sheet-set&ssid=1";  // a raw "&" would repeat "ssid", which the gateway refuses
        // An old copy that a failed download must leave alone.
        oldCache_ = EncodeNrbfString(R"([{"ClassId":"OLD"}])");
        WriteText(CacheFile("Cars"), oldCache_);
    }

    struct Outcome {
        std::optional<JsonValue> data;
        bool failed = false;
        bool Done() const { return data.has_value() || failed; }
    };

    // Starts the download and runs frames until it reports.
    Outcome Download(const std::string& sheet) {
        // The callbacks share ownership of the outcome, so one that fires after TickUntil has
        // given up still writes to live memory rather than to a dead stack frame.
        auto outcome = std::make_shared<Outcome>();
        sheets_->GetOnlineData([outcome](const JsonValue& rows) { outcome->data = rows; },
                               [outcome] { outcome->failed = true; }, sheet);
        EXPECT_FALSE(outcome->Done()) << "no callback runs inside the call that starts the download";
        EXPECT_TRUE(TickUntil([&] { return outcome->Done(); }));
        return *outcome;
    }

    // A refresh time stored by a failed download would make the old copy count as fresh and hold
    // back the next attempt, so its absence matters as much as the file bytes.
    void ExpectOldCacheKept() {
        EXPECT_EQ(Engine::ReadFile(CacheFile("Cars")), oldCache_);
        EXPECT_FALSE(Engine::SettingsStore::Instance().HasKey("Cars_0.1.0_WorksheetRefreshData"));
    }

    // Must stay declared before server_, which is built from its path and, as members are
    // destroyed in reverse order, goes away first.
    Engine::Testing::TempDir gatewayDir_;
    Game::Tools::SheetGatewayServer server_{gatewayDir_.Path(), kPassword};
    std::string oldCache_;
};

TEST_F(SheetDownloadTest, SuccessCachesTheSheetAndItsRefreshTime) {
    WriteText(gatewayDir_.Path() / "Cars.json", "[\n  {\"ClassId\": \"CAR_A\", \"Price\": 1500}\n]\n");
    Engine::LogCapture log;
    const Outcome got = Download("Cars");
    ASSERT_FALSE(got.failed);
    EXPECT_EQ(got.data, JsonValue::parse(R"([{"ClassId":"CAR_A","Price":1500}])"));
    // The served text has line breaks and spaces, while the cache holds the parsed rows written
    // out again without them.
    EXPECT_EQ(Engine::ReadFile(CacheFile("Cars")), EncodeNrbfString(R"([{"ClassId":"CAR_A","Price":1500}])"));
    // 638501556305000000 UTC ticks of the test clock plus 2^62 (4611686018427387904). The exact
    // match needs a clock that frames do not advance.
    EXPECT_EQ(Engine::SettingsStore::Instance().GetString("Cars_0.1.0_WorksheetRefreshData"),
              "5250187574732387904");
    // The request URL carries a "pass" parameter, so this search also catches a message that
    // quotes the whole URL.
    for (const auto& message : log.Messages())
        EXPECT_EQ(message.text.find("pass"), std::string::npos) << message.text;
}

TEST_F(SheetDownloadTest, EmptyArrayIsCachedAndWithoutCacheNothingIsWritten) {
    WriteText(gatewayDir_.Path() / "Cars.json", "[]");
    EXPECT_EQ(Download("Cars").data, JsonValue::array());
    EXPECT_EQ(Engine::ReadFile(CacheFile("Cars")), EncodeNrbfString("[]"));

    WriteText(gatewayDir_.Path() / "Races.json", "[{\"RaceId\":\"R1\"}]");
    sheets_->cache = false;
    EXPECT_EQ(Download("Races").data, JsonValue::parse("[{\"RaceId\":\"R1\"}]"));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("Races")));
}

TEST_F(SheetDownloadTest, FailuresReportTheirMessageAndKeepTheOldCache) {
    struct Case {
        const char* what;
        std::string fileBody;  // served as Cars.json; empty: no file
        std::string message;
    };
    const Case cases[] = {
        {"no such sheet", "", "[GoogleSpreadsheets]Connection error DocumentManager (GameObject)HTTP 404"},
        {"an object", "{\"a\":1}", "[GoogleSpreadsheets]The json format is not a Json Array : {\"a\":1}"},
        {"not JSON", "[1,", "[GoogleSpreadsheets]The json format is not a Json Array : [1,"},
    };
    for (const Case& c : cases) {
        // Removes the previous case's file, so a case with an empty body really gets HTTP 404.
        std::filesystem::remove(gatewayDir_.Path() / "Cars.json");
        if (!c.fileBody.empty()) WriteText(gatewayDir_.Path() / "Cars.json", c.fileBody);
        Engine::LogCapture log;
        EXPECT_TRUE(Download("Cars").failed) << c.what;
        EXPECT_EQ(log.CountContaining(Engine::LogType::Error, c.message), 1u) << c.what;
        ExpectOldCacheKept();
    }
}

// Kept out of the table above, where an empty body stands for no file and so gives HTTP 404
// instead.
TEST_F(SheetDownloadTest, EmptyResponseIsAnError) {
    WriteText(gatewayDir_.Path() / "Cars.json", "");  // served as an empty 200 answer
    Engine::LogCapture log;
    EXPECT_TRUE(Download("Cars").failed);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "[GoogleSpreadsheets]The response is empty"), 1u);
    ExpectOldCacheKept();
}

TEST_F(SheetDownloadTest, WrongPasswordIsRefused) {
    WriteText(gatewayDir_.Path() / "Cars.json", "[]");
    // Serves the same directory, so Cars.json exists and HTTP 403 points to the password, not to a
    // missing sheet.
    Game::Tools::SheetGatewayServer other(gatewayDir_.Path(), "another password");
    std::string error;
    ASSERT_TRUE(other.Start(0, error)) << error;
    sheets_->webServiceUrl = other.Url();
    Engine::LogCapture log;
    EXPECT_TRUE(Download("Cars").failed);
    EXPECT_EQ(
        log.CountContaining(Engine::LogType::Error, "Connection error DocumentManager (GameObject)HTTP 403"),
        1u);
    ExpectOldCacheKept();
}

TEST_F(SheetDownloadTest, RefusedConnectionIsAnError) {
    WriteText(gatewayDir_.Path() / "Cars.json", "[]");
    const std::string url = server_.Url();
    server_.Stop();
    sheets_->webServiceUrl = url;
    Engine::LogCapture log;
    EXPECT_TRUE(Download("Cars").failed);
    EXPECT_EQ(
        log.CountContaining(Engine::LogType::Error, "[GoogleSpreadsheets]Connection error DocumentManager"),
        1u);
    ExpectOldCacheKept();
}

TEST_F(SheetDownloadTest, UnsafeSheetNameIsRefusedBeforeAnyRequest) {
    WriteText(gatewayDir_.Path() / "Cars.json", "[]");
    Engine::LogCapture log;
    // Download also checks that even this refusal reports on a later frame, not inside the call.
    EXPECT_TRUE(Download("../Cars").failed);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "Invalid sheet name"), 1u);
    ExpectOldCacheKept();
}

TEST_F(SheetDownloadTest, DestroyingTheComponentEndsItsDownloadQuietly) {
    WriteText(gatewayDir_.Path() / "Cars.json", "[]");
    bool called = false;
    // Both callbacks set the flag, since neither success nor failure may be reported once the
    // component is gone. Download is no use here because it waits for a report.
    sheets_->GetOnlineData([&](const JsonValue&) { called = true; }, [&] { called = true; }, "Cars");
    Engine::DestroyImmediate(object_);
    for (int i = 0; i < 20; ++i)
        world_.Tick(1.0f / 60.0f);
    EXPECT_FALSE(called);
}

TEST_F(SheetDownloadTest, GetDataFallsBackToTheOfflineCopyWhenTheDownloadFails) {
    // No refresh time: the sheet is due, but the gateway has no such sheet.
    std::optional<JsonValue> got;
    // SetUp left the OLD copy in the cache, so the failed request ends in the success callback
    // with those rows.
    sheets_->GetData([&](const JsonValue& rows) { got = rows; }, nullptr, "Cars");
    EXPECT_TRUE(TickUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got, JsonValue::parse(R"([{"ClassId":"OLD"}])"));
}

}  // namespace
}  // namespace Tessaro
