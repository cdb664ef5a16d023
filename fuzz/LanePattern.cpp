// The pattern lane from its text and the tuning values that shape it: the pattern walk on its own
// (PatternWalk.h), then the lane built on a circuit (PatternBehaviour::CreatePattern: mesh, collider, tokens,
// lane locks), driven along for a few judgement steps and restored.
//
// The input is a header of tuning values and the pattern text after it:
//
//   byte 0      flags: bit 0 a loop; bit 1 the user's lane (with lane locks); bit 2 a reverse circuit;
//               bit 3 the token template is missing; bit 4 the lane lock template is missing; bit 5 the
//               walk only, no lane
//   byte 1      the circuit: the built-in circuits (content/data/circuits, in name order), then a straight, a
//               ring, and a circuit without a road, chosen by the byte modulo their count
//   bytes 2-37  nine little-endian floats: the road's length (the walk's; the straight's and the ring's,
//               brought into 1 m .. 100 km), its start and finish percentages, the vertex spacing, the block
//               length, the token size, the lane's height over the road, its width and its side offset
//   the rest    the pattern text
//
// Header bytes past the end of a short input read as 0. The world, the instance manager, the circuit screen
// and the circuit are made afresh for each input, so nothing carries over from one input to the next.
//
// The lane is built when its walk lays at most kLaneSections sections and kLaneTokens tokens (every built-in
// race's does): building is one pass over the walk's output, so larger lanes add time, not behaviour, and the
// walk's own check already holds every size up to the caps to them.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplinePoint.h"
#include "engine/spline/SplineShape.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/ui/ScreenController.h"
#include "fuzz/support/Environment.h"
#include "fuzz/support/Require.h"
#include "fuzz/support/Target.h"
#include "game/data/DocumentManager.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/DriftEventsResult.h"
#include "game/race/DriftLaneLockBehaviour.h"
#include "game/race/NitroTokenBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/PatternWalk.h"

namespace {

using Engine::Vector3;
using Game::Race::CircuitBehaviour;
using Game::Race::PatternBehaviour;
using Game::Race::PatternLayout;
using Game::Race::PatternWalkSettings;

constexpr const char* kLanePath = "Fuzz/Pattern";
constexpr const char* kTokenPath = "Fuzz/NitroToken";
constexpr const char* kLockPath = "Fuzz/DriftLaneLock";
constexpr const char* kMissingPath = "Fuzz/Missing";
constexpr int kLayer = 8;
constexpr float kMinRoad = 1.0f;
constexpr float kMaxRoad = 100000.0f;
constexpr int kRingPoints = 16;
// Judgement steps along the road, one lap.
constexpr int kSteps = 12;
// The largest walk built as a lane.
constexpr std::size_t kLaneSections = 1024;
constexpr std::size_t kLaneTokens = 128;

// The header, read field by field; missing bytes read as 0.
struct Tuning {
    std::uint8_t flags = 0;
    std::uint8_t circuit = 0;
    float trackLength = 0.0f;
    float startPercent = 0.0f;
    float finishPercent = 0.0f;
    float vertexSpacing = 0.0f;
    float blockSize = 0.0f;
    float nitroTokenSize = 0.0f;
    float yPos = 0.0f;
    float laneWidth = 0.0f;
    float laneOffsetX = 0.0f;

    bool Loop() const { return (flags & 1u) != 0; }
    bool User() const { return (flags & 2u) != 0; }
    bool Reverse() const { return (flags & 4u) != 0; }
    bool TokenMissing() const { return (flags & 8u) != 0; }
    bool LockMissing() const { return (flags & 16u) != 0; }
    bool WalkOnly() const { return (flags & 32u) != 0; }

    static constexpr std::size_t kSize = 2 + 9 * sizeof(float);

    static Tuning Read(const std::uint8_t* data, std::size_t size) {
        std::array<std::uint8_t, kSize> bytes{};
        if (size > 0) std::memcpy(bytes.data(), data, size < kSize ? size : kSize);
        Tuning t;
        t.flags = bytes[0];
        t.circuit = bytes[1];
        std::size_t at = 2;
        for (float* field : {&t.trackLength, &t.startPercent, &t.finishPercent, &t.vertexSpacing,
                             &t.blockSize, &t.nitroTokenSize, &t.yPos, &t.laneWidth, &t.laneOffsetX}) {
            const std::uint32_t bits = static_cast<std::uint32_t>(bytes[at]) |
                                       (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
                                       (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
                                       (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
            *field = std::bit_cast<float>(bits);
            at += 4;
        }
        return t;
    }
};

bool SameFloat(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool SameSection(const Game::Race::DriftLaneInfo& a, const Game::Race::DriftLaneInfo& b) {
    return SameFloat(a.segmentTrackPosition, b.segmentTrackPosition) && a.driftIndex == b.driftIndex &&
           SameFloat(a.driftT, b.driftT) && SameFloat(a.driftTrackPosStart, b.driftTrackPosStart) &&
           SameFloat(a.driftTrackPosEnd, b.driftTrackPosEnd);
}

class FuzzScreen : public TessaroPlatform::UI::ScreenController {
  public:
    std::string SceneName() const override { return "SCR_FuzzCircuit"; }
};

std::shared_ptr<Engine::Mesh> Square(float size) {
    auto mesh = std::make_shared<Engine::Mesh>("Square");
    const float h = size * 0.5f;
    mesh->SetVertices({{-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, h}, {h, 0.0f, -h}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    return mesh;
}

// What lasts the whole run: the built-in circuits' centre lines and the small templates of a lane, a token
// (a square chip on a child, with two arrows) and a lane lock, with their materials.
struct Setup {
    struct Road {
        std::string name;
        Engine::Spline spline;
    };
    // The lane's eight materials, in the order of its setters; the tokens and the locks show some of them.
    using MaterialSetter = void (PatternBehaviour::*)(std::shared_ptr<Engine::Material>);
    static constexpr std::array<MaterialSetter, 8> kLaneSetters{
        &PatternBehaviour::SetMaterialDrift,
        &PatternBehaviour::SetMaterialDriftUberMode,
        &PatternBehaviour::SetMaterialNitroTokens,
        &PatternBehaviour::SetMaterialNitroTokensUberMode,
        &PatternBehaviour::SetMaterialTapGuideNormal,
        &PatternBehaviour::SetMaterialTapGuideUberMode,
        &PatternBehaviour::SetMaterialTapGuideDriftNormal,
        &PatternBehaviour::SetMaterialTapGuideDriftUberMode};
    static constexpr std::size_t kTokenMaterial = 2;
    static constexpr std::size_t kGuideMaterial = 4;
    static constexpr std::size_t kLockMaterial = 6;

    std::vector<Road> roads;
    std::array<std::shared_ptr<Engine::Material>, kLaneSetters.size()> materials;
    std::shared_ptr<Engine::Material> skipped = Engine::Material::Create("Transparent/Opacity");

    Setup() {
        Fuzz::Environment::Prepare();
        LoadRoads();
        for (auto& material : materials)
            material = Engine::Material::Create("Transparent/Opacity");
        Engine::Resources::RegisterTemplate(kLanePath, [this] { return BuildLane(); });
        Engine::Resources::RegisterTemplate(kTokenPath, [this] { return BuildToken(); });
        Engine::Resources::RegisterTemplate(kLockPath, [this] { return BuildLock(); });
    }

    std::size_t CircuitCount() const { return roads.size() + 3; }

  private:
    void LoadRoads() {
        const std::filesystem::path dir = std::filesystem::path(DRIFT_SOURCE_DIR) / "content/data/circuits";
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const Engine::JsonValue data = Engine::Json::Parse(
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
            auto spline = Engine::Spline::Build(
                Engine::Json::FromJson<std::vector<Engine::SplinePoint>>(data.at("Points")),
                data.at("Loop").get<bool>());
            Fuzz::Require(spline.has_value(), "the built-in circuits' centre lines build");
            roads.push_back({file.stem().string(), std::move(*spline)});
        }
        Fuzz::Require(!roads.empty(), "the built-in circuits are readable");
    }

    Engine::GameObject* BuildLane() {
        Engine::GameObject* root = Engine::GameObject::Create("Pattern");
        root->SetLayer(kLayer);
        auto* lane = root->AddComponent<PatternBehaviour>();
        for (std::size_t i = 0; i < kLaneSetters.size(); ++i)
            (lane->*kLaneSetters[i])(materials[i]);
        return root;
    }

    Engine::GameObject* BuildToken() {
        Engine::GameObject* root = Engine::GameObject::Create("NitroToken");
        Engine::GameObject* chip = Engine::GameObject::Create("Token", root->transform());
        chip->SetLayer(kLayer);
        chip->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Square(1.0f));
        chip->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(materials[kTokenMaterial]);
        chip->AddComponent<Engine::MeshCollider>();
        std::vector<Engine::GameObject*> arrows;
        for (const float x : {-1.0f, 1.0f}) {
            Engine::GameObject* arrow =
                Engine::GameObject::Create(x < 0 ? "ArrowLeft" : "ArrowRight", chip->transform());
            arrow->transform()->SetLocalPosition(Vector3(x, 0.0f, 0.0f));
            arrow->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Square(0.3f));
            arrow->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(materials[kGuideMaterial]);
            arrows.push_back(arrow);
        }
        auto* token = chip->AddComponent<Game::Race::NitroTokenBehaviour>();
        token->SetArrowOffsetFar(1.2f);
        token->SetMaterialSkipped(skipped);
        token->SetArrowLeft(arrows[0]);
        token->SetArrowRight(arrows[1]);
        return root;
    }

    Engine::GameObject* BuildLock() {
        Engine::GameObject* root = Engine::GameObject::Create("DriftLaneLock");
        root->AddComponent<Engine::MeshFilter>();
        auto* renderer = root->AddComponent<Engine::MeshRenderer>();
        renderer->SetSharedMaterial(materials[kLockMaterial]);
        renderer->SetEnabled(false);
        auto* lock = root->AddComponent<Game::Race::DriftLaneLockBehaviour>();
        lock->SetThickness(0.25f);
        lock->SetArrowOffsetFar(1.5f);
        return root;
    }
};

// The walk's settings from the tuning, on a road of the given length, start and finish.
PatternWalkSettings Settings(const Tuning& t, float length, float startPos, bool loop, float finishPercent) {
    PatternWalkSettings s;
    s.trackLength = length;
    s.trackStartPos = startPos;
    s.isLoop = loop;
    s.splineFinishPercentage = finishPercent;
    s.vertexSpacing = t.vertexSpacing;
    s.blockSize = t.blockSize;
    s.nitroTokenSize = t.nitroTokenSize;
    s.withLaneLocks = t.User();
    return s;
}

// The walk's promises for any text and settings (PatternWalk.h).
void CheckWalk(const PatternWalkSettings& s, const std::optional<PatternLayout>& layout,
               const std::string& error) {
    const bool valid = std::isfinite(s.vertexSpacing) && s.vertexSpacing > 0.0f &&
                       std::isfinite(s.blockSize) && s.blockSize > 0.0f && std::isfinite(s.trackLength) &&
                       s.trackLength > 0.0f;
    Fuzz::Require(
        layout.has_value() == valid,
        "a walk is refused exactly for a spacing, block or road length that is not a number above 0");
    if (!layout) {
        Fuzz::Require(!error.empty(), "a refused walk says why");
        return;
    }
    const std::size_t maxSections = Game::Race::MaxPatternSections(s);
    const std::size_t maxTokens = Game::Race::MaxPatternTokens(s);
    Fuzz::Require(
        maxSections <= Game::Race::kMaxPatternSections && maxTokens <= Game::Race::kMaxPatternTokens,
        "the caps are bounded whatever the values");
    Fuzz::Require(layout->sections.size() <= maxSections, "a walk lays no more sections than its cap");
    Fuzz::Require(layout->tokenTrackPositions.size() <= maxTokens, "a walk lays no more tokens than its cap");
    Fuzz::Require(!layout->capped || layout->sections.size() == maxSections ||
                      layout->tokenTrackPositions.size() == maxTokens,
                  "a capped walk stopped at a cap");
    Fuzz::Require(layout->joinsPrevious.size() == layout->sections.size(), "one join flag per section");
    Fuzz::Require(layout->sections.empty() || layout->joinsPrevious.front() == 0,
                  "the first section begins a strip");
    int lastLane = 0;
    for (const auto& section : layout->sections) {
        Fuzz::Require(section.driftIndex >= lastLane && section.driftIndex <= layout->totalDriftZones,
                      "lane indices run from 0 up to the count of lanes after the first");
        lastLane = section.driftIndex;
    }
    Fuzz::Require(s.withLaneLocks || layout->laneLocks.empty(), "lane locks only when asked for");
    std::size_t lastCount = 0;
    for (const auto& lock : layout->laneLocks) {
        Fuzz::Require(lock.firstSection < lock.sectionCount && lock.sectionCount <= layout->sections.size(),
                      "a lane lock covers sections that were laid");
        Fuzz::Require(lock.sectionCount >= lastCount, "lane locks come in laying order");
        lastCount = lock.sectionCount;
    }
}

// A circuit of the tuning's choice, its road from the tuning's length where it is not a built-in one.
CircuitBehaviour* MakeCircuit(const Setup& setup, const Tuning& t) {
    Engine::GameObject* root = Engine::GameObject::Create("Circuit");
    auto* circuit = root->AddComponent<CircuitBehaviour>();
    auto* shape = Engine::GameObject::Create("Shape", root->transform())->AddComponent<Engine::SplineShape>();
    const std::size_t choice = t.circuit % setup.CircuitCount();
    const float road = std::isnan(t.trackLength) ? kMinRoad : std::clamp(t.trackLength, kMinRoad, kMaxRoad);
    if (choice < setup.roads.size()) {
        circuit->SetName(setup.roads[choice].name);
        shape->AddSpline(setup.roads[choice].spline);
    } else if (choice == setup.roads.size()) {
        auto spline = Engine::Spline::Build({{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, road, 0.0f}}, false);
        Fuzz::Require(spline.has_value(), "a straight of 1 m or more builds");
        shape->AddSpline(std::move(*spline));
    } else if (choice == setup.roads.size() + 1) {
        std::vector<Engine::SplinePoint> points;
        const float radius = road / (2.0f * std::numbers::pi_v<float>);
        for (int i = 0; i < kRingPoints; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kRingPoints;
            points.push_back({radius * std::cos(a), 0.0f, radius * std::sin(a), 0.0f});
        }
        auto spline = Engine::Spline::Build(std::move(points), true);
        Fuzz::Require(spline.has_value(), "a ring of 1 m or more builds");
        shape->AddSpline(std::move(*spline));
    }  // else a shape without a spline: a road of no length
    circuit->SetShape(shape);
    circuit->SetIsLoop(t.Loop());
    circuit->SetIsReverse(t.Reverse());
    circuit->SetSplineStartPercentage(t.startPercent);
    circuit->SetSplineFinishPercentage(t.finishPercent);
    return circuit;
}

// The lane's promises (PatternBehaviour.h): it is the walk of its circuit's settings, a refused walk leaves
// it empty with an error, a cut one warns.
void CheckLane(const PatternBehaviour& lane, const std::optional<PatternLayout>& walk, const Tuning& t,
               const Engine::LogCapture& log) {
    const PatternLayout empty;
    const PatternLayout& layout = walk ? *walk : empty;
    Fuzz::Require(walk.has_value() || log.CountContaining(Engine::LogType::Error, "is left empty") == 1,
                  "a refused lane is logged as an error");
    Fuzz::Require(!layout.capped ||
                      log.CountContaining(Engine::LogType::Warning, "more than one lap of road holds") == 1,
                  "a cut lane is logged as a warning");

    const auto& sections = lane.SegmentDriftLaneInfo();
    Fuzz::Require(sections.size() == layout.sections.size(), "the lane has the walk's sections");
    for (std::size_t i = 0; i < sections.size(); ++i)
        Fuzz::Require(SameSection(sections[i], layout.sections[i]), "each section is the walk's");
    std::size_t joins = 0;
    for (const std::uint8_t join : layout.joinsPrevious)
        joins += join;
    const Engine::Mesh& mesh = *lane.LaneMesh();
    Fuzz::Require(mesh.vertexCount() == 2 * sections.size(), "two vertices per section");
    Fuzz::Require(mesh.triangleCount() == 2 * joins, "one quad per joined section");
    Fuzz::Require(
        lane.VertexColors().size() == mesh.vertexCount() && mesh.colors32().size() == mesh.vertexCount(),
        "one colour per vertex");
    Fuzz::Require(SameFloat(lane.TotalDriftLaneLength(), layout.totalDriftLaneLength) &&
                      lane.TotalDriftZones() == layout.totalDriftZones,
                  "the lane's totals are the walk's");
    Fuzz::Require(
        lane.gameObject()->GetComponent<Engine::MeshCollider>() != nullptr &&
            lane.gameObject()->GetComponent<Engine::MeshCollider>()->sharedMesh() == lane.LaneMesh(),
        "the collider takes the lane's mesh");

    const std::vector<Game::Race::NitroTokenBehaviour*> tokens = lane.NitroTokens();
    const std::size_t expectedTokens = t.TokenMissing() ? 0 : layout.tokenTrackPositions.size();
    Fuzz::Require(
        tokens.size() == expectedTokens && lane.TotalNitroTokens() == static_cast<int>(expectedTokens),
        "one token per token the walk laid, none without a template");
    for (std::size_t i = 0; i < tokens.size(); ++i)
        Fuzz::Require(tokens[i] != nullptr && tokens[i]->Index() == static_cast<int>(i) &&
                          SameFloat(tokens[i]->TrackPos(), layout.tokenTrackPositions[i]),
                      "a token's index is its place, its position the walk's");
    const std::size_t expectedLocks = t.User() && !t.LockMissing() ? 2 * layout.laneLocks.size() : 0;
    Fuzz::Require(lane.DriftLaneLocks().size() == expectedLocks,
                  "a left and a right lock per lane lock laid");
}

// A lap of judgement steps, pressing on every other one, then the retry's restore.
void Drive(PatternBehaviour& lane, float length) {
    Game::Race::DriftEventsResult result;
    for (int step = 0; step <= kSteps; ++step) {
        const float trackPos = length * static_cast<float>(step) / kSteps;
        lane.UpdateLockArrows(trackPos, 1.0f, 120.0f);
        lane.CheckDriftEvents(trackPos, step % 3 != 2, step % 2 == 0, result);
        const float percent = lane.DriftLaneLengthSuccessPercent();
        Fuzz::Require(percent >= 0.0f && percent <= 100.0f, "the drift percentage lies in 0..100");
    }
    Fuzz::Require(!lane.WasNitroTokenPressed(-1) && !lane.WasNitroTokenPressed(lane.TotalNitroTokens()),
                  "an index that is no token's was not pressed");
    lane.Restore();
    Fuzz::Require(lane.DriftLaneLengthSuccessPercent() == 0.0f, "a restored lane has no score");
}

void BuildLane(const Setup& setup, const Tuning& t, const std::string& text) {
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    Engine::LogCapture log;
    auto* instances = Engine::GameObject::Create("InstanceManager")
                          ->AddComponent<TessaroPlatform::Instancing::InstanceManager>();
    auto* screen = Engine::GameObject::Create("SCR_FuzzCircuit")->AddComponent<FuzzScreen>();
    instances->RegisterScene(screen->gameObject());
    CircuitBehaviour* circuit = MakeCircuit(setup, t);

    // What the lane walks: the circuit's road.
    const PatternWalkSettings s = Settings(t, circuit->Length(), circuit->TrackStartPos(), circuit->IsLoop(),
                                           circuit->SplineFinishPercentage());
    std::string error;
    const std::optional<PatternLayout> walk = Game::Race::WalkPatternText(text, s, &error);
    CheckWalk(s, walk, error);
    if (walk && (walk->sections.size() > kLaneSections || walk->tokenTrackPositions.size() > kLaneTokens))
        return;

    Engine::GameObject* object = instances->Instantiate(screen->gameObject(), std::nullopt, kLanePath, true);
    Fuzz::Require(object != nullptr, "the lane template makes a lane");
    auto* lane = object->GetComponent<PatternBehaviour>();
    lane->CreatePattern(screen, circuit, text, t.TokenMissing() ? kMissingPath : kTokenPath,
                        t.User() ? (t.LockMissing() ? kMissingPath : kLockPath) : "", t.yPos, t.laneWidth,
                        t.laneOffsetX, t.vertexSpacing, t.blockSize, Engine::Color32(255, 255, 255, 255));
    CheckLane(*lane, walk, t, log);

    // The collider's triangle hierarchy is built at the first ray, from whatever the mesh holds.
    if (!lane->LaneMesh()->vertices().empty()) {
        const Vector3 v = lane->LaneMesh()->vertices().front();
        (void)Engine::Physics::Raycast(v + Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 10.0f,
                                       1u << kLayer);
    }
    world.Tick(1.0f / 60.0f);
    Drive(*lane, s.trackLength);
    world.Tick(1.0f / 60.0f);
}

// The token size is a tuning value the lane reads from the document manager's parameters: set for one input.
class TokenSize {
  public:
    explicit TokenSize(float size)
        : saved_(Game::Managers::DocumentManager::GlobalParameters().PatternNitroTokenSize) {
        Game::Managers::DocumentManager::GlobalParameters().PatternNitroTokenSize = size;
    }
    ~TokenSize() { Game::Managers::DocumentManager::GlobalParameters().PatternNitroTokenSize = saved_; }
    TokenSize(const TokenSize&) = delete;
    TokenSize& operator=(const TokenSize&) = delete;

  private:
    float saved_;
};

}  // namespace

DRIFT_FUZZ_TARGET(LanePattern) {
    static const Setup setup;
    const Tuning t = Tuning::Read(data, size);
    const std::string text =
        size > Tuning::kSize
            ? std::string(reinterpret_cast<const char*>(data) + Tuning::kSize, size - Tuning::kSize)
            : std::string();

    // The walk on its own, with the tuning's road as it stands.
    const PatternWalkSettings s =
        Settings(t, t.trackLength, t.startPercent * 0.01f * t.trackLength, t.Loop(), t.finishPercent);
    std::string error;
    CheckWalk(s, Game::Race::WalkPatternText(text, s, &error), error);

    if (t.WalkOnly()) return 0;
    const TokenSize tokenSize(t.nitroTokenSize);
    BuildLane(setup, t, text);
    return 0;
}
