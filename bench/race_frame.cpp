// One frame of a running race with its HUD, headless: the race's fixed step (motion, state machine,
// judgement), the HUD's texts and bars, the tweens, the text effects and the sprite animators, with a finger
// tapping every nitro token and holding every drift zone through the touch panel. A frame of 0.02 s is one
// fixed step. Setting the race up is not timed; when the race ends during the measurement it is begun again,
// untimed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "bench/TempDataDir.h"
#include "content/art/SpriteAtlas.h"
#include "content/circuits/CircuitScenes.h"
#include "content/race/RaceContent.h"
#include "content/scenes/BootScene.h"
#include "content/scenes/ScreenScenes.h"
#include "content/screens/RaceEntry.h"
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

namespace {

constexpr float kFrame = 0.02f;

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

std::shared_ptr<Game::Documents::TournamentRace> FirstTournamentRace(
    const Game::Documents::CarInstance& car) {
    const auto* docs = Game::Managers::DocumentManager::Instance();
    auto race = docs->TournamentsList().front()->RacesList.front();
    race->GenerateTournamentOpponent(car, Game::Managers::DocumentManager::GlobalParameters());
    return race;
}

void BM_RaceFrame(benchmark::State& state) {
    Bench::EmptyDataDir dataDir;
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    Engine::Localization::SetLanguage("English");
    Game::Content::SpriteAtlas::RegisterBuiltIn();
    Game::Content::RegisterBootScene();
    Game::Content::RegisterScreenScenes();
    Game::Content::RegisterCircuitScenes();
    Game::Content::RegisterRaceContent();
    auto boot = Engine::SceneManager::Get().LoadSceneAsync(Game::Content::kBootSceneName,
                                                           Engine::LoadSceneMode::Additive);
    for (int i = 0; i < 600 && !boot->isDone(); ++i)
        world.Tick(kFrame);
    world.Tick(kFrame);
    Game::RaceManager* race = Game::RaceManager::Instance();
    if (race == nullptr) {
        state.SkipWithError("the boot scene did not come up");
        return;
    }
    Game::Sounds::LoadData();
    Engine::GameObject::Create("Finger")->AddComponent<Finger>()->Attach(race);
    auto car = std::make_shared<Game::Documents::CarInstance>(
        Game::Managers::DocumentManager::Instance()->GetCarClass("CAR_A"), Engine::Guid());
    auto begin = [&] {
        Game::Content::RaceEntry::ShowRace(FirstTournamentRace(*car), car);
        for (int i = 0; i < 600 && !race->UserIsRacing(); ++i)
            world.Tick(kFrame);
    };
    begin();
    if (!race->UserIsRacing()) {
        state.SkipWithError("the race did not begin");
        return;
    }
    std::size_t frames = 0;
    const std::size_t before = Bench::Allocations();
    for (auto _ : state) {
        world.Tick(kFrame);
        ++frames;
        if (!race->UserIsRacing()) {
            state.PauseTiming();
            for (int i = 0; i < 2000 && race->Mode() != Game::RaceManager::RaceMode::None; ++i)
                world.Tick(kFrame);
            begin();
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(Bench::Allocations() - before) / static_cast<double>(frames ? frames : 1);
}

}  // namespace

BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);
