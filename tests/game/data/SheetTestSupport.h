/*
 * Prepares an isolated environment for tests of the spreadsheet component: temporary directories,
 * a configuration file with a known password, a fixed wall clock and a world that advances only
 * when ticked. The members are built first, then the constructor writes the configuration, reloads
 * it and only then adds the component. A test starts some work, calls TickUntil to run frames
 * until it finishes, and looks at the files named by CacheFile and BuiltinFile.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Clock.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/GoogleSpreadsheet.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Tessaro::Testing {

// A world with a "DocumentManager" object carrying the component, fresh data, cache and built-in data
// directories, a wall clock standing at 2024-05-01T10:20:30.5Z and no device bridge.
class SheetTest : public ::testing::Test {
  protected:
    // The space, & and = have to be escaped in a URL query or form body. The text is pasted
    // unescaped into the JSON below, so it must not contain a quote or a backslash.
    static constexpr const char* kPassword = "pass word&x=1";

    SheetTest()
        : clock_(Engine::DateTime(2024, 5, 1, 10, 20, 30, 5000000, Engine::DateTimeKind::Utc)),
          wall_(clock_) {
        Engine::Log::SetEcho(false);
        dirs_.UseTempBuiltin();
        std::filesystem::create_directories(dirs_.builtin / "config");
        WriteText(dirs_.builtin / "config" / "game.json",
                  std::string("{\"gatewayPassword\":\"") + kPassword + "\"}");
        Engine::GameConfig::Reload();
        Engine::AndroidBridge::UnregisterAll();
        object_ = Engine::GameObject::Create("DocumentManager");
        sheets_ = object_->AddComponent<GoogleSpreadsheet>();
    }

    ~SheetTest() override {
        Engine::AndroidBridge::UnregisterAll();
        Engine::SettingsStore::Instance().Close();
        Engine::Log::SetEcho(true);
    }

    // A failed ASSERT leaves only this helper, so the calling test carries on.
    static void WriteText(const std::filesystem::path& path, std::string_view text) {
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(Engine::WriteFileAtomic(path, text));
    }

    std::filesystem::path CacheFile(const std::string& sheet) const {
        return Engine::Paths::CacheDir() / ("DocumentManager_" + sheet + ".dat");
    }
    std::filesystem::path BuiltinFile(const std::string& sheet) const {
        return dirs_.builtin / "sheets" / ("DocumentManager_" + sheet);
    }

    // Runs frames (letting the HTTP worker answer in between) until `done` holds; false after 10 s.
    bool TickUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            world_.Tick(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One last check, because the final tick may have completed the work.
        return done();
    }

    // Order matters: wall_ takes clock_, and members are destroyed in reverse, so the world goes
    // before the clocks and the directories go last.
    Engine::Testing::ScopedDataDirs dirs_;
    Engine::FixedWallClock clock_;
    Engine::ScopedWallClock wall_;
    Engine::World world_{std::make_unique<Engine::ManualRealClock>()};
    Engine::GameObject* object_ = nullptr;
    GoogleSpreadsheet* sheets_ = nullptr;
};

}  // namespace Tessaro::Testing
