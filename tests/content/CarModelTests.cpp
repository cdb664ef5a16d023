// The car models' making: the design files' rules, faces that point outwards, the wheel arches, and the
// software rasterizer that draws the thumbnails.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/art/FlatMeshWriter.h"
#include "content/art/SoftwareRasterizer.h"
#include "content/cars/CarDesign.h"
#include "content/cars/CarMeshes.h"
#include "engine/core/Json.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace {

using Engine::Color32;
using Engine::Vector3;
using Game::Content::CarDesign;
using Game::Content::CarMeshes;
using Game::Content::FlatMeshWriter;
using Game::Content::SoftwareRasterizer;

constexpr float kPi = 3.14159265f;

// The cases below break this design one value at a time, and the geometry tests take their
// expected numbers from it: a front at Z 2.0, a lowest Bottom of 0.2 and a highest of 0.3, and
// tyres of radius 0.32 at Z 1.3 and -1.3. StripeHalfWidth is left out, so a design reads without
// it. A change here has to be carried into those numbers.
const char* const kDesign = R"({
  "ClassId": "TEST_CAR",
  "Body": [
    {"Z": -2.0, "Bottom": 0.3, "Shoulder": 0.6, "Top": 0.8, "HalfWidth": 0.8, "TopHalfWidth": 0.7},
    {"Z": 0.0, "Bottom": 0.2, "Shoulder": 0.62, "Top": 0.82, "HalfWidth": 0.85, "TopHalfWidth": 0.72},
    {"Z": 2.0, "Bottom": 0.25, "Shoulder": 0.5, "Top": 0.7, "HalfWidth": 0.8, "TopHalfWidth": 0.66}
  ],
  "Cabin": [
    {"Z": -1.2, "Bottom": 0.78, "Top": 1.2, "HalfWidth": 0.7, "TopHalfWidth": 0.6},
    {"Z": 0.6, "Bottom": 0.76, "Top": 0.8, "HalfWidth": 0.7, "TopHalfWidth": 0.66}
  ],
  "Wheels": {"Radius": 0.32, "Width": 0.24, "RimRadius": 0.2, "FrontZ": 1.3, "RearZ": -1.3, "HalfTrack": 0.74},
  "Headlights": {"Y": 0.45, "HalfSpacing": 0.5, "HalfWidth": 0.12, "HalfHeight": 0.05},
  "Taillights": {"Y": 0.6, "HalfSpacing": 0.5, "HalfWidth": 0.12, "HalfHeight": 0.05},
  "Colours": {"Body": "#D7261E", "Lower": "#8E1712", "Stripe": "#F4F1EA", "Roof": "#D7261E", "Glass": "#1B2836",
              "Underside": "#141517", "Tyre": "#1E1E20", "Rim": "#C9CDD2", "Hub": "#3A3D42", "Headlight": "#FFF6DA",
              "Taillight": "#7E1010", "BrakeLight": "#FF2B1C", "Spoiler": "#1E1E22"}
})";

// A refused text is recorded as a failure with the reader's reason, and a default design comes
// back so that the calling test can go on instead of touching an empty optional.
CarDesign Read(const std::string& text) {
    std::string error;
    std::optional<CarDesign> design = CarDesign::Read(text, error);
    EXPECT_TRUE(design.has_value()) << error;
    return design.value_or(CarDesign{});
}

// Signed volume of a mesh's faces: positive for a closed surface whose faces point outwards.
float SignedVolume(const Engine::Mesh& mesh) {
    float volume = 0.0f;
    const auto& v = mesh.vertices();
    // Adds a·(b×c)/6 for each triangle, the signed volume of the tetrahedron it makes with the
    // origin. On a closed surface the parts outside the shape cancel, so the mesh may lie
    // anywhere; a face in a plane through the origin adds nothing.
    mesh.ForEachTriangle([&](int a, int b, int c) {
        volume +=
            Vector3::Dot(v[static_cast<std::size_t>(a)],
                         Vector3::Cross(v[static_cast<std::size_t>(b)], v[static_cast<std::size_t>(c)])) /
            6.0f;
    });
    return volume;
}

TEST(CarDesignTest, ADesignReadsAndEveryBrokenOneSaysWhy) {
    const CarDesign design = Read(kDesign);
    EXPECT_EQ(design.ClassId, "TEST_CAR");
    EXPECT_FLOAT_EQ(design.FrontZ(), 2.0f);
    // Halfway between the stations at Z 0 and Z 2, so the tops 0.82 and 0.70 average to 0.76.
    EXPECT_FLOAT_EQ(design.BodyTopAt(1.0f), 0.76f);

    struct Case {
        const char* pointer;  // a value of the design, as a JSON pointer
        const char* value;
        // A fragment the error must contain, so a design refused for some other reason still fails
        // the case.
        const char* why;
    };
    // The values clash with their neighbours in kDesign. The middle station at 3.0 passes the next
    // one at 2.0, a shoulder of 0.9 stands above its top of 0.8, a cabin from -2.5 starts behind
    // the body's -2.0, and a rim of 0.4 is larger than the 0.32 tyre.
    for (const Case& c :
         {Case{"/ClassId", R"("../CAR")", "ClassId"}, Case{"/Body/1/Z", "3.0", "ahead of the one before"},
          Case{"/Body/0/Shoulder", "0.9", "Bottom < Shoulder < Top"},
          Case{"/Cabin/0/Z", "-2.5", "over the body"}, Case{"/Wheels/RimRadius", "0.4", "RimRadius"},
          Case{"/Wheels/FrontZ", "1.8", "arches"}, Case{"/Wheels/Radius", "0.38", "clear the tyres"},
          Case{"/Headlights/Y", "0.9", "Headlights"}, Case{"/Taillights/HalfSpacing", "0.75", "Taillights"},
          Case{"/Colours/Glass", R"("blue")", "Colours.Glass"}, Case{"/StripeHalfWidth", "0.7", "stripe"}}) {
        // Parsed afresh for each case, so that one broken value never carries over into the next.
        // Writing through the pointer also adds a key that is missing, which the StripeHalfWidth
        // case needs.
        Engine::JsonValue json = Engine::Json::Parse(kDesign);
        json[Engine::JsonValue::json_pointer(c.pointer)] = Engine::Json::Parse(c.value);
        std::string error;
        EXPECT_FALSE(CarDesign::Read(Engine::Json::Dump(json), error).has_value()) << c.pointer;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.pointer << ": " << error;
    }
    std::string error;
    // Well-formed JSON that is an array and not an object has to come back as a refusal with a
    // reason too.
    EXPECT_FALSE(CarDesign::Read("[1, 2]", error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST(CarMeshesTest, LoftsBoxesAndWheelsAreClosedWithTheirFacesOutwards) {
    FlatMeshWriter box;
    box.Box(Vector3(-1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.5f, 3.0f), Color32(255, 0, 0));
    // Six sides of two triangles each.
    EXPECT_EQ(box.TriangleCount(), 12u);
    EXPECT_NEAR(SignedVolume(*box.Build("box")), 2.0f * 0.5f * 3.0f, 1e-4f);

    const CarDesign design = Read(kDesign);
    // The second argument is the root's height above the road. Heights in the meshes are measured
    // from the root, which is why the lowest Bottom of 0.2 is expected at -0.1 below.
    const CarMeshes meshes = CarMeshes::Build(design, 0.3f);
    // Both wheels are whole tyres: a 12-sided prism of the tyre's radius and width, the right one mirrored.
    const float prism = 0.5f * 12.0f * std::sin(2.0f * kPi / 12.0f) * 0.32f * 0.32f * 0.24f;
    // The twelve-sided face has an area of 6 · sin 30° · 0.32² = 0.3072, and over the width of
    // 0.24 that makes about 0.0737. A mirrored wheel whose winding was not turned round as well
    // would come out negative.
    EXPECT_NEAR(SignedVolume(*meshes.wheelRight), prism, prism * 0.05f);
    EXPECT_NEAR(SignedVolume(*meshes.wheelLeft), prism, prism * 0.05f);
    EXPECT_LT(meshes.wheelLeft->bounds().center.x, meshes.wheelRight->bounds().center.x)
        << "hub caps outwards";
    // Every face has a normal of its own and the colours of the design.
    EXPECT_EQ(meshes.body->normals().size(), meshes.body->vertexCount());
    EXPECT_EQ(meshes.body->subMeshCount(), 2);
    EXPECT_GT(SignedVolume(*meshes.body), 0.0f);
    EXPECT_LT(meshes.TriangleCount(), 3000u);
    // The body stands on the road from the root's height down.
    EXPECT_NEAR(meshes.body->bounds().min().y, 0.2f - 0.3f, 1e-4f);
}

TEST(CarMeshesTest, TheArchesRiseOverTheTyresAndLeaveTheRestOfTheBody) {
    const CarDesign design = Read(kDesign);
    const std::vector<Game::Content::CarBodyStation> stations = CarMeshes::BodyStations(design);
    // Equal Z values are allowed; only a step backwards fails.
    for (std::size_t i = 1; i < stations.size(); ++i)
        EXPECT_LE(stations[i - 1].Z, stations[i].Z);
    for (const auto& s : stations) {
        // Distance along the car to the nearer of the two axles.
        const float fromAxle = std::fmin(std::fabs(s.Z - 1.3f), std::fabs(s.Z + 1.3f));
        if (std::fabs(fromAxle) < 1e-5f) {
            // Over the axle the underside stands a band below the shoulder, above the hub.
            EXPECT_NEAR(s.Bottom, s.Shoulder - 0.05f, 1e-5f);
            EXPECT_GT(s.Bottom, 0.32f);
        }
        // Beyond the arch's reach, which grows with the tyre radius, the underside must be back at
        // the design's own heights, and the highest of those is 0.3 at the rear. The small margin
        // takes in a station lying right on the arch's edge.
        if (fromAxle >= CarMeshes::kArchReach * 0.32f - 1e-4f) {
            EXPECT_LE(s.Bottom, 0.3f) << s.Z;
        }
    }
}

class RasterizerTest : public ::testing::Test {
  protected:
    // The camera sits at z -5 looking towards +z, so a smaller z is nearer. The tests rely on this
    // when they place squares at -1, 0 and 1.
    void SetUp() override {
        r.Clear(Color32(0, 0, 0, 0));
        r.LookAt(Vector3(0.0f, 0.0f, -5.0f), Vector3::zero(), 40.0f);
    }

    // A square facing the camera (clockwise as it sees it), or turned away.
    void Square(float z, Color32 colour, bool facing, std::shared_ptr<Engine::Material> material) {
        FlatMeshWriter w;
        const Vector3 a(-1.0f, -1.0f, z);
        const Vector3 b(-1.0f, 1.0f, z);
        const Vector3 c(1.0f, 1.0f, z);
        const Vector3 d(1.0f, -1.0f, z);
        if (facing) {
            w.Quad(a, b, c, d, colour);
        } else {
            // The same four corners in reverse order, which turns only the winding round.
            w.Quad(d, c, b, a, colour);
        }
        r.DrawMesh(*w.Build("square"), Engine::Matrix4x4::identity(), {std::move(material)});
    }

    // Resolving does not end the drawing: tests read this pixel between draws, and what was drawn
    // stays until the next Clear.
    Color32 Centre() { return r.Resolve().GetPixel(16, 16); }

    SoftwareRasterizer r{32, 32, 2};
    std::shared_ptr<Engine::Material> unlit = Engine::Material::Create(Engine::Shader::kUnlitVertexColor);
};

TEST_F(RasterizerTest, DrawsFrontFacesOnlyAndTheNearestWins) {
    Square(0.0f, Color32(255, 0, 0), false, unlit);
    EXPECT_EQ(Centre().a, 0) << "a face turned away is culled";
    // One square is two triangles, and both are counted.
    EXPECT_EQ(r.BackFacesCulled(), 2);
    Square(0.0f, Color32(255, 0, 0), true, unlit);
    EXPECT_EQ(Centre(), Color32(255, 0, 0));
    // Drawn later but farther away, so it is depth and not drawing order that must decide.
    Square(1.0f, Color32(0, 0, 255), true, unlit);
    EXPECT_EQ(Centre(), Color32(255, 0, 0)) << "behind the red square";
    Square(-1.0f, Color32(0, 255, 0), true, unlit);
    EXPECT_EQ(Centre(), Color32(0, 255, 0));
    EXPECT_EQ(r.Resolve().GetPixel(0, 0).a, 0) << "the corners stay clear";
}

TEST_F(RasterizerTest, TransparentMaterialsBlendAndLitOnesFollowTheLight) {
    Square(0.0f, Color32(255, 255, 255), true, unlit);
    auto glass = Engine::Material::Create(Engine::Shader::kTransparentOpacity);
    glass->SetColor(Engine::Color(0.0f, 0.0f, 0.0f, 0.5f));
    Square(-1.0f, Color32(255, 255, 255), true, glass);
    // Black at half opacity over white leaves 0.5 · 255 = 127.5.
    EXPECT_NEAR(Centre().r, 128, 2);

    // Without this the lit square would be drawn at the same depth as the white one already there.
    r.Clear(Color32(0, 0, 0, 0));
    auto lit = Engine::Material::Create(Engine::Shader::kLitDirectional);
    // The vector is the way the light travels: +z runs from the camera to the square and strikes
    // its front.
    r.SetLight(Vector3(0.0f, 0.0f, 1.0f), Engine::Color::white(), Engine::Color(0.2f, 0.2f, 0.2f, 1.0f));
    Square(0.0f, Color32(255, 255, 255), true, lit);
    EXPECT_NEAR(Centre().r, 255, 1) << "lit head-on";
    r.SetLight(Vector3(0.0f, 0.0f, -1.0f), Engine::Color::white(), Engine::Color(0.2f, 0.2f, 0.2f, 1.0f));
    // Placed nearer than the last square because nothing is cleared in between. The light now
    // comes from behind, so only the ambient part is left: 0.2 · 255 = 51.
    Square(-0.5f, Color32(255, 255, 255), true, lit);
    EXPECT_NEAR(Centre().r, 51, 1) << "ambient only, lit from behind";
}

}  // namespace
