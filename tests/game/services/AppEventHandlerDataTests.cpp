// The app identity asset: the support address of its Android account, from the game's settings.
#include "game/services/AppEventHandlerData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Resources.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Game::Services {
namespace {

// Gives each test a temporary built-in folder with its own settings file. The settings and the
// identity asset are both kept once loaded, so they have to be reloaded or unloaded after their
// files change; otherwise a test would see the earlier values.
class AppEventHandlerDataTest : public ::testing::Test {
  protected:
    AppEventHandlerDataTest() {
        // The last step of the test provokes an error, which need not appear in the output.
        Engine::Log::SetEcho(false);
        dirs_.UseTempBuiltin();
        Write(dirs_.builtin / "config" / "game.json",
              R"({"supportEmail":"two@example.com","supportEmailAccount3":"three@example.com",)"
              R"("supportEmailAccount4":"four@example.com","supportEmailOther":"help@example.com"})");
        Engine::GameConfig::Reload();
        AppEventHandlerData::Unload();
    }
    ~AppEventHandlerDataTest() override {
        AppEventHandlerData::Unload();
        Engine::GameConfig::Reload();
        Engine::Log::SetEcho(true);
    }
    // Holds the ASSERT in a void function of its own, because the constructor that calls it cannot
    // contain one.
    static void Write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(Engine::WriteFileAtomic(file, text));
    }
    // Ships an asset with this content as the built-in data file.
    void Ship(const std::string& json) {
        Write(dirs_.builtin / "identity.json", json);
        ASSERT_TRUE(Engine::Resources::RegisterDataFile(std::string(AppEventHandlerData::kAssetName),
                                                        "identity.json"));
        // Drops the loaded asset last, so the next Instance() reads the file just registered.
        AppEventHandlerData::Unload();
    }

    Engine::Testing::ScopedDataDirs dirs_;
};

TEST_F(AppEventHandlerDataTest, SupportAddressFollowsTheAndroidAccount) {
    // No asset shipped: the construction defaults, account 2.
    EXPECT_EQ(AppEventHandlerData::Instance().account(), AppEventHandlerData::Account::Publisher2);
    EXPECT_EQ(AppEventHandlerData::Instance().SupportEmail(), "two@example.com");

    // Accounts 3 and 4 have addresses of their own; 0 and 9 have none and get the general one.
    const std::pair<int, const char*> cases[] = {
        {3, "three@example.com"}, {4, "four@example.com"}, {0, "help@example.com"}, {9, "help@example.com"}};
    for (const auto& [account, address] : cases) {
        Ship(R"({"accountAndroid":)" + std::to_string(account) +
             R"(,"androidEdition":{"BundleId":"com.x.drift"}})");
        EXPECT_EQ(AppEventHandlerData::Instance().SupportEmail(), address) << account;
        EXPECT_EQ(AppEventHandlerData::Instance().BundleId(), "com.x.drift");
    }

    // An asset that cannot be read leaves the defaults, with an error.
    Engine::LogCapture log;
    // Unlike 9 above, 12 makes the whole asset unreadable, so the address is that of default
    // account 2 and not the general one.
    Ship(R"({"accountAndroid":12})");
    EXPECT_EQ(AppEventHandlerData::Instance().SupportEmail(), "two@example.com");
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "AppEventHandlerData"), 1u);
}

}  // namespace
}  // namespace Game::Services
