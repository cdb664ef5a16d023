// Circuit data files, the circuit builder, the test circuits and the finish line template.
#include "content/circuits/CircuitBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/circuits/CircuitGeometry.h"
#include "content/circuits/CircuitScenes.h"
#include "content/circuits/FinishLineTemplate.h"
#include "content/circuits/TestCircuits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "framework/core/Utils/Math.h"
#include "framework/core/Utils/Scene.h"
#include "game/race/FinishLineBehaviour.h"
#include "game/race/RaceCameraBehaviour.h"
#include "game/race/TurnBehaviour.h"
#include "game/screens/GameCircuitScreenView.h"
#include "tests/engine/math/MathTestUtil.h"

namespace {

using Engine::BoxCollider;
using Engine::Vector3;
using Game::Content::CircuitBuilder;
using Game::Content::CircuitData;
using Game::Race::CircuitBehaviour;
using Game::Race::TurnBehaviour;
using TessaroPlatform::Utils::Math;

// A file of the smallest circuit that reads: a 1000 m straight, with the turns given and any keys replaced.
std::string File(const std::string& turns = R"([{"Begin": 30, "End": 40, "ReferenceSpeedKmh": 90,
    "SlowReferenceSpeedKmh": 60, "ReferenceDriftAngle": 30, "SlowReferenceDriftAngle": 40}])",
                 const std::string& replaced = "{}") {
    // On this road of 1000 m one per cent is 10 m, so the start lies at 20 m and the finish at 800
    // m. Cases further down work out their distances from that.
    Engine::JsonValue file =
        Engine::Json::Parse(R"({"Name": "Test", "StartPercentage": 2, "FinishPercentage": 80,
        "Points": [{"X": 0, "Z": 0}, {"X": 0, "Z": 1000}],
        "Look": {"SkyTop": "#102030", "SkyHorizon": "#405060", "LightColor": "#FFFFFF", "AmbientColor": "#000000",
                 "GroundColor": "#808080", "FogColor": "#ABCDEF", "Scenery": "City"}})");
    file["Turns"] = Engine::Json::Parse(turns);
    // Applied last, so it can replace anything above. A merge patch goes into nested objects key
    // by key: {"Look": {"SkyTop": "blue"}} changes that one colour and keeps the rest of Look.
    // Arrays such as Points are replaced whole.
    file.merge_patch(Engine::Json::Parse(replaced));
    return Engine::Json::Dump(file);
}

// A refusal is recorded with its reason, and an empty record is returned so that the test can go
// on.
CircuitData Read(const std::string& text) {
    std::string error;
    auto data = CircuitData::Read(text, error);
    EXPECT_TRUE(data.has_value()) << error;
    return data.value_or(CircuitData{});
}

// Each test has a fixture of its own, and so a fresh world in which circuits built by earlier
// tests do not exist.
class CircuitContent : public ::testing::Test {
  protected:
    // The circuit's centre-line point `metres` along the road.
    static Vector3 Centre(const CircuitBehaviour& c, float metres) {
        // The spline is addressed by the fraction of its length, so on a road of 1000 m the point
        // at 250 m is asked for as 0.25. Dividing by the measured length keeps this right when it
        // differs a little from the drawn one.
        return c.EvaluateSplineNormalized(metres / c.Length(), 0.0f, 0.0f);
    }
    // Whether the box holds the centre line (a metre up) from `from` to `to` metres and not beyond.
    static void ExpectSpan(const CircuitBehaviour& c, const BoxCollider* box, float from, float to) {
        // Ends only this helper when the box is missing; the calling test carries on.
        ASSERT_NE(box, nullptr);
        const Vector3 up(0.0f, 1.0f, 0.0f);
        // Probes 5 cm to either side of both ends, so a zone may begin or end up to 5 cm from the
        // expected place. For a zone from 285 m the points are 284.95, which must be out, and
        // 285.05, which must be in.
        EXPECT_FALSE(Math::PointInsideBox(Centre(c, from - 0.05f) + up, *box)) << from;
        EXPECT_TRUE(Math::PointInsideBox(Centre(c, from + 0.05f) + up, *box)) << from;
        EXPECT_TRUE(Math::PointInsideBox(Centre(c, to - 0.05f) + up, *box)) << to;
        EXPECT_FALSE(Math::PointInsideBox(Centre(c, to + 0.05f) + up, *box)) << to;
    }

    Engine::World world_{std::make_unique<Engine::ManualRealClock>()};
};

TEST_F(CircuitContent, ADataFileReadsIntoTheRecord) {
    const CircuitData data = Read(File("[]", R"({"Loop": false, "Reverse": true})"));
    EXPECT_EQ(data.Name, "Test");
    EXPECT_TRUE(data.Reverse);
    EXPECT_EQ(data.StartPercentage, 2.0f);
    ASSERT_EQ(data.Points.size(), 2u);
    EXPECT_EQ(data.Points[1].Z, 1000.0f);
    EXPECT_EQ(data.Look.Scenery, Game::Content::SceneryTheme::City);
    // Left out of the file, so this is the default.
    EXPECT_EQ(data.Look.FogDistance, 0.0f);
    EXPECT_EQ(data.Roadside.Seed, 1);  // the roadside's defaults: the theme's scenery as it is
    EXPECT_EQ(data.Roadside.Density, 1.0f);
    // Values given in the file replace the defaults.
    EXPECT_EQ(Read(File("[]", R"({"Roadside": {"Seed": 7, "Density": 0.5}})")).Roadside.Seed, 7);
    const CircuitData withTurn = Read(File());
    ASSERT_EQ(withTurn.Turns.size(), 1u);
    EXPECT_EQ(withTurn.Turns[0].ReferenceDriftAngle, 30.0f);
    EXPECT_TRUE(withTurn.Turns[0].SlowStretches.empty());
}

TEST_F(CircuitContent, ADataFileThatCannotBeRacedIsRefusedWithItsReason) {
    // The caller's fields follow the usual ones, and where a key appears twice the later value
    // counts. That is how the case with "ReferenceDriftAngle": -30 overrides the 30 written before
    // it.
    const auto turn = [](const std::string& fields) {
        return R"([{"ReferenceSpeedKmh": 90, "SlowReferenceSpeedKmh": 60, "ReferenceDriftAngle": 30,
                    "SlowReferenceDriftAngle": 40, )" +
               fields + "}]";
    };
    struct Case {
        std::string text;
        const char* says;
    };
    // Most cases are one step away from a file that reads. A start at 80 equals the finish, so the
    // start must lie strictly before it. A turn from 1 begins before the start at 2, the second of
    // two turns begins at 15 while the first ends at 20, and a stretch up to 25 leaves a turn that
    // ends at 20. Names that begin with $ give the path of a value whose type or choice is wrong.
    const std::vector<Case> cases = {
        {"{\"Name\": ", "line 1"},
        {File("[]", R"({"Name": ""})"), "no Name"},
        {File("[]", R"({"StartPercentage": 80})"), "the start first"},
        {File("[]", R"({"FinishPercentage": 120})"), "within 0..100"},
        {File("[]", R"({"Reverse": "sometimes"})"), "$.Reverse"},
        {File(turn(R"("Begin": 1, "End": 10)")), "before the road is clear of the start"},
        {File(turn(R"("Begin": 40, "End": 30)")), "must begin before it ends"},
        {File(R"([{"Begin": 10, "End": 20, "ReferenceSpeedKmh": 90, "SlowReferenceSpeedKmh": 60},
                  {"Begin": 15, "End": 30, "ReferenceSpeedKmh": 90, "SlowReferenceSpeedKmh": 60}])"),
         "before the road is clear of turn 1"},
        {File(R"([{"Begin": 10, "End": 20, "ReferenceSpeedKmh": 0, "SlowReferenceSpeedKmh": 60}])"),
         "reference speeds above 0"},
        {File(turn(R"("Begin": 10, "End": 20, "ReferenceDriftAngle": -30)")), "drift angles from 0 to 90"},
        {File(turn(R"("Begin": 10, "End": 20, "SlowStretches": [{"From": 15, "To": 25}])")),
         "within the turn"},
        {File(turn(R"("Begin": 10, "End": 20, "NoDriftStretches": [{"From": 15, "To": 14}])")),
         "within the turn"},
        {File("[]", R"({"Look": {"SkyTop": "blue"}})"), "Look.SkyTop"},
        {File("[]", R"({"Look": {"Scenery": "Beach"}})"), "$.Look.Scenery"},
        {File("[]", R"({"Roadside": {"Density": 5}})"), "Roadside.Density"},
        {File("[]", R"({"Roadside": {"TerrainHeight": -1}})"), "Roadside.TerrainHeight"},
        {File("[]", R"({"Roadside": {"Seed": 1.5}})"), "$.Roadside.Seed"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CircuitData::Read(c.text, error).has_value()) << c.says;
        // The reason has to match too, or a case could be refused for something it was not meant
        // to test.
        EXPECT_NE(error.find(c.says), std::string::npos) << "expected \"" << c.says << "\" in: " << error;
    }
}

TEST_F(CircuitContent, ColoursAreReadFromHexTexts) {
    const auto orange = Game::Content::ParseHexColor("#FF8000");
    ASSERT_TRUE(orange.has_value());
    EXPECT_EQ(orange->r, 1.0f);
    // 80 in hex is 128, so green is 128/255, a little over one half.
    EXPECT_NEAR(orange->g, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(orange->b, 0.0f);
    EXPECT_EQ(orange->a, 1.0f);
    EXPECT_TRUE(Game::Content::ParseHexColor("#ff8000").has_value());
    // The last one has the right length, but a number parser that accepts a sign would read it as
    // a value, so the digits themselves must be checked.
    for (const char* bad : {"FF8000", "#FF80", "#FF80000", "#GG0000", "", "#-10000"})
        EXPECT_FALSE(Game::Content::ParseHexColor(bad).has_value()) << bad;
}

TEST_F(CircuitContent, TheBuilderLaysTheCircuitAndItsZonesAlongTheRoad) {
    const auto data = Game::Content::TestCircuitData(Game::Content::kTestOneTurnCircuit);
    ASSERT_TRUE(data.has_value());
    std::string error;
    Engine::GameObject* parent = Engine::GameObject::Create("ScreenObjects");
    // The error is filled only when the build fails, which shows as a null circuit.
    CircuitBehaviour* circuit = CircuitBuilder::Build(*data, parent->transform(), error);
    ASSERT_NE(circuit, nullptr) << error;
    EXPECT_EQ(circuit->gameObject()->name(), "T_OneTurn");
    EXPECT_EQ(circuit->transform()->parent(), parent->transform());
    EXPECT_EQ(circuit->Name(), "T_OneTurn");
    EXPECT_FALSE(circuit->IsLoop());
    EXPECT_EQ(circuit->SplineStartPercentage(), 2.0f);
    ASSERT_NE(circuit->Shape(), nullptr);
    EXPECT_EQ(circuit->Shape()->gameObject()->name(), "Shape");
    // About 678.5 m: 600 m of straights and 25π m of bend. The half metre of tolerance below
    // allows for the spline's measured length differing from the true arc.
    const float length = 600.0f + 25.0f * Engine::Mathf::PI;
    EXPECT_NEAR(circuit->Length(), length, 0.5f);
    ASSERT_NE(circuit->CircuitCamera(), nullptr);
    ASSERT_NE(circuit->CircuitCamera()->Camera(), nullptr);
    EXPECT_EQ(circuit->CircuitCamera()->Camera()->backgroundColor(),
              *Game::Content::ParseHexColor("#CFE0F2"));

    ASSERT_EQ(circuit->Turns().size(), 1u);
    const TurnBehaviour* turn = circuit->Turns()[0].get();
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->gameObject()->name(), "Turn01");
    EXPECT_EQ(turn->ReferenceSpeedKmh(), 90.0f);
    EXPECT_EQ(turn->SlowReferenceDriftAngle(), 45.0f);
    // The zones cover what the data says, in metres along the road (the measured road is a little longer
    // than the drawn one, so the data's percentages land a few centimetres on).
    const float scale = circuit->Length() / length;
    using Game::Content::kBeginZoneDepth;
    using Game::Content::kEndZoneDepth;
    // The data's places are scaled by measured over drawn length, because the builder turns
    // percentages into metres with the measured one. The zone's depth is in metres already and is
    // not scaled.
    ExpectSpan(*circuit, turn->Begin(), 285.0f * scale, 285.0f * scale + kBeginZoneDepth);
    ExpectSpan(*circuit, turn->End(), 385.0f * scale, 385.0f * scale + kEndZoneDepth);
    EXPECT_EQ(turn->Begin()->gameObject()->name(), "Begin");
    EXPECT_TRUE(turn->Begin()->isTrigger());
    EXPECT_EQ(turn->Begin()->size().x, Game::Content::kZoneWidth);
    // Stretches are boxes of at most kStretchBoxLength, overlapping, together covering the stretch.
    ASSERT_EQ(turn->SlowZones().size(), 5u);
    ASSERT_EQ(turn->NoDriftZones().size(), 4u);
    EXPECT_EQ(turn->SlowZones()[0]->gameObject()->name(), "Slow01");
    EXPECT_EQ(turn->NoDriftZones()[3]->gameObject()->name(), "NoDrift04");
    // Walks the stretch in steps of 25 cm, starting 5 cm inside, to find gaps where one box meets
    // the next in the bend. The same points must be free of the no-drift zones.
    for (float m = 320.0f * scale + 0.05f; m < 345.0f * scale; m += 0.25f) {
        const Vector3 p = Centre(*circuit, m) + Vector3(0.0f, 1.0f, 0.0f);
        EXPECT_TRUE(turn->IsPointInsideSlowZone(p)) << m;
        EXPECT_FALSE(turn->IsPointInsideNoDriftZone(p)) << m;
    }
    // Ten centimetres past the end is already out, so the overlap between boxes must not lengthen
    // the stretch as a whole.
    EXPECT_FALSE(turn->IsPointInsideSlowZone(Centre(*circuit, 345.0f * scale + 0.1f)));
    EXPECT_TRUE(turn->IsPointInsideNoDriftZone(Centre(*circuit, 360.0f * scale)));
}

TEST_F(CircuitContent, TheBuilderRefusesZonesThatCannotWorkAndBuildsNothing) {
    // The drift angles are left out, which the reader accepts. Text passed as more has to begin
    // with a comma, since it is placed right behind the last field.
    const auto turn = [](float begin, float end, const char* more = "") {
        return "{\"Begin\": " + std::to_string(begin) + ", \"End\": " + std::to_string(end) +
               R"(, "ReferenceSpeedKmh": 90, "SlowReferenceSpeedKmh": 60)" + more + "}";
    };
    struct Case {
        std::string text;
        const char* says;
    };
    // In metres, the first turn is 5 m long, the second case leaves 2 m between two turns, the
    // third ends a turn 1 m before the finish at 800 m, and the fourth and fifth leave 2 m of road
    // for a zone. The slow stretch from 31 to 31.2 is 2 m long, under the 4 m minimum. The last
    // case puts both points in the same place, which leaves no road at all.
    const std::vector<Case> cases = {
        // 1000 m of road: 1 % is 10 m.
        {File("[" + turn(30, 30.5f) + "]"), "shorter than its start zone"},
        {File("[" + turn(30, 40) + "," + turn(40.2f, 50) + "]"),
         "turn 1's exit zone runs into turn 2's start zone"},
        {File("[" + turn(30, 79.9f) + "]"), "overlaps the finish zone"},
        {File("[" + turn(81, 99.8f) + "]"), "runs past the end of the road"},
        {File("[]", R"({"FinishPercentage": 99.8})"), "the finish zone runs past the end of the road"},
        {File("[" + turn(30, 40, R"(, "SlowStretches": [{"From": 31, "To": 31.2}])") + "]"),
         "shorter than 4.0 m"},
        {File("[]", R"({"Points": [{"Z": 0}, {"Z": 0}]})"), "lie on one another"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto data = CircuitData::Read(c.text, error);
        // The reader must accept these files: in percentages they are in order, and only the
        // builder, which knows the road's length and the depths of the zones, can see the clash.
        ASSERT_TRUE(data.has_value()) << c.says << ": " << error;
        Engine::GameObject* parent = Engine::GameObject::Create("Parent");
        EXPECT_EQ(CircuitBuilder::Build(*data, parent->transform(), error), nullptr) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << "expected \"" << c.says << "\" in: " << error;
        // The parent is new for each case, so a child here could only be left over from the failed
        // build.
        EXPECT_EQ(parent->transform()->childCount(), 0u) << c.says;
    }
}

TEST_F(CircuitContent, ALoopsLastExitZoneMayNotRunAcrossTheSeamIntoTheFirstTurn) {
    CircuitData loop = *Game::Content::TestCircuitData(Game::Content::kTestLoopCircuit);
    std::string error;
    // The unchanged loop is built first, so the refusal further down can only come from the three
    // values edited in between. A null parent is accepted.
    ASSERT_NE(CircuitBuilder::Build(loop, nullptr, error), nullptr) << error;
    // With the start and the first turn just after the seam, an exit zone from 99.9 % runs 3 m into it.
    loop.StartPercentage = 0.1f;
    // The lap is about 551 m, so 0.2 % puts the turn 1.1 m after the seam, and the exit zone
    // begins 0.55 m before it. That leaves some 1.65 m between them, less than the exit zone
    // needs. The turn still begins after the start at 0.1 %, so the order along the lap is kept.
    loop.Turns[0].Begin = 0.2f;
    loop.Turns.back().End = 99.9f;
    EXPECT_EQ(CircuitBuilder::Build(loop, nullptr, error), nullptr);
    EXPECT_NE(error.find("runs across the seam into turn 1's start zone"), std::string::npos) << error;
}

TEST_F(CircuitContent, TheTestCircuitsAreTheRoadsTheirNamesSay) {
    std::string error;
    auto* straight = CircuitBuilder::Build(*Game::Content::TestCircuitData("T_Straight"), nullptr, error);
    ASSERT_NE(straight, nullptr) << error;
    EXPECT_NEAR(straight->Length(), 200.0f, 1e-3f);
    // On 200 m of road the start is at 5 % and the finish at 50 %.
    EXPECT_NEAR(straight->TrackStartPos(), 10.0f, 1e-3f);
    EXPECT_NEAR(straight->TrackFinishPos(), 100.0f, 1e-3f);
    EXPECT_TRUE(straight->Turns().empty());
    EXPECT_VEC3_NEAR(straight->EvaluateSplineNormalized(1.0f, 0.0f, 0.0f), Vector3(0, 0, 200), 1e-3f);

    auto* loop = CircuitBuilder::Build(*Game::Content::TestCircuitData("T_Loop"), nullptr, error);
    ASSERT_NE(loop, nullptr) << error;
    EXPECT_TRUE(loop->IsLoop());
    // About 551.3 m, from 300 m of straights and 80π m of bends.
    EXPECT_NEAR(loop->Length(), 300.0f + 80.0f * Engine::Mathf::PI, 0.5f);
    EXPECT_EQ(loop->Turns().size(), 2u);
    // Closed: the lap's end meets its start.
    EXPECT_VEC3_NEAR(loop->EvaluateSplineNormalized(0.9999f, 0.0f, 0.0f), Vector3(0, 0, 0), 0.1f);

    // An unknown name gives an empty optional, so callers that dereference the result directly
    // must use a name that exists.
    EXPECT_FALSE(Game::Content::TestCircuitData("T_Nowhere").has_value());
}

TEST_F(CircuitContent, TheFinishLineTemplateHoldsItsBoxFromTheLineOn) {
    // Has to come before the load, which finds the template by its path.
    Game::Content::RegisterFinishLineTemplate();
    const Engine::Template finishTemplate =
        Engine::Resources::LoadTemplate(Game::Content::kFinishLineTemplatePath);
    ASSERT_FALSE(finishTemplate.IsNull());
    // Placed away from the origin and unturned, so the line runs at z 50 with the road's centre at
    // x 10. The checks below then also show that the box follows the copy's position.
    Engine::GameObject* copy =
        Engine::Instantiate(finishTemplate, Vector3(10, 0.3f, 50), Engine::Quaternion{});
    ASSERT_NE(copy, nullptr);
    auto* finish = copy->GetComponent<Game::Race::FinishLineBehaviour>();
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(finish->ColliderFinishLine(), nullptr);
    // Front points of both lanes just past the line are in; just before it, or beyond the depth, are out.
    for (float x : {10.0f - Game::Content::kLaneOffset, 10.0f + Game::Content::kLaneOffset}) {
        // Five centimetres past the line is in and five before it is out, so a car finishes when
        // its front point crosses and not earlier.
        EXPECT_TRUE(finish->IsPointInsideFinish(Vector3(x, 0.8f, 50.05f))) << x;
        EXPECT_FALSE(finish->IsPointInsideFinish(Vector3(x, 0.8f, 49.95f))) << x;
        EXPECT_FALSE(
            finish->IsPointInsideFinish(Vector3(x, 0.8f, 50.0f + Game::Content::kFinishZoneDepth + 0.05f)));
    }
}

TEST_F(CircuitContent, ACircuitSceneThatCannotBeBuiltLeavesARootWithItsViewAloneAndAnError) {
    // Made before the scene is built, so that the error logged during the build is caught.
    Engine::LogCapture log;
    // The missing data stands for a file that could not be read, and the last argument is the
    // reason that must turn up in the log.
    Game::Content::BuildCircuitScene("SCR_Broken", std::nullopt, "the data file cannot be read");
    Engine::GameObject* root = world_.Find("ScreenObjects");
    ASSERT_NE(root, nullptr);
    // Exactly one child means that no half-built circuit is left beside the view. It also has to
    // hold before GetChild(0) is called.
    ASSERT_EQ(root->transform()->childCount(), 1u);
    EXPECT_NE(
        root->transform()->GetChild(0)->gameObject()->GetComponent<Game::Screens::GameCircuitScreenView>(),
        nullptr);
    // The message must name both the scene and the reason, and appear once, not again from a
    // second place.
    EXPECT_EQ(
        log.CountContaining(Engine::LogType::Error, "Circuit scene SCR_Broken: the data file cannot be read"),
        1u);
}

}  // namespace
