#include "engine/platform/GameConfig.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

class GameConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dirs.UseTempBuiltin();
        fs::create_directories(dirs.builtin / "config");
        ASSERT_TRUE(WriteFileAtomic(dirs.builtin / "config" / "game.json",
                                    R"({"gatewayEndpoint": "https://shipped.example/exec",
                                        "gatewayPassword": "shippedsecretvalue",
                                        "supportEmail": "support@example.com",
                                        "adAppId": ""})"));
        GameConfig::Reload();
    }
    void TearDown() override { GameConfig::Reload(); }

    void WriteOverride(const std::string& json) {
        ASSERT_TRUE(WriteFileAtomic(dirs.data / "game.json", json));
        GameConfig::Reload();
    }

    Testing::ScopedDataDirs dirs;
};

TEST_F(GameConfigTest, ShippedValuesWithoutAnOverride) {
    EXPECT_EQ(GameConfig::Get("gatewayEndpoint"), "https://shipped.example/exec");
    EXPECT_TRUE(GameConfig::Has("adAppId"));
    EXPECT_EQ(GameConfig::Get("adAppId"), "");
    EXPECT_FALSE(GameConfig::Has("sheetSetId"));
    EXPECT_EQ(GameConfig::Get("sheetSetId"), "");
}

TEST_F(GameConfigTest, DataDirectoryFileWinsKeyByKey) {
    WriteOverride(R"({"gatewayPassword": "localsecretvalue", "sheetSetId": "abc-123_XYZ"})");
    EXPECT_EQ(GameConfig::Get("gatewayPassword"), "localsecretvalue");
    EXPECT_EQ(GameConfig::Get("sheetSetId"), "abc-123_XYZ");
    EXPECT_EQ(GameConfig::Get("gatewayEndpoint"), "https://shipped.example/exec");  // not overridden
    EXPECT_EQ(GameConfig::Get("supportEmail"), "support@example.com");
}

TEST_F(GameConfigTest, ChangingTheDataDirectoryRereadsTheOverride) {
    WriteOverride(R"({"gatewayPassword": "firstdirsecret"})");
    EXPECT_EQ(GameConfig::Get("gatewayPassword"), "firstdirsecret");
    Testing::TempDir other;
    Paths::SetDataDirOverride(other.Path());
    EXPECT_EQ(GameConfig::Get("gatewayPassword"), "shippedsecretvalue");
    Paths::SetDataDirOverride(dirs.data.Path());
}

TEST_F(GameConfigTest, BadOverridesAreIgnoredWithoutRevealingValues) {
    LogCapture log;
    WriteOverride(R"({"gatewayPassword": "leakedsecretvalue", "sheetSetId": 5, "adAppId": null})");
    EXPECT_EQ(GameConfig::Get("gatewayPassword"), "leakedsecretvalue");  // the good key still counts
    EXPECT_FALSE(GameConfig::Has("sheetSetId"));
    EXPECT_EQ(GameConfig::Get("adAppId"), "");  // the shipped (empty) value stays
    EXPECT_EQ(log.Count(LogType::Error), 2u);

    WriteOverride(R"({"gatewayPassword": "brokensecretvalue",)");
    EXPECT_EQ(GameConfig::Get("gatewayPassword"), "shippedsecretvalue");
    WriteOverride(R"(["gatewayPassword", "arraysecretvalue"])");
    EXPECT_EQ(GameConfig::Get("gatewayPassword"), "shippedsecretvalue");
    EXPECT_EQ(log.Count(LogType::Error), 4u);

    for (const char* secret :
         {"leakedsecretvalue", "brokensecretvalue", "arraysecretvalue", "shippedsecretvalue"}) {
        EXPECT_FALSE(log.Contains(secret)) << secret;
    }
}

TEST(GameConfigShippedTest, ContentFileHoldsEverySetting) {
    Paths::SetBuiltinDataDirOverride({});
    Testing::ScopedDataDirs dirs;  // no override file
    GameConfig::Reload();
    for (const char* key :
         {"gatewayEndpoint", "sheetSetId", "gatewayPassword", "savePassPhrase", "adAppId", "supportEmail"}) {
        EXPECT_TRUE(GameConfig::Has(key)) << key;
    }
    EXPECT_FALSE(GameConfig::Get("savePassPhrase").empty());
    EXPECT_EQ(GameConfig::Get("gatewayEndpoint"), "");
    GameConfig::Reload();
}

}  // namespace
}  // namespace Engine
