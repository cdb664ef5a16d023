#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/DocumentManager.h"
#include "game/data/User.h"
#include "game/data/UserRecordStore.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/UserManager.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Game::Testing {

// A world with the document manager (the built-in sheets: start fuel 10 of 10, 2000 coins, CAR_A first,
// refills of 1 unit every 5 minutes, tournaments of 4, 4 and 5 races), an empty data directory and a wall
// clock standing at 2024-05-01T10:00:00+02:00.
class ServicesTest : public ::testing::Test {
  protected:
    static constexpr int kStartCoins = 2000;
    static constexpr int kMaxFuel = 10;

    ServicesTest()
        : clock_(Engine::DateTime(2024, 5, 1, 10, 0, 0, 0, Engine::DateTimeKind::Local, 120)), wall_(clock_) {
        Engine::Application::ResetForTests();
        documents_ = Managers::DocumentManager::Create();
    }
    ~ServicesTest() override { Engine::SettingsStore::Instance().Close(); }

    Documents::GlobalParameters& Parameters() { return Managers::DocumentManager::GlobalParameters(); }

    // Stores a record as a previous run would have left it.
    static void Store(const Documents::User& user) { ASSERT_TRUE(Documents::UserRecordStore().Save(user)); }
    // The record as stored now.
    static Documents::User Stored() {
        auto loaded = Documents::UserRecordStore().Load();
        EXPECT_EQ(loaded.Outcome, Documents::UserRecordStore::LoadOutcome::Loaded);
        return loaded.Record.value_or(Documents::User());
    }
    static std::string StoredText() { return Engine::SettingsStore::Instance().GetString("ud"); }

    // A record of the start values with the refill clock `minutesAgo` before now.
    Documents::User Record(int fuel, double minutesAgo) {
        Documents::User user = Documents::User::GetNewDefaultUser();
        user.Fuel = fuel;
        user.LastRefillDate = clock_.NowLocal().AddMinutes(-minutesAgo);
        return user;
    }

    Managers::UserManager* CreateUserManager() {
        return Engine::GameObject::Create("UserManager")->AddComponent<Managers::UserManager>();
    }
    Managers::AnalyticsManager* CreateAnalytics() {
        return Engine::GameObject::Create("AnalyticsManager")->AddComponent<Managers::AnalyticsManager>();
    }
    void Frame() { world_.Tick(1.0f / 60.0f); }
    // Minutes from the refill clock to now.
    double ClockAge(const Managers::UserManager& users) const {
        return (clock_.NowLocal() - users.UserLastRefillDate()).TotalMinutes();
    }

    Engine::Testing::ScopedDataDirs dirs_;
    Engine::FixedWallClock clock_;
    Engine::ScopedWallClock wall_;
    Engine::World world_{std::make_unique<Engine::ManualRealClock>()};
    Managers::DocumentManager* documents_ = nullptr;
};

}  // namespace Game::Testing
