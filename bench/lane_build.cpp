// The pattern lane of the longest built-in race built on its circuit, as the race builds the user's at race
// begin: the pattern walk, the lane mesh (two world vertices per section), its collider ready for the
// judgement's rays (the triangle hierarchy is built at the first ray) and, in the full build, the pooled
// tokens and the lane locks. Target: under 2 ms for the mesh and collider.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "bench/TempDataDir.h"
#include "content/circuits/CircuitBuilder.h"
#include "content/circuits/CircuitScenes.h"
#include "content/pattern/PatternTemplates.h"
#include "content/scenes/SceneLayers.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/ui/ScreenController.h"
#include "game/data/DocumentManager.h"
#include "game/data/GlobalConstants.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/PatternWalk.h"

namespace {

using Game::GlobalConstants;
using Game::Managers::DocumentManager;

class CircuitScreen : public TessaroPlatform::UI::ScreenController {
  public:
    std::string SceneName() const override { return "SCR_Bench"; }
};

// A world with the built-in data, the instance manager and a circuit screen, and the race whose lane has the
// most sections, with its circuit built.
class LongestLane {
  public:
    LongestLane() {
        DocumentManager* documents = DocumentManager::Create();
        instances_ = Engine::GameObject::Create("InstanceManager")
                         ->AddComponent<TessaroPlatform::Instancing::InstanceManager>();
        screen_ = Engine::GameObject::Create("SCR_Bench")->AddComponent<CircuitScreen>();
        instances_->RegisterScene(screen_->gameObject());
        Game::Content::RegisterCircuitScenes();
        Game::Content::RegisterPatternTemplates();
        std::size_t most = 0;
        for (const auto& race : documents->RacesList()) {
            std::string error;
            const auto data = Game::Content::LoadCircuitData(race->Circuit, error);
            if (!data) continue;
            Game::Race::CircuitBehaviour* circuit =
                Game::Content::CircuitBuilder::Build(*data, nullptr, error);
            if (circuit == nullptr) continue;
            const auto layout = Game::Race::WalkPatternText(race->Pattern, Settings(*circuit));
            if (layout && layout->sections.size() > most) {
                most = layout->sections.size();
                circuit_ = circuit;
                pattern_ = race->Pattern;
                label_ = race->RaceId + " on " + race->Circuit + ": " + std::to_string(most) + " sections, " +
                         std::to_string(layout->tokenTrackPositions.size()) + " tokens";
            }
        }
    }

    bool Ready(benchmark::State& state) const {
        if (circuit_ == nullptr) {
            state.SkipWithError("no race's lane could be laid: are the built-in data files in place?");
            return false;
        }
        state.SetLabel(label_);
        return true;
    }

    // Builds the user's lane of `text`, with its tokens and lane locks when asked, and readies its collider.
    Engine::GameObject* Build(const std::string& text, bool withLocks) {
        const Game::Documents::GlobalParameters& gp = DocumentManager::GlobalParameters();
        Engine::GameObject* object = instances_->Instantiate(
            screen_->gameObject(), std::nullopt, std::string(GlobalConstants::PatternPrefab), true);
        auto* lane = object->GetComponent<Game::Race::PatternBehaviour>();
        lane->CreatePattern(
            screen_, circuit_, text, std::string(GlobalConstants::PatternNitroTokenPrefab),
            withLocks ? std::string(GlobalConstants::PatternDriftLaneLockPrefab) : std::string(),
            gp.PatternHeightOverRoad, gp.PatternLaneWidth, -3.0f, gp.PatternVertexSpacing,
            gp.PatternBlockLength, Engine::Color32(255, 255, 255, 255));
        const Engine::Vector3 first = lane->LaneMesh()->vertices().front();
        auto hit = Engine::Physics::Raycast(first + Engine::Vector3(0.0f, 3.0f, 0.0f),
                                            Engine::Vector3(0.0f, -1.0f, 0.0f), 10.0f,
                                            Game::Content::kPatternLayerMask);
        benchmark::DoNotOptimize(hit);
        return object;
    }

    const std::string& Pattern() const { return pattern_; }

  private:
    static Game::Race::PatternWalkSettings Settings(const Game::Race::CircuitBehaviour& circuit) {
        const Game::Documents::GlobalParameters& gp = DocumentManager::GlobalParameters();
        Game::Race::PatternWalkSettings s;
        s.trackLength = circuit.Length();
        s.trackStartPos = circuit.TrackStartPos();
        s.isLoop = circuit.IsLoop();
        s.splineFinishPercentage = circuit.SplineFinishPercentage();
        s.vertexSpacing = gp.PatternVertexSpacing;
        s.blockSize = gp.PatternBlockLength;
        s.nitroTokenSize = gp.PatternNitroTokenSize;
        s.withLaneLocks = true;
        return s;
    }

    Bench::EmptyDataDir dataDir_;
    Engine::World world_{std::make_unique<Engine::ManualRealClock>()};
    TessaroPlatform::Instancing::InstanceManager* instances_ = nullptr;
    CircuitScreen* screen_ = nullptr;
    Game::Race::CircuitBehaviour* circuit_ = nullptr;
    std::string pattern_;
    std::string label_;
};

void Run(benchmark::State& state, const std::string& text, bool withLocks, LongestLane& lane) {
    for (auto _ : state) {
        Engine::GameObject* built = lane.Build(text, withLocks);
        state.PauseTiming();
        Engine::DestroyImmediate(built);
        state.ResumeTiming();
    }
}

}  // namespace

// The mesh and collider alone: the race's pattern with every token's block left empty, which lays the same
// sections and strips.
static void BM_LaneMeshAndCollider(benchmark::State& state) {
    LongestLane lane;
    if (!lane.Ready(state)) return;
    std::string text = lane.Pattern();
    std::replace(text.begin(), text.end(), 'o', ' ');
    Run(state, text, false, lane);
}
BENCHMARK(BM_LaneMeshAndCollider)->Unit(benchmark::kMicrosecond);

// The whole build of the user's lane: mesh, collider, pooled tokens and lane locks.
static void BM_LaneBuild(benchmark::State& state) {
    LongestLane lane;
    if (!lane.Ready(state)) return;
    Run(state, lane.Pattern(), true, lane);
}
BENCHMARK(BM_LaneBuild)->Unit(benchmark::kMicrosecond);
