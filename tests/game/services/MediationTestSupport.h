#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "game/services/AdsManagerTMX.h"
#include "game/services/TessaroMediationAndroid.h"
#include "tests/game/services/FakeMediationPlugin.h"

namespace Game::Services::Testing {

// The device's activity as the engine's player class holds it.
class FakeActivity : public Engine::BridgeObject {};

// A world on a manual clock with the fake plug-in on the device bridge (and an activity). Posted plug-in
// calls run on the bridge's UI thread when a test starts it, else inline.
class MediationTest : public ::testing::Test {
  protected:
    MediationTest() {
        Engine::Application::ResetForTests();
        Engine::AndroidBridge::Register(std::string(TessaroMediationAndroid::kGateClass), plugin);
        auto player = std::make_shared<Engine::AndroidClassTable>();
        player->SetField(std::string(Engine::AndroidBridge::kCurrentActivityField),
                         std::shared_ptr<Engine::BridgeObject>(activity));
        Engine::AndroidBridge::Register(std::string(Engine::AndroidBridge::kPlayerClass), player);
    }
    ~MediationTest() override {
        Engine::AndroidBridge::StopUiThread();
        plugin->Stop();
        Engine::AndroidBridge::UnregisterAll();
        Engine::Application::ResetForTests();
    }

    // One frame of 1/60 s.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Tick(1.0f / 60.0f);
    }
    // Frames until the condition holds (false after 10 s of real time): the plug-in answers in real time.
    bool TickUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Tick();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }
    // Frames until every answer the plug-in has sent so far has reached the driver.
    void Settle() {
        plugin->WaitIdle();
        Engine::AndroidBridge::WaitUiIdle();
        plugin->WaitIdle();
        Tick();
    }

    // A driver on its own object, set up by `configure` before its creation step; its first frame has run.
    AdsManagerTMX* MakeDriver(const std::function<void(AdsManagerTMX&)>& configure = {}) {
        AdsManagerTMX* driver = nullptr;
        {
            Engine::CreationBatch batch;
            driver = Engine::GameObject::Create("Ads")->AddComponent<AdsManagerTMX>();
            driver->SetAppIdAndroid(kAppHash);
            if (configure) configure(*driver);
        }
        Tick();
        return driver;
    }

    std::size_t CountCalls(std::string_view method, std::string_view zone) const {
        std::size_t n = 0;
        for (const auto& call : plugin->Calls(method)) {
            if (call.args.size() > 1 && std::get<std::string>(call.args[1]) == zone) ++n;
        }
        return n;
    }

    static constexpr const char* kAppHash = "0a1b2c3d4e5f60718293a4b5";

    std::shared_ptr<FakeMediationPlugin> plugin = std::make_shared<FakeMediationPlugin>();
    std::shared_ptr<FakeActivity> activity = std::make_shared<FakeActivity>();
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
};

}  // namespace Game::Services::Testing
