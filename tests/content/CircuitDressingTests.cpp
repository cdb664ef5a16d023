// The dressing of a circuit: the road's ribbon with its lanes, lines, kerbs and marks on the race's own
// poses, the ground under it, the seeded scenery, the sky and the light; and the check of the drive corridor.
#include "content/scenery/CircuitDressing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/circuits/CircuitBuilder.h"
#include "content/circuits/CircuitGeometry.h"
#include "content/circuits/TestCircuits.h"
#include "content/scenery/CircuitAtmosphere.h"
#include "content/scenery/MeshBuilder.h"
#include "content/scenery/RoadLayout.h"
#include "content/scenery/RoadMarks.h"
#include "content/scenery/RoadPath.h"
#include "content/scenery/RoadSurface.h"
#include "content/scenery/SceneryPlacer.h"
#include "content/scenery/Terrain.h"
#include "content/scenes/SceneLayers.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSettings.h"
#include "game/race/CircuitBehaviour.h"
#include "tests/content/DriveCorridor.h"

namespace {

using Engine::Color32;
using Engine::Vector3;
using Game::Content::CircuitData;
using Game::Content::DressingReport;
using Game::Content::SceneryStyle;
using Game::Race::CircuitBehaviour;

// The style that the dressing tests below share, most through Style() and some after changing a
// field. Its road colours all differ, because Paint tells asphalt, line, kerb and verge apart by
// colour alone. The lamp's equal minimum and maximum offsets leave it no range, while the
// boulder's run from 11 to 30 m. The refusal test at the end patches this same text, so it has to
// stay a style that reads without error.
constexpr const char* kStyle = R"({
  "Road": {"Asphalt": "#404040", "Shoulder": "#303030", "Line": "#F0F0F0", "Verge": "#507050",
           "KerbA": "#C03020", "KerbB": "#F0F0E0"},
  "Barrier": {"Style": "Wall", "Height": 0.8, "Thickness": 0.4, "BlockLength": 5, "ColorA": "#A0A0A0",
              "ColorB": "#C0A020"},
  "Terrain": {"CellSize": 20, "Margin": 150, "FlatWidth": 30, "RiseWidth": 40, "RiseHeight": 25,
              "NoiseHeight": 6, "NoiseScale": 60, "HighColor": "#806040"},
  "Gates": {"Frame": "#202020", "Panel": "#2060C0", "Lights": "#FF2020"},
  "Props": [
    {"Model": "Boulder", "Spacing": 12, "OffsetMin": 11, "OffsetMax": 30, "WidthMin": 1, "WidthMax": 3,
     "HeightMin": 1, "HeightMax": 2, "Colors": ["#807060", "#F0F0F0"]},
    {"Model": "Lamp", "Spacing": 25, "OffsetMin": 11.5, "OffsetMax": 11.5, "WidthMin": 2.5, "WidthMax": 2.5,
     "HeightMin": 8, "HeightMax": 8, "Colors": ["#303030"], "GlowColor": "#FFE0A0"}
  ]})";

// The colours of kStyle's "Road" object once more, as bytes. The tests compare them for exact
// equality, so a change of one must be made in both places. kLine and kKerbB differ in their blue
// alone, 0xF0 against 0xE0.
const Color32 kAsphalt(0x40, 0x40, 0x40);
const Color32 kShoulder(0x30, 0x30, 0x30);
const Color32 kLine(0xF0, 0xF0, 0xF0);
const Color32 kVerge(0x50, 0x70, 0x50);
const Color32 kKerbA(0xC0, 0x30, 0x20);
const Color32 kKerbB(0xF0, 0xF0, 0xE0);

// A text that cannot be read fails the test with the reader's reason, and a default style is
// returned, so that the caller goes on without touching an empty optional.
SceneryStyle Style(const std::string& text = kStyle) {
    std::string error;
    std::optional<SceneryStyle> style = SceneryStyle::Read(text, error);
    EXPECT_TRUE(style.has_value()) << error;
    return style.value_or(SceneryStyle{});
}

// A 300 m road along +Z over a crest 15 m high, banked up to 8 degrees (its left edge lower) in its middle.
CircuitData Crest() {
    // The straight test circuit supplies every field the tests don't care about; the name, the
    // points and the two percentages are replaced.
    CircuitData data = *Game::Content::TestCircuitData(Game::Content::kTestStraightCircuit);
    data.Name = "Crest";
    data.Points.clear();
    // Sixteen points 20 m apart, from z = 0 to z = 300.
    for (int i = 0; i <= 15; ++i) {
        const float z = 20.0f * static_cast<float>(i);
        // The product of two clamped ramps: 0 up to z = 60, rising to 1 at 120, held to 180 and
        // back to 0 at 240. At z = 80 the first ramp gives 1/3 and the second 1, so the bank there
        // is 8 / 3, about 2.7 degrees.
        const float bank =
            std::clamp((z - 60.0f) / 60.0f, 0.0f, 1.0f) * std::clamp((240.0f - z) / 60.0f, 0.0f, 1.0f);
        // Half a sine wave: 0 at both ends and highest at z = 150, between two points. At z = 100
        // it gives 15 * sin(60 degrees), about 13 m.
        data.Points.push_back({0.0f, 15.0f * std::sin(3.14159265f * z / 300.0f), z, 8.0f * bank});
    }
    data.StartPercentage = 5.0f;
    data.FinishPercentage = 90.0f;
    return data;
}

// Each test gets a new fixture and with it a new world. The helpers build on each other: On turns
// a place on the road into a pose, Surface casts a ray through that pose, and Paint reads the
// colour of the triangle the ray met. Offsets across the road are positive to the driver's left.
class Dressing : public ::testing::Test {
  protected:
    // The circuit built and dressed at the world's root, or null with the test failed.
    CircuitBehaviour* Dress(const CircuitData& data, const SceneryStyle& style,
                            DressingReport* report = nullptr) {
        std::string error;
        CircuitBehaviour* circuit = Game::Content::CircuitBuilder::Build(data, nullptr, error);
        EXPECT_NE(circuit, nullptr) << error;
        // EXPECT_NE records the failure but doesn't stop, so the null has to be returned before
        // the dressing dereferences it.
        if (circuit == nullptr) return nullptr;
        // A dressing that fails marks the test as failed, yet the circuit is still returned; null
        // stands only for a circuit that could not be built.
        EXPECT_TRUE(Game::Content::CircuitDressing::Build(data, style, *circuit, error, report)) << error;
        return circuit;
    }
    // The pose `across` metres from the centre line, `metres` along the road, and its up axis.
    static Vector3 On(const CircuitBehaviour& c, float metres, float across, Vector3* up = nullptr) {
        Vector3 position;
        Engine::Quaternion rotation;
        float direction = 0.0f;
        // The spline is asked by share of its length, hence the division: 60 m along a 240 m road
        // would be 0.25. The direction is a result the call has to be given room for; nothing here
        // reads it.
        c.EvaluateSplineNormalized(metres / c.Length(), 0.0f, across, 0.0f, position, rotation, direction);
        if (up != nullptr) *up = rotation * Vector3::up();
        return position;
    }
    // The road's surface straight under the pose, on the road's layer alone.
    static std::optional<Engine::RaycastHit> Surface(const CircuitBehaviour& c, float metres, float across) {
        Vector3 up;
        const Vector3 on = On(c, metres, across, &up);
        // The ray runs along the pose's own up axis, from 2 m over it to 2 m under it. On banked
        // road a vertical ray would meet the surface beside the pose and not at it, and the
        // distance from the pose would then be wrong.
        return Engine::Physics::Raycast(on + up * 2.0f, up * -1.0f, 4.0f,
                                        Engine::LayerMask::Of(Game::Content::kRoadLayer));
    }
    // The colour of the road under the pose; nothing where there is no road.
    static std::optional<Color32> Paint(const CircuitBehaviour& c, float metres, float across) {
        const auto hit = Surface(c, metres, across);
        if (!hit) return std::nullopt;
        // The collider's hit gives a triangle's index but no colour, so the colour is looked up in
        // the mesh that the same object draws.
        const auto& mesh = hit->gameObject()->GetComponent<Engine::MeshFilter>()->sharedMesh();
        int k = 0;
        Color32 color;
        mesh->ForEachTriangle([&](int a, int, int) {
            // Triangles are counted in the order ForEachTriangle visits them, which has to be the
            // order the hit's index counts in. The colour of the first corner stands for the whole
            // triangle.
            if (k++ == hit->triangleIndex) color = mesh->colors32()[static_cast<std::size_t>(a)];
        });
        return color;
    }
    // Null when the circuit has no child at that path.
    static Engine::GameObject* Part(const CircuitBehaviour& c, std::string_view path) {
        Engine::Transform* found = c.transform()->Find(path);
        return found ? found->gameObject() : nullptr;
    }

    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
};

TEST_F(Dressing, TheRoadIsTwelveMetresWideWithTwoLanesBetweenItsLines) {
    const CircuitBehaviour* c =
        Dress(*Game::Content::TestCircuitData(Game::Content::kTestStraightCircuit), Style());
    ASSERT_NE(c, nullptr);
    struct Case {
        float across;
        std::optional<Color32> paint;
    };
    // Distances from the centre line, each well inside its band, so that the bands' edges may lie
    // anywhere between two neighbours: the line starts between 5.3 and 5.5 m and ends before 5.8
    // m. An empty paint means that the ray must meet no road at all, as at 9.5 m.
    const std::vector<Case> cases = {
        {0.5f, kAsphalt},  {3.0f, kAsphalt}, {5.3f, kAsphalt}, {5.5f, kLine},
        {5.8f, kShoulder}, {6.6f, kVerge},   {8.9f, kVerge},   {9.5f, std::nullopt},
    };
    for (float metres : {60.0f, 133.0f}) {
        for (const Case& k : cases) {
            // The table holds one half of the road; the sign mirrors it, so both lanes and both
            // edges must match.
            for (float side : {1.0f, -1.0f}) {
                const auto paint = Paint(*c, metres, side * k.across);
                EXPECT_EQ(paint.has_value(), k.paint.has_value()) << side * k.across;
                // The line above has already failed the test if just one of the two is empty; this
                // keeps the comparison from dereferencing it.
                if (paint && k.paint) {
                    EXPECT_EQ(*paint, *k.paint) << metres << " m, " << side * k.across;
                }
            }
        }
    }
    // The centre line between the lanes is dashed: a third of it painted.
    int painted = 0;
    int samples = 0;
    // Steps of 0.25 m over 90 m give 360 samples. The tolerance of 0.02 allows about 7 of them to
    // fall on the other side of a dash's end. A sample that met no road would count as unpainted.
    for (float metres = 45.0f; metres < 135.0f; metres += 0.25f, ++samples)
        painted += Paint(*c, metres, 0.0f) == kLine ? 1 : 0;
    EXPECT_NEAR(
        static_cast<float>(painted) / static_cast<float>(samples),
        Game::Content::kCentreDashLength / (Game::Content::kCentreDashLength + Game::Content::kCentreDashGap),
        0.02f);
}

// The expected place of each sample comes from the spline that the race itself evaluates, and the
// actual one from a ray on the finished mesh, so the two are found independently.
TEST_F(Dressing, TheRoadFollowsTheSplineItsSlopesAndItsTwist) {
    const CircuitBehaviour* c = Dress(Crest(), Style());
    ASSERT_NE(c, nullptr);
    // The first and last metre are left out, where a ray could pass by the end of the mesh.
    for (float metres = 1.0f; metres < c->Length() - 1.0f; metres += 3.1f) {
        for (float across : {-6.0f, -3.0f, 0.0f, 3.0f, 6.0f}) {
            Vector3 up;
            const Vector3 on = On(*c, metres, across, &up);
            const auto hit = Surface(*c, metres, across);
            ASSERT_TRUE(hit.has_value()) << metres << " m, " << across;
            // The ray passes through the pose along its up axis, so this length is how far the
            // surface lies above or below the pose. It has to stay under the tolerance that the
            // road's path itself declares.
            EXPECT_LT((hit->point - on).magnitude(), Game::Content::RoadPath::kTolerance)
                << metres << " m, " << across;
            // A dot product of 0.999 is an angle of about 2.6 degrees, so the surface must tilt
            // with the bank and not just pass through the right points.
            EXPECT_GT(Vector3::Dot(hit->normal, up), 0.999f) << metres << " m, " << across;
        }
    }
    // At the top of the crest the road is banked by 8 degrees, its left edge (positive offsets) the lower.
    const float middle = 0.5f * c->Length();
    // Right edge minus left edge, positive because the left one is lower. The edges are 12 m apart
    // along the tilted surface, so the drop is 12 * sin(8 degrees), about 1.67 m.
    const float drop = Surface(*c, middle, -6.0f)->point.y - Surface(*c, middle, 6.0f)->point.y;
    EXPECT_NEAR(drop, 12.0f * std::sin(8.0f * 3.14159265f / 180.0f), 0.02f);
}

TEST_F(Dressing, TheRoadsFacesAndNormalsPointUp) {
    // Over the crest the road tilts by its slope and its bank; on the flat test road only its verges fall
    // away.
    struct Case {
        // The least y that a face's unit normal may have on this circuit: 1 is level, and a
        // smaller value allows a steeper face.
        CircuitData data;
        float leastUp;
    };
    // 0.95 allows a tilt of about 18 degrees and 0.99 about 8. The crest needs the wider limit:
    // its slope alone reaches 15 * pi / 300 = 0.157 at its ends, about 9 degrees, and its middle
    // is banked by 8.
    const std::vector<Case> cases = {
        {Crest(), 0.95f}, {*Game::Content::TestCircuitData(Game::Content::kTestOneTurnCircuit), 0.99f}};
    for (const Case& k : cases) {
        // A world for this pass alone, made before Dress and gone with the circuit's pointer at
        // the end of the pass.
        Engine::World own(std::make_unique<Engine::ManualRealClock>());
        const CircuitBehaviour* c = Dress(k.data, Style());
        ASSERT_NE(c, nullptr);
        const auto& mesh = Part(*c, "Road")->GetComponent<Engine::MeshFilter>()->sharedMesh();
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        ASSERT_EQ(n.size(), v.size());
        // Bad triangles are counted and judged once after the walk, so a mesh that is wrong
        // throughout gives one failure with a number and not thousands.
        std::size_t wrong = 0;
        mesh->ForEachTriangle([&](int a, int b, int d) {
            const auto at = [](int i) { return static_cast<std::size_t>(i); };
            // The cross product takes the corners in their winding order, so a triangle wound the
            // other way gives a normal that points down and fails the next check, even if its
            // corners lie where they should.
            const Vector3 face = Vector3::Cross(v[at(b)] - v[at(a)], v[at(d)] - v[at(a)]).normalized();
            bool ok = face.y > k.leastUp;
            // The stored normals light the road, so each corner's must agree with the face, here
            // within about 5.7 degrees.
            for (int i : {a, b, d})
                ok = ok && Vector3::Dot(face, n[at(i)]) > 0.995f;
            if (!ok) ++wrong;
        });
        EXPECT_EQ(wrong, 0u) << k.data.Name;
    }
}

TEST_F(Dressing, KerbsLineTheBendInsideAndOutFromItsApex) {
    // The test road turns right over 300 .. 378.5 m: its inside is the driver's right (negative offsets).
    const CircuitBehaviour* c =
        Dress(*Game::Content::TestCircuitData(Game::Content::kTestOneTurnCircuit), Style());
    ASSERT_NE(c, nullptr);
    // Where there is no road the paint is empty and equals neither colour, so the answer is false.
    auto kerb = [&](float metres, float across) {
        const auto paint = Paint(*c, metres, across);
        return paint == kKerbA || paint == kKerbB;
    };
    EXPECT_FALSE(kerb(150.0f, -6.6f));
    EXPECT_FALSE(kerb(150.0f, 6.6f));
    // Inside the bend the kerb is asked for near its start, its middle and its end. The bend's
    // middle is at about 339 m.
    EXPECT_TRUE(kerb(305.0f, -6.6f));
    EXPECT_TRUE(kerb(339.0f, -6.6f));
    EXPECT_TRUE(kerb(375.0f, -6.6f));
    // On the outside there is no kerb yet at 310 m, but there is one at 350 m, past the middle of
    // the bend: the outer kerb belongs to the way out.
    EXPECT_FALSE(kerb(310.0f, 6.6f));
    EXPECT_TRUE(kerb(350.0f, 6.6f));
    EXPECT_TRUE(kerb(375.0f, 6.6f));
    // Past the bend's end at 378.5 m the inner kerb has stopped again.
    EXPECT_FALSE(kerb(420.0f, -6.6f));
    // Its blocks alternate.
    std::map<bool, int> blocks;
    // 60 m in steps of 0.5 m are 120 samples. Each side of the count must hold more than a third
    // of them, so a kerb in one colour throughout fails.
    for (float metres = 310.0f; metres < 370.0f; metres += 0.5f)
        ++blocks[Paint(*c, metres, -6.6f) == kKerbA];
    EXPECT_GT(blocks[true], 40);
    EXPECT_GT(blocks[false], 40);
}

TEST_F(Dressing, AStartLineAndAChequeredFinishAreLaidAcrossTheRoad) {
    const CircuitBehaviour* c =
        Dress(*Game::Content::TestCircuitData(Game::Content::kTestStraightCircuit), Style());
    ASSERT_NE(c, nullptr);
    // The offsets lie within the lanes, away from the centre line and the edge lines. Those have
    // the same colour, and a sample on them would pass without any start line.
    for (float across : {-5.0f, -3.0f, 2.0f, 4.0f})
        EXPECT_EQ(Paint(*c, c->TrackStartPos() + 0.3f, across), kLine) << across;
    // One metre on the asphalt is back, so the line ends somewhere between 0.3 and 1.0 m past the
    // start.
    EXPECT_EQ(Paint(*c, c->TrackStartPos() + 1.0f, 3.0f), kAsphalt);
    const float finish = c->TrackFinishPos();
    // One square of the chequer, taken as the reference for its neighbours. Which of the two
    // colours it has is left open, as long as it isn't bare asphalt.
    const auto first = Paint(*c, finish + 0.4f, 0.4f);
    ASSERT_TRUE(first.has_value());
    EXPECT_NE(*first, kAsphalt);
    // The samples are 0.8 m apart. One step across or one step along changes the colour, and both
    // steps together bring it back, which stripes in either direction could not do.
    EXPECT_NE(Paint(*c, finish + 0.4f, 1.2f), first);
    EXPECT_NE(Paint(*c, finish + 1.2f, 0.4f), first);
    EXPECT_EQ(Paint(*c, finish + 1.2f, 1.2f), first);
    EXPECT_EQ(Paint(*c, finish + 2.0f, 3.0f), kAsphalt);
}

// Every mesh of the dressing as plain numbers, by object path.
std::map<std::string, std::vector<float>> Meshes(const CircuitBehaviour& c) {
    std::map<std::string, std::vector<float>> out;
    std::vector<Engine::MeshFilter*> filters;
    // The hierarchy is walked with a stack of its own. Children are pushed before the mesh is
    // looked for, so an object without a mesh, such as a group, still leads to those under it.
    std::vector<Engine::Transform*> stack{c.transform()};
    while (!stack.empty()) {
        Engine::Transform* t = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < t->childCount(); ++i)
            stack.push_back(t->GetChild(i));
        const auto* filter = t->gameObject()->GetComponent<Engine::MeshFilter>();
        if (filter == nullptr) continue;
        // The key is the object's own name. Objects that share a name append to one entry in the
        // order of the walk, which is the same for two circuits built alike.
        std::vector<float>& numbers = out[t->gameObject()->name()];
        const auto& mesh = *filter->sharedMesh();
        for (const Vector3& p : mesh.vertices())
            numbers.insert(numbers.end(), {p.x, p.y, p.z});
        // Alpha is left out, and so are the normals: two dressings count as equal by places,
        // colours and indices.
        for (const Color32& k : mesh.colors32())
            numbers.insert(numbers.end(),
                           {static_cast<float>(k.r), static_cast<float>(k.g), static_cast<float>(k.b)});
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            // A float holds whole numbers exactly up to 16,777,216, so the indices lose nothing
            // here.
            for (int i : mesh.GetIndices(s))
                numbers.push_back(static_cast<float>(i));
        }
    }
    return out;
}

TEST_F(Dressing, TheSameDataDressesTheSameCircuitAndAnotherSeedOtherScenery) {
    const CircuitData data = *Game::Content::TestCircuitData(Game::Content::kTestOneTurnCircuit);
    std::map<std::string, std::vector<float>> first;
    {
        Engine::World own(std::make_unique<Engine::ManualRealClock>());
        // Meshes copies the numbers out, so they outlive the world, which ends with this block
        // before the second circuit is built.
        first = Meshes(*Dress(data, Style()));
    }
    const std::map<std::string, std::vector<float>> again = Meshes(*Dress(data, Style()));
    // Without this, two dressings that both came out empty would count as equal.
    ASSERT_GE(first.size(), 6u);
    EXPECT_TRUE(first == again);
    CircuitData reseeded = data;
    reseeded.Roadside.Seed = 2;
    Engine::World own(std::make_unique<Engine::ManualRealClock>());
    const std::map<std::string, std::vector<float>> other = Meshes(*Dress(reseeded, Style()));
    // The seed may move scenery only; the road must come out number for number the same.
    EXPECT_EQ(other.at("Road"), first.at("Road"));
    EXPECT_NE(other.at("Scenery01"), first.at("Scenery01"));
}

TEST_F(Dressing, TheRoadsideDensityScalesTheScenery) {
    CircuitData data = *Game::Content::TestCircuitData(Game::Content::kTestOneTurnCircuit);
    std::map<float, int> models;
    for (float density : {0.0f, 1.0f, 2.0f}) {
        Engine::World own(std::make_unique<Engine::ManualRealClock>());
        data.Roadside.Density = density;
        DressingReport report;
        const CircuitBehaviour* c = Dress(data, Style(), &report);
        ASSERT_NE(c, nullptr);
        models[density] = report.Models;
        // The two sides must agree: no children under "Scenery" at density 0, and at least one at
        // 1 and 2. The group object itself has to exist even when it is empty.
        EXPECT_EQ(Part(*c, "Scenery")->transform()->childCount() == 0, density == 0.0f);
    }
    EXPECT_EQ(models[0.0f], 0);
    EXPECT_GT(models[1.0f], 40);
    // Twice the density has to give clearly more models, but not exactly twice as many. The
    // product is taken before the integer division: 41 models at density 1 ask for more than 123 /
    // 2 = 61.
    EXPECT_GT(models[2.0f], models[1.0f] * 3 / 2);
}

TEST_F(Dressing, TheGroundStaysUnderTheRoadOverACrestAndRisesAwayFromIt) {
    const CircuitData data = Crest();
    std::string error;
    // The circuit is built but not dressed, because the test makes its terrain by hand to reach
    // HeightAt.
    const CircuitBehaviour* c = Game::Content::CircuitBuilder::Build(data, nullptr, error);
    ASSERT_NE(c, nullptr) << error;
    // Rough, steep ground, to push it up against the road.
    SceneryStyle style = Style();
    // The ground is flat for only 12 m and then rises 60 m over 20 m, a slope of 3 to 1 that
    // begins just outside the verge.
    style.Terrain.NoiseHeight = 20.0f;
    style.Terrain.FlatWidth = 12.0f;
    style.Terrain.RiseWidth = 20.0f;
    style.Terrain.RiseHeight = 60.0f;
    const Game::Content::RoadMarks marks = Game::Content::RoadMarks::Of(*c, data);
    // Each step takes the one before: the marks give the places where the path must break, and the
    // terrain is shaped around that path.
    const Game::Content::RoadPath road(*c, marks.Breaks(c->Length()));
    const Game::Content::Terrain terrain(road, style.Terrain, data.Roadside, Color32(90, 110, 80), 3);
    int above = 0;
    for (float metres = 0.0f; metres <= c->Length(); metres += 0.37f) {
        // A little wider than the road, whose outer edge lies between 8.9 and 9.5 m, so the
        // verge's edge is covered too.
        for (float across = -9.4f; across <= 9.4f; across += 0.47f) {
            const Vector3 p =
                On(*c, metres, across) + Vector3(0.0f, Game::Content::RoadProfile(across), 0.0f);
            // The ground has to keep the full clearance below the profile. The added millimetre
            // only absorbs rounding where it lies exactly at that limit.
            if (terrain.HeightAt(p.x, p.z) > p.y - Game::Content::kGroundClearance + 1e-3f) ++above;
        }
    }
    EXPECT_EQ(above, 0);
    // 120 m to the side is far past the 12 + 20 = 32 m in which the ground rises, so half of the
    // 60 m is asked for there.
    const Vector3 aside = On(*c, 150.0f, 0.0f) + Vector3(120.0f, 0.0f, 0.0f);
    EXPECT_GT(terrain.HeightAt(aside.x, aside.z), On(*c, 150.0f, 0.0f).y + 30.0f);
}

TEST_F(Dressing, TheSkyLightAndAmbientOfTheLookHoldWhileTheCircuitIsLoaded) {
    // Taken before the dressing, because destroying the circuit must bring back exactly this
    // value.
    const Engine::Color before = Engine::RenderSettings::ambientLight();
    CircuitBehaviour* c =
        Dress(*Game::Content::TestCircuitData(Game::Content::kTestStraightCircuit), Style());
    ASSERT_NE(c, nullptr);
    const auto look = Game::Content::TestCircuitData(Game::Content::kTestStraightCircuit)->Look;
    EXPECT_EQ(Engine::RenderSettings::ambientLight(), *Game::Content::ParseHexColor(look.AmbientColor));
    const auto sky = Engine::RenderSettings::skybox();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->GetColor("_TopColor"), *Game::Content::ParseHexColor(look.SkyTop));
    // The look has no colour of its own for the sky's lower end; the fog's colour is expected
    // there.
    EXPECT_EQ(sky->GetColor("_BottomColor"), *Game::Content::ParseHexColor(look.FogColor));
    // The settings are global, so the circuit has to undo its change when it goes.
    // DestroyImmediate does it at once, without waiting for a frame, and the next lines can check
    // the result.
    Engine::DestroyImmediate(c->gameObject());
    EXPECT_EQ(Engine::RenderSettings::ambientLight(), before);
    EXPECT_EQ(Engine::RenderSettings::skybox(), nullptr);
}

TEST_F(Dressing, ModelsNearTheRoadAreRefusedUnlessTheyRiseOverTheVerge) {
    std::string error;
    const CircuitBehaviour* c = Game::Content::CircuitBuilder::Build(
        *Game::Content::TestCircuitData(Game::Content::kTestStraightCircuit), nullptr, error);
    ASSERT_NE(c, nullptr) << error;
    // An empty list of breaks: this path carries no marks.
    const Game::Content::RoadPath road(*c, {});
    const SceneryStyle style = Style();
    const Game::Content::Terrain terrain(road, style.Terrain, {}, Color32(90, 110, 80), 1);
    const Game::Content::SceneryPlacer placer(road, terrain, {});
    // Boxes across the road from x0 to x1 (world x; the road runs along z at x = 0), from y0 to y1.
    auto box = [](float x0, float x1, float y0, float y1) {
        // Each box is 2 m long, around z = 100, and 100 m along a straight road is well away from
        // its ends.
        Game::Content::MeshBuilder model;
        model.Box(Game::Content::MeshSurface::Lit, Game::Content::ModelFrame{}, Vector3(x0, y0, 99.0f),
                  Vector3(x1, y1, 101.0f), Color32());
        return model;
    };
    // A model standing on the ground may come as near as 10.5 m but not 9.5 m, and the third case
    // mirrors the second on the other side.
    EXPECT_TRUE(placer.ClearOfRoad(box(10.5f, 12.0f, 0.0f, 3.0f)));
    EXPECT_FALSE(placer.ClearOfRoad(box(9.5f, 12.0f, 0.0f, 3.0f)));
    EXPECT_FALSE(placer.ClearOfRoad(box(-12.0f, -9.5f, 0.0f, 3.0f)));
    // High over the verge, but not over the lanes.
    EXPECT_TRUE(placer.ClearOfRoad(box(7.0f, 12.0f, 7.0f, 7.5f)));
    // The same height as the case before, but reaching in to 5 m, over the lane: height excuses a
    // model over the verge only.
    EXPECT_FALSE(placer.ClearOfRoad(box(5.0f, 12.0f, 7.0f, 7.5f)));
    // A beam over the whole road touches it nowhere at its corners: its long edges are checked too.
    EXPECT_FALSE(placer.ClearOfRoad(box(-30.0f, 30.0f, 2.0f, 2.5f)));
}

TEST_F(Dressing, TheCorridorCheckFindsWhatStandsInEitherLane) {
    const CircuitBehaviour* c =
        Dress(*Game::Content::TestCircuitData(Game::Content::kTestStraightCircuit), Style());
    ASSERT_NE(c, nullptr);
    const Game::Content::Testing::DriveCorridor corridor(*c);
    // The road runs along +Z at x = 0; the driver's right lane is at x = +3.
    struct Case {
        // One triangle in world space, by its corners.
        Vector3 a, b, c;
        bool inside;
        const char* what;
    };
    // The cases close in on the corridor's limits: 5.4 m to the side is inside and 7 m is not, a
    // height of 4.5 m is inside and 5.3 m is not, and what lies 0.3 m below the road doesn't
    // count. The plank's two far corners are 40 m out on either side, so testing corners alone is
    // not enough for such shapes.
    const std::vector<Case> cases = {
        {{3, 1, 100}, {3.5f, 1, 100}, {3, 1.5f, 100}, true, "a chip over the right lane"},
        {{-3, 4.5f, 100}, {-2.5f, 4.5f, 100}, {-3, 4.8f, 100}, true, "a chip high over the left lane"},
        {{5.4f, 0, 80}, {5.4f, 3, 80}, {5.4f, 0, 81}, true, "a pole at the lane's edge"},
        {{-40, 0.5f, 50}, {40, 0.5f, 50}, {0, 0.5f, 52}, true, "a plank across the road"},
        {{0, 5.3f, 100}, {1, 5.3f, 100}, {0, 5.3f, 101}, false, "above the corridor"},
        {{7, 1, 100}, {8, 1, 100}, {7, 2, 100}, false, "beside it, on the verge"},
        {{-40, -0.3f, 40}, {40, -0.3f, 40}, {0, -0.3f, 160}, false, "the ground under the road"},
        {{3, 1, 260}, {3.5f, 1, 260}, {3, 1.5f, 260}, false, "past the end of the road"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(corridor.Intersects(k.a, k.b, k.c), k.inside) << k.what;
}

// Reading a style needs no world, so this is a plain test without the fixture.
TEST(SceneryStyleFile, AStyleThatCannotDressACircuitIsRefusedWithItsReason) {
    // A merge patch goes into objects field by field but replaces an array as a whole. {"Road":
    // {"Line": "white"}} changes one colour and keeps the others, while a patch with "Props" drops
    // both rules of kStyle. The text is parsed anew on each call, so no patch is carried into the
    // next case.
    const auto with = [](const std::string& patch) {
        Engine::JsonValue file = Engine::Json::Parse(kStyle);
        file.merge_patch(Engine::Json::Parse(patch));
        return Engine::Json::Dump(file);
    };
    // A style whose only prop rule has one valid colour and the given fields, so that its errors
    // are reported at Props[0].
    const auto rule = [&](const std::string& fields) {
        return with(R"({"Props": [{"Colors": ["#808080"], )" + fields + "}]}");
    };
    struct Case {
        std::string text;
        const char* says;
    };
    // Each text has one thing wrong, next to the part of the message that must name it. Since a
    // part is enough, "Road.Line" would also be found in a message that says "$.Road.Line".
    const std::vector<Case> cases = {
        {"[", "line 1"},
        {with(R"({"Road": {"Line": "white"}})"), "Road.Line"},
        {with(R"({"Terrain": {"WaterColor": "#0000FF", "WaterLevel": 1}})"), "Terrain.WaterLevel"},
        {with(R"({"Terrain": {"CellSize": 1}})"), "Terrain.CellSize"},
        {with(R"({"Barrier": {"Style": "Hedge"}})"), "$.Barrier.Style"},
        {rule(R"("Model": "Windmill")"), "$.Props[0].Model"},
        {rule(R"("Spacing": 0)"), "Props[0].Spacing"},
        {rule(R"("OffsetMin": 30, "OffsetMax": 20)"), "Props[0].OffsetMin"},
        {rule(R"("Cluster": 0)"), "Props[0].Cluster"},
        {rule(R"("GlowShare": 1.5)"), "Props[0].GlowShare"},
        {rule(R"("GlowColor": "#12345")"), "Props[0].GlowColor"},
        {with(R"({"Props": [{"Colors": []}]})"), "Props[0].Colors"},
    };
    for (const Case& k : cases) {
        std::string error;
        EXPECT_FALSE(SceneryStyle::Read(k.text, error).has_value()) << k.says;
        EXPECT_NE(error.find(k.says), std::string::npos) << "expected \"" << k.says << "\" in: " << error;
    }
}

}  // namespace
