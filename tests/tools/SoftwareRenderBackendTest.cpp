// The software backend draws the engine's draw lists: colours, depth, back faces, the near plane, light and
// sky; and the circuit picture tool drawn with it.
#include "tools/SoftwareRenderBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Skybox.h"
#include "tools/CircuitArt.h"

namespace Game::Tools {
namespace {

using Engine::Color32;
using Engine::Vector3;

// Pixels per side of the square target, so the view is as wide as it is high and pixel 32 lies at
// the centre.
constexpr int kSize = 64;

// Sets up a world whose camera draws into a texture through the software backend. The world is
// declared first, so it exists when the constructor body asks for the current render system and
// creates objects, and it is destroyed last, after the fixture's hold on the target is released.
// The camera is a plain pointer that the fixture does not delete.
class SoftwareRender : public ::testing::Test {
  protected:
    SoftwareRender() {
        Engine::RenderSystem::Current()->SetBackend(std::make_unique<SoftwareRenderBackend>());
        Engine::GameObject* object = Engine::GameObject::Create("Camera");
        camera = object->AddComponent<Engine::Camera>();
        camera->SetClearFlags(Engine::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(Engine::Color(0.0f, 0.0f, 1.0f));
        // At distance 10 this angle shows 2 * 10 * tan(30°), about 11.5 units, across 64 pixels. A
        // square of side 4 there covers about 22 pixels, roughly 21 to 43, which is why the tests
        // find it at 32 and the background near the edges.
        camera->SetFieldOfView(60.0f);
        camera->SetTargetTexture(target.get());
    }
    // A square of side `size` facing the camera (which looks along +Z from the origin) at distance z, or
    // facing away from it.
    void Square(float z, float size, Color32 color, bool facing = true,
                std::string_view shader = Engine::Shader::kUnlitVertexColor) {
        // The new object keeps its default transform at the origin, so z in the vertices is the
        // distance from the camera.
        auto mesh = std::make_shared<Engine::Mesh>();
        const float h = 0.5f * size;
        mesh->SetVertices({Vector3(-h, -h, z), Vector3(-h, h, z), Vector3(h, h, z), Vector3(h, -h, z)});
        mesh->SetColors({color, color, color, color});
        // Corners run from bottom left by way of top left, so 0, 1, 2 goes clockwise as the camera
        // sees it, which is the front. Swapping the last two indices of each triangle turns the
        // same square round.
        mesh->SetTriangles(facing ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2});
        Engine::GameObject* object = Engine::GameObject::Create("Square");
        object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
        object->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(Engine::Material::Create(shader));
    }
    // Renders anew on every call, so a change to the scene between two calls shows in the second.
    // Rows count from the bottom: y = 0 is the lowest.
    Color32 Pixel(int x, int y) {
        camera->Render();
        return target->colorBuffer().GetPixel(x, y);
    }

    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    std::shared_ptr<Engine::RenderTexture> target = std::make_shared<Engine::RenderTexture>(kSize, kSize, 24);
    Engine::Camera* camera = nullptr;
};

TEST_F(SoftwareRender, ATriangleCoversItsPixelsAndTheBackgroundTheRest) {
    Square(10.0f, 4.0f, Color32(255, 0, 0));
    EXPECT_EQ(Pixel(kSize / 2, kSize / 2), Color32(255, 0, 0));
    EXPECT_EQ(Pixel(2, 2), Color32(0, 0, 255));
    EXPECT_EQ(Pixel(kSize - 3, kSize / 2), Color32(0, 0, 255));
}

TEST_F(SoftwareRender, TheNearerSurfaceWinsWhicheverIsDrawnFirst) {
    // Opaque items go front to back, so the far square is drawn last here: the depth buffer keeps the near
    // one.
    Square(10.0f, 4.0f, Color32(255, 0, 0));
    // At distance 20 the view is about 23 units wide, so a side of 40 fills it and green shows
    // wherever the near square does not cover it.
    Square(20.0f, 40.0f, Color32(0, 255, 0));
    EXPECT_EQ(Pixel(kSize / 2, kSize / 2), Color32(255, 0, 0));
    EXPECT_EQ(Pixel(4, 4), Color32(0, 255, 0));
}

TEST_F(SoftwareRender, BackFacesAreNotDrawn) {
    // Same place and size as the square that is drawn in the first test; only the winding differs,
    // so the blue background must remain.
    Square(10.0f, 4.0f, Color32(255, 0, 0), false);
    EXPECT_EQ(Pixel(kSize / 2, kSize / 2), Color32(0, 0, 255));
}

TEST_F(SoftwareRender, AFloorReachingBehindTheCameraIsCutAtTheNearPlane) {
    auto mesh = std::make_shared<Engine::Mesh>();
    // The camera is at the origin, one unit above this floor. Both triangles have corners at z =
    // -50, behind the camera, where dividing by depth would throw them to the wrong side of the
    // picture; they have to be clipped before that.
    mesh->SetVertices(
        {Vector3(-50, -1, -50), Vector3(-50, -1, 50), Vector3(50, -1, 50), Vector3(50, -1, -50)});
    mesh->SetColors(std::vector<Color32>(4, Color32(0, 200, 0)));
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    Engine::GameObject* floor = Engine::GameObject::Create("Floor");
    floor->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    floor->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(
        Engine::Material::Create(Engine::Shader::kUnlitVertexColor));
    // The second row from the bottom looks down onto the floor just under two units ahead. The
    // second row from the top looks above the horizon, where only a badly clipped triangle could
    // appear.
    EXPECT_EQ(Pixel(kSize / 2, 1), Color32(0, 200, 0));
    EXPECT_EQ(Pixel(kSize / 2, kSize - 2), Color32(0, 0, 255));
}

TEST_F(SoftwareRender, LitSurfacesTakeTheLightTheyFaceAndTheAmbient) {
    Engine::RenderSettings::SetAmbientLight(Engine::Color(0.2f, 0.2f, 0.2f));
    Engine::GameObject* sun = Engine::GameObject::Create("Sun");
    sun->AddComponent<Engine::Light>()->SetIntensity(0.5f);
    // Facing the light, each channel is 200 * (0.2 ambient + 0.5 light) = 140. Turned away, the
    // light adds nothing instead of subtracting, which leaves 200 * 0.2 = 40.
    Square(10.0f, 4.0f, Color32(200, 200, 200), true, Engine::Shader::kLitDirectional);
    // Shining along +Z, the way the camera looks: straight onto the square's face.
    EXPECT_EQ(Pixel(kSize / 2, kSize / 2), Color32(140, 140, 140));
    // Shining back along -Z, onto its back: the ambient alone.
    sun->transform()->SetRotation(Engine::Quaternion::LookRotation(Vector3::back()));
    EXPECT_EQ(Pixel(kSize / 2, kSize / 2), Color32(40, 40, 40));
}

TEST_F(SoftwareRender, ASkyboxClearIsAGradientFromTheHorizonUp) {
    camera->SetClearFlags(Engine::CameraClearFlags::Skybox);
    camera->gameObject()->AddComponent<Engine::Skybox>()->SetMaterial(Engine::Skybox::CreateGradient(
        Engine::Color(0, 0, 1), Engine::Color(1, 1, 1), Engine::Color(0, 1, 0)));
    const Color32 top = Pixel(kSize / 2, kSize - 1);
    const Color32 middle = Pixel(kSize / 2, kSize / 2);
    const Color32 bottom = Pixel(kSize / 2, 0);
    EXPECT_GT(top.b, top.r);
    // Row 32 lies half a pixel above the horizon, so a little of the upper colour may be mixed in;
    // the bound leaves room for that.
    EXPECT_GT(middle.r, 230);
    EXPECT_GT(bottom.g, bottom.r);
}

TEST(CircuitArt, DrawsACircuitFromAboveAndFromBehindTheCar) {
    std::string error;
    CircuitArtOptions options;
    options.Width = 160;
    options.Height = 120;
    Content::DressingReport report;
    const auto picture = RenderCircuitArt("CityNight", options, error, &report);
    ASSERT_TRUE(picture.has_value()) << error;
    // Twice the requested width: the two views stand side by side, each 160 pixels wide.
    EXPECT_EQ(picture->width, 320);
    EXPECT_EQ(picture->height, 120);
    EXPECT_GT(report.Total(), 10000u);
    // Both views show a scene, not a cleared screen.
    for (int left : {0, 160}) {
        // Distinct colours are counted for each half separately, so a blank view cannot hide
        // behind a detailed one.
        std::set<std::tuple<int, int, int>> colours;
        for (int y = 0; y < 120; ++y) {
            for (int x = left; x < left + 160; ++x) {
                const Color32 p = picture->GetPixel(x, y);
                colours.emplace(p.r, p.g, p.b);
            }
        }
        EXPECT_GT(colours.size(), 20u) << left;
    }
    // An unknown circuit gives no picture, and the error names what was asked for.
    EXPECT_FALSE(RenderCircuitArt("Nowhere", options, error).has_value());
    EXPECT_NE(error.find("Nowhere"), std::string::npos);
}

}  // namespace
}  // namespace Game::Tools
