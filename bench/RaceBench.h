#pragma once
// What the race frame benchmarks share: the boot managers and the race's scenes brought up in a world, a
// finger that plays the race through the touch panel, and the race to run.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <utility>

#include "bench/AllocationCounter.h"
#include "content/art/SpriteAtlas.h"
#include "content/circuits/CircuitScenes.h"
#include "content/race/RaceContent.h"
#include "content/scenes/BootScene.h"
#include "content/scenes/ScreenScenes.h"
#include "content/screens/RaceEntry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/data/CarInstance.h"
#include "game/data/DocumentManager.h"
#include "game/data/TournamentRace.h"
#include "game/race/RaceManager.h"
#include "game/race/Sounds.h"

namespace Bench {

// Presses the touch panel as the race announces tokens (a tap) and drift zones (a hold).
class Finger : public Engine::Behaviour {
  public:
    void Attach(Game::RaceManager* race) {
        race->OnHoverNitroToken.Add([this](int, bool isUser, int, int, bool isStart, bool, bool, bool) {
            if (isUser && isStart && !holding_) Press(), release_ = true;
        });
        race->OnHoverDriftZone.Add(
            [this](int, bool isUser, float, int, int, bool isStart, bool, bool isFinish) {
                if (!isUser) return;
                if (isStart && !holding_) Press(), holding_ = true;
                if (isFinish && holding_) Release(), holding_ = false;
            });
    }

  protected:
    void Update() override {
        if (release_ && !holding_) Release();
        release_ = false;
    }

  private:
    static void Press() { Engine::EventSystem::Current()->InjectPointerDown(0, Engine::Vector2(960, 540)); }
    static void Release() { Engine::EventSystem::Current()->InjectPointerUp(0, Engine::Vector2(960, 540)); }
    bool release_ = false;
    bool holding_ = false;
};

// A race of the first tournament, begun on the starter car through the race entry (circuit, HUD, effects)
// and played by a finger; `tick` advances the world one frame.
class RaceInWorld {
  public:
    // Brings the boot scene up; false when it does not come up.
    template <typename Tick>
    bool Boot(Tick tick) {
        Engine::Localization::SetLanguage("English");
        Game::Content::SpriteAtlas::RegisterBuiltIn();
        Game::Content::RegisterBootScene();
        Game::Content::RegisterScreenScenes();
        Game::Content::RegisterCircuitScenes();
        Game::Content::RegisterRaceContent();
        auto boot = Engine::SceneManager::Get().LoadSceneAsync(Game::Content::kBootSceneName,
                                                               Engine::LoadSceneMode::Additive);
        for (int i = 0; i < 600 && !boot->isDone(); ++i)
            tick();
        tick();
        race_ = Game::RaceManager::Instance();
        if (race_ == nullptr) return false;
        Game::Sounds::LoadData();
        Engine::GameObject::Create("Finger")->AddComponent<Finger>()->Attach(race_);
        car_ = std::make_shared<Game::Documents::CarInstance>(
            Game::Managers::DocumentManager::Instance()->GetCarClass("CAR_A"), Engine::Guid());
        return true;
    }

    // Shows the race and runs frames until the user races; false when the race does not begin.
    template <typename Tick>
    bool Begin(Tick tick) {
        const auto* docs = Game::Managers::DocumentManager::Instance();
        auto race = docs->TournamentsList().front()->RacesList.front();
        race->GenerateTournamentOpponent(*car_, Game::Managers::DocumentManager::GlobalParameters());
        Game::Content::RaceEntry::ShowRace(race, car_);
        for (int i = 0; i < 600 && !race_->UserIsRacing(); ++i)
            tick();
        return race_->UserIsRacing();
    }

    // Runs frames until the race has closed, then begins it again.
    template <typename Tick>
    bool Restart(Tick tick) {
        for (int i = 0; i < 2000 && race_->Mode() != Game::RaceManager::RaceMode::None; ++i)
            tick();
        return Begin(tick);
    }

    // The timed frames: one `tick` per iteration, the race begun again (untimed) whenever it ends. The
    // frames run, and the heap allocations they made.
    template <typename Tick>
    std::pair<std::size_t, std::size_t> MeasureFrames(benchmark::State& state, Tick tick) {
        const std::size_t before = Allocations();
        std::size_t frames = 0;
        for (auto _ : state) {
            tick();
            ++frames;
            if (!race_->UserIsRacing()) {
                state.PauseTiming();
                Restart(tick);
                state.ResumeTiming();
            }
        }
        return {frames, Allocations() - before};
    }

    Game::RaceManager* race() const { return race_; }

  private:
    Game::RaceManager* race_ = nullptr;
    std::shared_ptr<Game::Documents::CarInstance> car_;
};

}  // namespace Bench
