#pragma once
// A race played through the game's own race screens: the boot scene, the circuit screen on channel 5 and the
// race HUD on channel 10 shown as the game's race entry shows them, the touch panel pressed with pointer
// input through the event system, frames of 0.02 s on a manual clock (one fixed step a frame).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/art/SpriteAtlas.h"
#include "content/circuits/CircuitScenes.h"
#include "content/circuits/TestCircuits.h"
#include "content/race/RaceContent.h"
#include "content/scenes/BootScene.h"
#include "content/scenes/ScreenScenes.h"
#include "content/screens/RaceEntry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/ScreenManager.h"
#include "game/data/CarClass.h"
#include "game/data/CarInstance.h"
#include "game/data/DocumentManager.h"
#include "game/data/TournamentRace.h"
#include "game/race/RaceManager.h"
#include "game/race/Sounds.h"
#include "game/screens/GameCircuitScreenController.h"
#include "game/screens/GameHUDScreenController.h"
#include "game/screens/GameHUDScreenView.h"
#include "game/services/UserManager.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Game::Testing {

class RaceScreensTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        world = std::make_unique<Engine::World>(std::make_unique<Engine::ManualRealClock>());
        Engine::Localization::SetLanguage("English");
        Content::SpriteAtlas::RegisterBuiltIn();
        Content::RegisterBootScene();
        Content::RegisterScreenScenes();
        Content::RegisterCircuitScenes();
        Content::RegisterTestCircuitScenes();
        Content::RegisterRaceContent();
        auto boot = Engine::SceneManager::Get().LoadSceneAsync(Content::kBootSceneName,
                                                               Engine::LoadSceneMode::Additive);
        for (int i = 0; i < 600 && !boot->isDone(); ++i)
            Frame();
        Frame();
        race = RaceManager::Instance();
        users = Managers::UserManager::Instance();
        ASSERT_NE(race, nullptr);
        ASSERT_NE(users, nullptr);
        Sounds::LoadData();
        users->SetCurrentTutorial(Documents::User::TutorialStep::NONE);
    }
    void TearDown() override { world.reset(); }

    // A race on a test circuit (its scene bears its name), with the starter car as opponent when asked for.
    static std::shared_ptr<Documents::TournamentRace> TestRace(std::string_view circuit, std::string pattern,
                                                               bool opponent, int fuelCost = 1) {
        auto record = std::make_shared<Documents::Race>();
        record->RaceId = "TEST_" + std::string(circuit);
        record->Scene = std::string(circuit);
        record->Circuit = std::string(circuit);
        record->Pattern = std::move(pattern);
        record->InitSpeed = 60.0f;
        std::shared_ptr<Documents::CarClass> car =
            opponent ? Managers::DocumentManager::Instance()->GetCarClass("CAR_A") : nullptr;
        return std::make_shared<Documents::TournamentRace>(record, 100, fuelCost, car, false, -1);
    }

    // The race entry: the race set, both screens shown; true once the race has begun.
    bool Begin(std::shared_ptr<Documents::TournamentRace> tournamentRace) {
        auto car = std::make_shared<Documents::CarInstance>(
            Managers::DocumentManager::Instance()->GetCarClass("CAR_A"), Engine::Guid());
        Content::RaceEntry::ShowRace(std::move(tournamentRace), std::move(car));
        for (int i = 0; i < 600 && race->Mode() == RaceManager::RaceMode::None; ++i)
            Frame();
        circuit = Screens::GameCircuitScreenController::ScreenController();
        hud = Screens::GameHUDScreenController::ScreenController();
        view = hud ? hud->HUDView() : nullptr;
        for (int i = 0; i < 10 && !(hud && hud->gameObject()->activeSelf()); ++i)
            Frame();
        return race->Mode() == RaceManager::RaceMode::Race && view != nullptr &&
               hud->gameObject()->activeSelf();
    }

    void Frame() { world->Tick(kFrame); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    template <typename P>
    bool FrameUntil(P&& predicate, int limit = 30000) {
        for (int i = 0; i < limit; ++i) {
            if (predicate()) return true;
            Frame();
        }
        return predicate();
    }

    // The centre of a control in screen pixels.
    static Engine::Vector2 CentreOf(const TessaroPlatform::UI::ControlInput* control) {
        Engine::Vector3 corners[4];
        static_cast<const Engine::RectTransform*>(control->transform())->GetWorldCorners(corners);
        return Engine::Vector2((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    }
    // A click on a control: a press and a release at its centre, processed within one frame.
    void Click(const TessaroPlatform::UI::ControlInput* control) {
        Engine::EventSystem* events = Engine::EventSystem::Current();
        events->InjectPointerDown(0, CentreOf(control));
        events->InjectPointerUp(0, CentreOf(control));
        Frame();
    }

    Engine::Testing::ScopedDataDirs dirs;
    std::unique_ptr<Engine::World> world;
    RaceManager* race = nullptr;
    Managers::UserManager* users = nullptr;
    Screens::GameCircuitScreenController* circuit = nullptr;
    Screens::GameHUDScreenController* hud = nullptr;
    Screens::GameHUDScreenView* view = nullptr;
};

}  // namespace Game::Testing
