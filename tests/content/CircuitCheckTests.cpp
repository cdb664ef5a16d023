// The circuits of the races against the built-in sheets: every race's scene holds its circuit, every zone
// catches both cars and the braking probes at any speed a car can reach, the finish line is clear of the
// turns, and every race's pattern fits its circuit. A bad edit of data/circuits or of the sheets fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/circuits/CircuitGeometry.h"
#include "content/circuits/CircuitScenes.h"
#include "content/circuits/FinishLineTemplate.h"
#include "content/circuits/TestCircuits.h"
#include "content/sheets/CircuitNames.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "framework/core/Utils/Math.h"
#include "framework/core/Utils/Scene.h"
#include "game/data/CarClass.h"
#include "game/data/DocumentManager.h"
#include "game/data/GlobalParameters.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/FinishLineBehaviour.h"
#include "game/race/TurnBehaviour.h"
#include "tests/content/BuiltInSheetsWorld.h"

namespace {

using Engine::BoxCollider;
using Engine::Quaternion;
using Engine::Vector3;
using Game::Documents::GlobalParameters;
using Game::Managers::DocumentManager;
using Game::Race::CircuitBehaviour;
using Game::Race::TurnBehaviour;
using TessaroPlatform::Utils::Math;
using Pair = GlobalParameters::TuningPair;

constexpr float kScanStep = 0.05f;  // metres between the car positions a zone is scanned at

// A box in the world: centre, unit axes and half sizes.
struct OrientedBox {
    Vector3 centre;
    Vector3 axes[3];
    float half[3];
};

OrientedBox World(const BoxCollider& box) {
    const Engine::Transform* t = box.transform();
    const Quaternion q = t->rotation();
    const Vector3 scale = t->lossyScale();
    OrientedBox o{t->TransformPoint(box.center()),
                  {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()},
                  {}};
    for (int i = 0; i < 3; ++i)
        o.half[i] = 0.5f * std::fabs(box.size()[i] * scale[i]);
    return o;
}

// Whether two boxes share any point: no separating axis among their faces' normals and the edges' crosses.
bool Overlap(const OrientedBox& a, const OrientedBox& b) {
    std::vector<Vector3> axes(a.axes, a.axes + 3);
    axes.insert(axes.end(), b.axes, b.axes + 3);
    for (const Vector3& u : a.axes) {
        for (const Vector3& v : b.axes) {
            const Vector3 c = Vector3::Cross(u, v);
            if (c.sqrMagnitude() > 1e-8f) axes.push_back(c.normalized());
        }
    }
    for (const Vector3& axis : axes) {
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::fabs(Vector3::Dot(a.axes[i], axis));
            rb += b.half[i] * std::fabs(Vector3::Dot(b.axes[i], axis));
        }
        if (std::fabs(Vector3::Dot(b.centre - a.centre, axis)) > ra + rb) return false;
    }
    return true;
}

// Metres along the road that a pattern text lays out, by the pattern language: a block for each token, drift
// block and space, and a number group's metres; false for a character outside the language.
bool PatternLength(const std::string& text, float block, float& metres) {
    metres = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == 'o' || c == '-' || c == ' ') {
            metres += block;
            ++i;
        } else if (c >= '0' && c <= '9') {
            std::size_t j = i;
            while (j < text.size() && text[j] != 'o' && text[j] != '-' && text[j] != ' ')
                ++j;
            float gap = 0.0f;
            if (!Engine::TryParseFloat(text.substr(i, j - i), gap)) return false;
            metres += gap;
            i = j;
        } else {
            return false;
        }
    }
    return true;
}

struct Checked {
    std::string scene;
    CircuitBehaviour* circuit = nullptr;
    Game::Content::CircuitData data;
};

class CircuitCheck : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        sheets_ = new Game::Testing::BuiltInSheetsWorld();
        Game::Content::RegisterCircuitScenes();
        Game::Content::RegisterTestCircuitScenes();
        std::vector<std::pair<std::string, std::string>> scenes;
        for (const auto& name : Game::Content::kCircuitNames)
            scenes.emplace_back(name.Scene, name.Circuit);
        for (std::string_view name : {Game::Content::kTestStraightCircuit, Game::Content::kTestOneTurnCircuit,
                                      Game::Content::kTestLoopCircuit})
            scenes.emplace_back(name, name);
        std::vector<std::shared_ptr<Engine::AsyncOperation>> loads;
        for (const auto& [scene, circuit] : scenes)
            loads.push_back(Engine::SceneManager::Get().LoadSceneAsync(scene));
        for (int frame = 0; frame < 5; ++frame)
            sheets_->world().Tick(1.0f / 60.0f);
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            ASSERT_TRUE(loads[i]->isDone()) << scenes[i].first;
            Checked checked;
            checked.scene = scenes[i].first;
            checked.circuit = FindCircuit(scenes[i].first, scenes[i].second);
            std::string error;
            auto data = Game::Content::TestCircuitData(scenes[i].second);
            if (!data) data = Game::Content::LoadCircuitData(scenes[i].second, error);
            ASSERT_TRUE(data.has_value()) << error;
            checked.data = *data;
            circuits_->push_back(checked);
        }
    }
    static void TearDownTestSuite() {
        delete sheets_;
        sheets_ = nullptr;
        circuits_->clear();
    }

    // The circuit of that name among the scene's "ScreenObjects", or null.
    static CircuitBehaviour* FindCircuit(std::string_view scene, std::string_view circuit) {
        auto& scenes = Engine::SceneManager::Get();
        for (Engine::GameObject* root : scenes.GetRootGameObjects(scenes.GetSceneByName(scene))) {
            if (root->name() != "ScreenObjects") continue;
            std::vector<CircuitBehaviour*> found;
            TessaroPlatform::Utils::Scene::SearchForAllComponentsInHierarchy(root, found);
            for (CircuitBehaviour* c : found) {
                if (c->Name() == circuit) return c;
            }
        }
        return nullptr;
    }

    static const GlobalParameters& gp() { return DocumentManager::GlobalParameters(); }
    static const DocumentManager& dm() { return sheets_->manager(); }

    // The fastest any car goes: every class fully upgraded, the tutorial car, and the races' start speeds
    // (the intro keeps the start speed unclamped).
    static float TopSpeedKmh() {
        float top = gp().Blend(Pair::MaxSpeedKmh, gp().TutorialCarMaxSpeed);
        for (const auto& carClass : dm().CarClassesList()) {
            Game::Documents::OrderedTable<int> levels;
            for (const auto& [name, upgrade] : carClass->Upgrades)
                levels.Set(name, upgrade.GetMaxLevel());
            const float stat = carClass->GetCarGameValuesAtUpgradesLevels(levels).MaxSpeed;
            top = std::max(top, gp().Blend(Pair::MaxSpeedKmh, stat));
        }
        for (const auto& race : dm().RacesList())
            top = std::max(top, race->InitSpeed);
        return top;
    }
    static float MetresPerSecond(float kmh) { return kmh / 3.6f; }
    // What a car covers in one fixed step at top speed.
    static float StepMetres() { return MetresPerSecond(TopSpeedKmh()) * Engine::Time::fixedDeltaTime(); }
    // How far the farthest braking probe can run ahead in one step: the step, and the growth of the braking
    // distance d(v) = (v - limit) / brake * v / 3.6 while the car accelerates (its speed grows by twice the
    // acceleration per second), bounded with the weakest brake and no turn limit.
    static float ProbeStepMetres() {
        const float v = TopSpeedKmh();
        const float brake = std::min(gp().BrakeKmhPerSecMin, gp().BrakeKmhPerSecMax);
        const float accel = std::max(gp().AccelerationKmhPerSecMin, gp().AccelerationKmhPerSecMax);
        const float slope = 2.0f * v / (3.6f * brake);
        return StepMetres() + slope * 2.0f * accel * Engine::Time::fixedDeltaTime();
    }

    // A car's front point with its root on lane `lane` at `trackPos`, posed as the race poses it.
    static Vector3 FrontPoint(const CircuitBehaviour& c, float trackPos, float lane) {
        Vector3 position;
        Quaternion rotation;
        float direction = 0.0f;
        c.EvaluateSplineNormalized(trackPos / c.Length(), 30.0f, lane, gp().SafeYFromGround, position,
                                   rotation, direction);
        return position + rotation * Vector3(0.0f, Game::Content::kCarFrontPointHeight,
                                             Game::Content::kCarFrontPointForward);
    }
    static Vector3 Probe(const CircuitBehaviour& c, float trackPos) {
        return c.EvaluateSplineNormalized(trackPos / c.Length(), 0.0f, 0.0f) +
               Vector3(0.0f, CircuitBehaviour::kTurnProbeHeight, 0.0f);
    }
    // The longest run of car positions from `from` to `to` at which `inside` holds, in metres.
    static float LongestRun(float from, float to, const std::function<bool(float)>& inside) {
        float best = 0.0f, run = -1.0f;
        for (float x = from; x <= to; x += kScanStep) {
            run = inside(x) ? run + kScanStep : -1.0f;
            best = std::max(best, run);
        }
        return best;
    }
    static std::vector<BoxCollider*> Boxes(const CircuitBehaviour& c) {
        std::vector<BoxCollider*> boxes;
        c.gameObject()->GetComponentsInChildren(boxes, true);
        return boxes;
    }
    static float Metres(const CircuitBehaviour& c, float percent) { return percent * 0.01f * c.Length(); }

    static inline Game::Testing::BuiltInSheetsWorld* sheets_ = nullptr;
    static inline std::vector<Checked>* circuits_ = new std::vector<Checked>();
};

TEST_F(CircuitCheck, EveryCircuitSceneBuildsWithoutComplaint) {
    EXPECT_EQ(sheets_->capture().Count(Engine::LogType::Error), 0u);
    EXPECT_EQ(sheets_->capture().Count(Engine::LogType::Warning), 0u);
    for (const auto& message : sheets_->capture().Messages())
        EXPECT_EQ(message.type, Engine::LogType::Log) << message.text;
    for (const Checked& c : *circuits_) {
        ASSERT_NE(c.circuit, nullptr) << c.scene;
        EXPECT_GT(c.circuit->Length(), 0.0f) << c.scene;
        EXPECT_EQ(c.circuit->Turns().size(), c.data.Turns.size()) << c.scene;
    }
}

TEST_F(CircuitCheck, EveryRacesSceneHoldsItsNamedCircuit) {
    for (const auto& race : dm().RacesList()) {
        SCOPED_TRACE(race->RaceId);
        EXPECT_NE(FindCircuit(race->Scene, race->Circuit), nullptr) << race->Scene << " / " << race->Circuit;
    }
}

TEST_F(CircuitCheck, OnlyTheFirstTutorialsRacesRunOnALoop) {
    const std::set<std::string> tutorial = {gp().Tutorial1Race01, gp().Tutorial1Race02, gp().Tutorial1Race03};
    for (const auto& race : dm().RacesList()) {
        const CircuitBehaviour* circuit = FindCircuit(race->Scene, race->Circuit);
        ASSERT_NE(circuit, nullptr) << race->RaceId;
        // A loop has no finish, so a race against a car must be open; the first tutorial drives laps.
        EXPECT_EQ(circuit->IsLoop(), tutorial.count(race->RaceId) == 1) << race->RaceId;
    }
}

TEST_F(CircuitCheck, EveryZoneIsDeeperThanAStepAtTopSpeed) {
    const float step = StepMetres();
    ASSERT_GT(step, 1.0f) << "a step at the top speed should be metres: is the car sheet loaded?";
    for (const Checked& c : *circuits_) {
        for (const auto& turnRef : c.circuit->Turns()) {
            const TurnBehaviour* turn = turnRef.get();
            ASSERT_NE(turn, nullptr);
            EXPECT_GT(turn->Begin()->size().z, ProbeStepMetres()) << c.scene;
            EXPECT_GT(turn->End()->size().z, step) << c.scene;
        }
        for (const BoxCollider* box : Boxes(*c.circuit))
            EXPECT_GT(box->size().z * box->transform()->lossyScale().z, step)
                << c.scene << " " << box->name();
    }
    Engine::GameObject* finish = Game::Content::BuildFinishLine();
    const auto* box = finish->GetComponent<BoxCollider>();
    EXPECT_GT(box->size().z, step);
    Engine::DestroyImmediate(finish);
}

TEST_F(CircuitCheck, TurnZonesCatchBothCarsAndTheBrakingProbes) {
    const float step = StepMetres();
    const float probeStep = ProbeStepMetres();
    for (const Checked& c : *circuits_) {
        for (std::size_t i = 0; i < c.data.Turns.size(); ++i) {
            SCOPED_TRACE(c.scene + " turn " + std::to_string(i + 1));
            const TurnBehaviour* turn = c.circuit->Turns()[i].get();
            const float from = Metres(*c.circuit, c.data.Turns[i].Begin) - 20.0f;
            const float to = Metres(*c.circuit, c.data.Turns[i].End) + 20.0f;
            for (const float lane : {-Game::Content::kLaneOffset, Game::Content::kLaneOffset}) {
                const float begin = LongestRun(from, to, [&](float x) {
                    return turn->IsPointInsideStart(FrontPoint(*c.circuit, x, lane));
                });
                const float end = LongestRun(from, to, [&](float x) {
                    return turn->IsPointInsideExit(FrontPoint(*c.circuit, x, lane));
                });
                EXPECT_GT(begin, step) << "lane " << lane;
                EXPECT_GT(end, step) << "lane " << lane;
            }
            EXPECT_GT(
                LongestRun(from, to, [&](float x) { return turn->IsPointInsideStart(Probe(*c.circuit, x)); }),
                probeStep);
            EXPECT_GT(
                LongestRun(from, to, [&](float x) { return turn->IsPointInsideExit(Probe(*c.circuit, x)); }),
                step);
            // Leaving the start zone, a car meets the exit zone only after it: never both at once.
            for (float x = from; x <= to; x += kScanStep) {
                for (const float lane : {-Game::Content::kLaneOffset, Game::Content::kLaneOffset}) {
                    const Vector3 p = FrontPoint(*c.circuit, x, lane);
                    ASSERT_FALSE(turn->IsPointInsideStart(p) && turn->IsPointInsideExit(p)) << x;
                }
            }
        }
    }
}

TEST_F(CircuitCheck, SlowAndNoDriftStretchesCoverBothLanes) {
    using Kind = bool (TurnBehaviour::*)(const Vector3&) const;
    for (const Checked& c : *circuits_) {
        for (std::size_t i = 0; i < c.data.Turns.size(); ++i) {
            const TurnBehaviour* turn = c.circuit->Turns()[i].get();
            const auto& t = c.data.Turns[i];
            for (const auto& [stretches, inside] :
                 {std::pair{&t.SlowStretches, Kind{&TurnBehaviour::IsPointInsideSlowZone}},
                  std::pair{&t.NoDriftStretches, Kind{&TurnBehaviour::IsPointInsideNoDriftZone}}}) {
                for (const auto& s : *stretches) {
                    // Car positions whose front point lies well within the stretch.
                    const float from =
                        Metres(*c.circuit, s.From) - Game::Content::kCarFrontPointForward + 0.5f;
                    const float to = Metres(*c.circuit, s.To) - Game::Content::kCarFrontPointForward - 0.5f;
                    for (float x = from; x <= to; x += kScanStep) {
                        for (const float lane : {-Game::Content::kLaneOffset, Game::Content::kLaneOffset})
                            ASSERT_TRUE((turn->*inside)(FrontPoint(*c.circuit, x, lane)))
                                << c.scene << " turn " << i + 1 << " at " << x << " m, lane " << lane;
                    }
                }
            }
        }
    }
}

TEST_F(CircuitCheck, TheFinishBoxSpansBothLanesAndOverlapsNoTurnZone) {
    const Engine::Template finishTemplate =
        Engine::Resources::LoadTemplate(Game::Content::kFinishLineTemplatePath);
    ASSERT_FALSE(finishTemplate.IsNull());
    for (const Checked& c : *circuits_) {
        if (c.circuit->IsLoop()) continue;
        SCOPED_TRACE(c.scene);
        // Laid as the race lays it.
        Vector3 position;
        Quaternion rotation;
        float direction = 0.0f;
        c.circuit->EvaluateSplineNormalized(c.circuit->SplineFinishPercentage() / 100.0f, 0.0f, 0.0f,
                                            gp().SafeYFromGround, position, rotation, direction);
        Engine::GameObject* line = Engine::Instantiate(finishTemplate, position, rotation);
        ASSERT_NE(line, nullptr);
        const auto* finish = line->GetComponent<Game::Race::FinishLineBehaviour>();
        ASSERT_NE(finish, nullptr);
        const float at = c.circuit->TrackFinishPos();
        for (const float lane : {-Game::Content::kLaneOffset, Game::Content::kLaneOffset}) {
            const float run = LongestRun(at - 20.0f, at + 20.0f, [&](float x) {
                return finish->IsPointInsideFinish(FrontPoint(*c.circuit, x, lane));
            });
            EXPECT_GT(run, StepMetres()) << "lane " << lane;
        }
        const OrientedBox box = World(*finish->ColliderFinishLine());
        ASSERT_TRUE(Overlap(box, box));
        for (const BoxCollider* zone : Boxes(*c.circuit))
            EXPECT_FALSE(Overlap(box, World(*zone)))
                << zone->transform()->parent()->name() << "/" << zone->name();
        Engine::DestroyImmediate(line);
    }
}

TEST_F(CircuitCheck, TheRoadRunsOnPastTheFinishForTheOutro) {
    // The user's car reaches the finish at top speed, brakes 30 m on with the weakest brake (twice its rate,
    // as every speed change) and is still on the road when the outro ends.
    const float v = MetresPerSecond(TopSpeedKmh());
    const float decel = MetresPerSecond(2.0f * std::min(gp().BrakeKmhPerSecMin, gp().BrakeKmhPerSecMax));
    const float coast = 30.0f + Game::Content::kCarFrontPointForward;
    const float braking = std::max(0.0f, gp().CameraFinishOutroDuration - coast / v);
    const float stop = v / decel;
    const float braked = braking >= stop ? v * stop * 0.5f : v * braking - 0.5f * decel * braking * braking;
    for (const Checked& c : *circuits_) {
        if (c.circuit->IsLoop() || c.scene.rfind("T_", 0) == 0) continue;
        EXPECT_LE(c.circuit->TrackFinishPos() + coast + braked, c.circuit->Length()) << c.scene;
    }
}

TEST_F(CircuitCheck, PatternLanesStayOnTheirOwnHalfOfTheRoad) {
    EXPECT_GT(gp().PatternLaneWidth, 0.0f);
    EXPECT_LT(gp().PatternLaneWidth, 2.0f * Game::Content::kLaneOffset);
}

TEST_F(CircuitCheck, EveryRacesPatternFitsBetweenItsCircuitsStartAndFinish) {
    for (const auto& race : dm().RacesList()) {
        SCOPED_TRACE(race->RaceId);
        const CircuitBehaviour* circuit = FindCircuit(race->Scene, race->Circuit);
        ASSERT_NE(circuit, nullptr);
        float metres = 0.0f;
        if (!PatternLength(race->Pattern, gp().PatternBlockLength, metres)) {
            ADD_FAILURE() << "not a pattern: \"" << race->Pattern << "\"";
            continue;
        }
        EXPECT_GT(metres, 0.0f);
        // On an open road the pattern ends before the finish take hides the cursors.
        const float room = circuit->TrackFinishPos() - circuit->TrackStartPos() -
                           (circuit->IsLoop() ? 0.0f : gp().CameraFinishLineDistanceStart);
        EXPECT_LE(metres, room) << race->Pattern;
    }
}

TEST_F(CircuitCheck, EveryRaceWithAnOpponentLaysNothingWhereTheCarsRollThroughTheIntro) {
    // Nothing is judged during the intro, in which the cars roll at the race's start speed; only the first
    // tutorial's races are driven alone, without one.
    const std::set<std::string> alone = {gp().Tutorial1Race01, gp().Tutorial1Race02, gp().Tutorial1Race03};
    for (const auto& race : dm().RacesList()) {
        if (alone.contains(race->RaceId)) continue;
        SCOPED_TRACE(race->RaceId);
        const std::size_t digits = race->Pattern.find_first_not_of("0123456789.");
        float gap = 0.0f;
        ASSERT_TRUE(digits != 0 && Engine::TryParseFloat(race->Pattern.substr(0, digits), gap))
            << race->Pattern;
        // The intro's distance, and a margin for the cursor's length and the step that leaves the intro.
        EXPECT_GE(gap, race->InitSpeed / 3.6f * gp().CameraIntroDuration + 5.0f) << race->Pattern;
    }
}

}  // namespace
