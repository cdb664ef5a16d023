#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"
#include "engine/render/Texture2D.h"
#include "framework/core/Rendering/Components/FloorReflection.h"
#include "tests/engine/render/RenderTestUtil.h"
#include "tests/window/WindowTestSupport.h"

using namespace Engine;
using namespace Engine::WindowTest;
using Testing::MakeCamera;
using Testing::MakeRenderer;
using Testing::QuadMesh;

namespace {

class WorldPixelTest : public WindowFixture {
  protected:
    // A camera at the origin's -Z side looking along +Z, clearing to black.
    Camera* LookingAlongZ(float distance = 4.0f) {
        Camera* c = MakeCamera("Camera", Vector3(0, 0, -distance));
        c->SetBackgroundColor(Color::black());
        return c;
    }
    static Color32 At(const RgbaImage& frame, int x, int y) { return frame.GetPixel(x, y); }
    // The pixel a world point lands on.
    static Color32 At(const RgbaImage& frame, const Camera* camera, const Vector3& world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return frame.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    static Color32 Scale(Color c, float k) { return Color32(Color(c.r * k, c.g * k, c.b * k, 1)); }
    // A square floor in the XZ plane facing up (clockwise seen from above), normals up.
    static std::shared_ptr<Mesh> FloorMesh(float size) {
        const float h = size * 0.5f;
        auto mesh = std::make_shared<Mesh>("Floor");
        mesh->SetVertices({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}});
        mesh->SetNormals(std::vector<Vector3>(4, Vector3(0, 1, 0)));
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        return mesh;
    }
};

TEST_F(WorldPixelTest, ALitVertexColouredCubeUnderTheGradientSky) {
    Camera* camera = LookingAlongZ();
    camera->SetClearFlags(CameraClearFlags::Skybox);
    const Color top(0, 0, 1), horizon(1, 1, 1), bottom(0, 1, 0);
    camera->gameObject()->AddComponent<Skybox>()->SetMaterial(Skybox::CreateGradient(top, horizon, bottom));
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles(Vector3(30, 20, 0));
    auto* light = sun->AddComponent<Light>();
    light->SetIntensity(0.8f);
    RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
    MakeRenderer("Cube", Vector3::zero(), Material::Create(Shader::kLitDirectional),
                 CubeMesh(1.0f, Color32(255, 128, 0, 255)));

    const RgbaImage frame = Frame();
    // The face towards the camera (normal -Z): vertex colour x (ambient + light x n . -direction).
    const float diffuse = std::max(0.0f, Vector3::Dot(Vector3(0, 0, -1), -sun->transform()->forward()));
    const float k = 0.2f + 0.8f * diffuse;
    EXPECT_GT(diffuse, 0.5f);
    EXPECT_COLOR_NEAR(At(frame, kWidth / 2, kHeight / 2), Scale(Color(1, 128 / 255.0f, 0), k), 3);
    // The sky by the height of the view: white at the horizon, halfway to blue at the top edge (30 degrees
    // up, the half field of view), halfway to green at the bottom edge.
    EXPECT_COLOR_NEAR(At(frame, 5, kHeight / 2), Color32(255, 255, 255, 255), 3);
    EXPECT_COLOR_NEAR(At(frame, kWidth / 2, kHeight - 1), Color32(128, 128, 255, 255), 3);
    EXPECT_COLOR_NEAR(At(frame, kWidth / 2, 0), Color32(128, 255, 128, 255), 3);
    const Color32 between = At(frame, kWidth / 2, kHeight * 7 / 8);
    EXPECT_GT(between.r, 128);
    EXPECT_LT(between.r, 250);
    EXPECT_EQ(between.b, 255);
}

TEST_F(WorldPixelTest, WhatBlendsOverTheSkyBlendsWithItAndOpaqueSurfacesHideIt) {
    Camera* camera = LookingAlongZ();
    camera->SetClearFlags(CameraClearFlags::Skybox);
    // White all over, so the sky under a pane is known exactly.
    camera->gameObject()->AddComponent<Skybox>()->SetMaterial(
        Skybox::CreateGradient(Color::white(), Color::white(), Color::white()));
    auto wall = Material::Create(Shader::kUnlitVertexColor);
    wall->SetColor(Color::black());
    auto pane = Material::Create(Shader::kTransparentOpacity);
    pane->SetColor(Color::red());
    pane->SetFloat("_Opacity", 0.5f);
    // An opaque-queue surface that blends all the same.
    auto blendingOpaque = Material::Create(Shader::kUnlitVertexColor);
    blendingOpaque->SetColor(Color(0, 0, 1, 0.5f));
    blendingOpaque->SetBlendMode(BlendMode::AlphaBlend);
    MakeRenderer("Wall", Vector3(-1, 0, 2), wall, QuadMesh(1));
    MakeRenderer("Pane", Vector3(1, 0, 0), pane, QuadMesh(1));
    MakeRenderer("Tinted", Vector3(0, 1, 0), blendingOpaque, QuadMesh(0.5f));

    const RgbaImage frame = Frame();
    EXPECT_COLOR_NEAR(At(frame, camera, Vector3(-1, 0, 2)), Color32(0, 0, 0, 255), 0);
    EXPECT_COLOR_NEAR(At(frame, camera, Vector3(1, 0, 0)), Color32(255, 128, 128, 255), 2);
    EXPECT_COLOR_NEAR(At(frame, camera, Vector3(0, 1, 0)), Color32(128, 128, 255, 255), 2);
    EXPECT_COLOR_NEAR(At(frame, camera, Vector3(0, -1, 0)), Color32(255, 255, 255, 255), 1);
}

TEST_F(WorldPixelTest, TransparentSurfacesBlendBackToFrontOverTheOpaqueOnes) {
    Camera* camera = LookingAlongZ(5);
    auto opaque = Material::Create(Shader::kUnlitVertexColor);
    opaque->SetColor(Color::green());
    auto glass = [](Color c) {
        auto m = Material::Create(Shader::kTransparentOpacity);
        m->SetColor(c);
        m->SetFloat("_Opacity", 0.5f);
        return m;
    };
    // The green wall on the left at depth 2; a blue pane hidden behind it; on the right a red pane in front
    // of a blue one, made in the wrong order for drawing.
    MakeRenderer("Wall", Vector3(-1, 0, 2), opaque, QuadMesh(2));
    MakeRenderer("Hidden", Vector3(-1, 0, 3), glass(Color::blue()), QuadMesh(1));
    MakeRenderer("NearRed", Vector3(1.2f, 0, 0), glass(Color::red()), QuadMesh(1.5f));
    MakeRenderer("FarBlue", Vector3(1.2f, 0, 1), glass(Color::blue()), QuadMesh(1.5f));
    MakeRenderer("OverWall", Vector3(-1, 0, 0), glass(Color::red()), QuadMesh(0.5f));

    const RgbaImage frame = Frame();
    // Behind the wall the blue pane is hidden by depth.
    EXPECT_COLOR_NEAR(At(frame, camera, Vector3(-1, 0.3f, 3)), Color32(0, 255, 0, 255), 2);
    // Half red over the green wall.
    EXPECT_COLOR_NEAR(At(frame, camera, Vector3(-1, 0, 0)), Color32(128, 128, 0, 255), 3);
    // Far blue first, then near red over it: (0.5 red) + 0.5 x (0.5 blue).
    EXPECT_COLOR_NEAR(At(frame, camera, Vector3(1.2f, 0, 0)), Color32(128, 0, 64, 255), 3);
}

TEST_F(WorldPixelTest, TheReflectiveFloorShowsTheMirroredObject) {
    Camera* camera = MakeCamera("Camera", Vector3(0, 2, -6), Quaternion::Euler(Vector3(20, 0, 0)));
    camera->SetBackgroundColor(Color(0.1f, 0.1f, 0.1f));
    // A grey floor at y = 0 facing up, mirroring fully.
    auto floorMaterial = Material::Create(Shader::kFloorReflection);
    floorMaterial->SetColor(Color(0.5f, 0.5f, 0.5f));
    floorMaterial->SetFloat("_ReflectionStrength", 0.8f);
    MeshRenderer* floor = MakeRenderer("Floor", Vector3::zero(), floorMaterial, FloorMesh(40));
    auto* mirror =
        floor->gameObject()->AddComponent<TessaroPlatform::Rendering::Components::FloorReflection>();
    mirror->SetTextureSize(512);
    // A red cube standing above the floor, unlit so its colour is exact.
    auto red = Material::Create(Shader::kUnlitVertexColor);
    red->SetColor(Color::red());
    MakeRenderer("Cube", Vector3(0, 1.0f, 2), red, CubeMesh(1.0f, Color32(255, 255, 255, 255)));

    Frame();  // the reflection texture is made and filled in the first frame's render
    const RgbaImage frame = Frame();
    // Where the cube's mirror image lies in the floor: mostly red.
    const Color32 mirrored = At(frame, camera, Vector3(0, -1.0f, 2));
    EXPECT_GT(mirrored.r, 180);
    EXPECT_LT(mirrored.g, 60);
    // Floor away from it: the lit grey with the dark background mirrored in.
    const Color32 plain = At(frame, camera, Vector3(4, 0, 2));
    EXPECT_LT(plain.r, 90);
    EXPECT_NEAR(plain.r, plain.g, 2);
    // The cube itself above the floor.
    EXPECT_COLOR_NEAR(At(frame, camera, Vector3(0, 1.0f, 1.5f)), Color32(255, 0, 0, 255), 2);
}

TEST_F(WorldPixelTest, AParticleBurstDrawsCameraFacingSquaresOfItsColour) {
    Camera* camera = LookingAlongZ(10);
    GameObject* emitter = GameObject::Create("Sparks");
    emitter->transform()->SetPosition(Vector3(2, 0, 0));
    emitter->transform()->SetRotation(Quaternion::Euler(Vector3(0, 70, 0)));  // squares still face the camera
    auto* ps = emitter->AddComponent<ParticleSystem>();
    ps->SetRandomSeed(7);
    ps->SetShape(ParticleShape::Sphere);
    ps->SetShapeRadius(1.0f);
    ps->SetStartSpeed(ParticleRange(0.0f));
    ps->SetStartSize(ParticleRange(0.3f));
    ps->SetStartLifetime(ParticleRange(10.0f));
    ps->SetStartColor(Color(1, 0.5f, 0));
    ps->SetRateOverTime(0);
    ps->SetBursts({{0.0f, 40}});
    auto additive = Material::Create(Shader::kAdditive);
    ps->SetMaterial(additive);

    const RgbaImage frame = Frame();
    ASSERT_EQ(ps->particleCount(), 40u);
    // Each particle's centre shows its colour (where two overlap, added up to no more than white).
    std::vector<RenderParticle> drawn;
    ps->CollectRenderParticles(drawn);
    int orange = 0;
    for (const RenderParticle& p : drawn) {
        const Color32 c = At(frame, camera, p.position);
        if (c.r == 255 && c.g >= 126 && c.b == 0) ++orange;
    }
    EXPECT_GE(orange, 30);
    // A square of 0.3 at 10 units is 0.3 / (2 tan 30 x 10) of the height: about 14 pixels across.
    const Vector3 s = camera->WorldToScreenPoint(drawn[0].position);
    const auto lit = [&](int dx) {
        const Color32 c = frame.GetPixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y));
        return c.r > 0;
    };
    EXPECT_TRUE(lit(5));
    // Nothing far from the emitter.
    EXPECT_COLOR_NEAR(At(frame, camera, Vector3(-3, 0, 0)), Color32(0, 0, 0, 255), 0);
}

TEST_F(WorldPixelTest, ACameraDrawsIntoItsRenderTextureAndAMaterialShowsIt) {
    // A camera that sees a blue quad renders into a texture; the main camera sees a quad showing it.
    auto target = std::make_shared<RenderTexture>(64, 64, 16);
    Camera* feed = MakeCamera("Feed", Vector3(100, 0, -3));
    feed->SetTargetTexture(target.get());
    feed->SetBackgroundColor(Color(1, 1, 0));
    feed->SetDepth(-1);
    auto blue = Material::Create(Shader::kUnlitVertexColor);
    blue->SetColor(Color::blue());
    MakeRenderer("Subject", Vector3(100, 0, 0), blue, QuadMesh(1));

    Camera* camera = LookingAlongZ(3);
    camera->SetDepth(0);
    auto screen = Material::Create(Shader::kUnlitVertexColor);
    screen->SetMainTexture(target);
    MeshRenderer* monitor = MakeRenderer("Monitor", Vector3::zero(), screen, QuadMesh(2));
    monitor->meshFilter()->sharedMesh()->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});

    const RgbaImage frame = Frame();
    const RgbaImage pixels = window->renderer().ReadTexture(*target);
    ASSERT_EQ(pixels.width, 64);
    EXPECT_COLOR_NEAR(pixels.GetPixel(32, 32), Color32(0, 0, 255, 255), 1);
    EXPECT_COLOR_NEAR(pixels.GetPixel(1, 1), Color32(255, 255, 0, 255), 1);
    // The monitor shows the feed: blue in the middle, yellow around it.
    EXPECT_COLOR_NEAR(At(frame, camera, Vector3(0, 0, 0)), Color32(0, 0, 255, 255), 2);
    EXPECT_COLOR_NEAR(At(frame, camera, Vector3(0.9f, 0.9f, 0)), Color32(255, 255, 0, 255), 2);
}

TEST_F(WorldPixelTest, MeshesUploadOnceAndAgainOnlyAfterAChange) {
    LookingAlongZ();
    std::shared_ptr<Mesh> mesh = CubeMesh(1.0f, Color32(255, 255, 255, 255));
    MakeRenderer("Cube", Vector3::zero(), Material::Create(Shader::kUnlitVertexColor), mesh);
    Frame();
    const std::uint64_t first = window->renderer().meshes().uploads();
    Frame();
    Frame();
    EXPECT_EQ(window->renderer().meshes().uploads(), first);
    mesh->SetColors(std::vector<Color32>(mesh->vertexCount(), Color32(255, 0, 0, 255)));
    const RgbaImage frame = Frame();
    EXPECT_EQ(window->renderer().meshes().uploads(), first + 1);
    EXPECT_COLOR_NEAR(At(frame, kWidth / 2, kHeight / 2), Color32(255, 0, 0, 255), 1);
}

TEST_F(WorldPixelTest, ViewportsDepthOrderAndClearFlags) {
    // The full-screen camera clears red; a second one, later by depth, draws into the left half with no
    // clear of its colour, and a third clears the bottom-right quarter blue.
    Camera* back = LookingAlongZ();
    back->SetBackgroundColor(Color::red());
    back->SetDepth(0);
    back->SetCullingMask(~(1u << 8));
    Camera* overlay = MakeCamera("Overlay", Vector3(0, 0, -4));
    overlay->SetRect(Rect(0, 0, 0.5f, 1));
    overlay->SetClearFlags(CameraClearFlags::Depth);
    overlay->SetDepth(1);
    overlay->SetCullingMask(1u << 8);
    auto white = Material::Create(Shader::kUnlitVertexColor);
    MakeRenderer("OnlyInOverlay", Vector3::zero(), white, QuadMesh(1), 8);
    Camera* corner = MakeCamera("Corner", Vector3(0, 0, -4));
    corner->SetRect(Rect(0.5f, 0, 0.5f, 0.5f));
    corner->SetBackgroundColor(Color::blue());
    corner->SetDepth(2);
    corner->SetCullingMask(0);

    const RgbaImage frame = Frame();
    EXPECT_COLOR_NEAR(At(frame, kWidth / 4, kHeight / 2), Color32(255, 255, 255, 255), 0);  // the quad
    EXPECT_COLOR_NEAR(At(frame, 5, 5), Color32(255, 0, 0, 255), 0);                         // kept red
    EXPECT_COLOR_NEAR(At(frame, kWidth - 5, 5), Color32(0, 0, 255, 255), 0);
    EXPECT_COLOR_NEAR(At(frame, kWidth - 5, kHeight - 5), Color32(255, 0, 0, 255), 0);
    EXPECT_COLOR_NEAR(At(frame, kWidth / 2 + 20, kHeight / 2 + 20), Color32(255, 0, 0, 255), 0);
}

TEST_F(WorldPixelTest, BackFacesAreCulledAndAMirroredRenderInvertsTheCulling) {
    Camera* camera = LookingAlongZ();
    auto white = Material::Create(Shader::kUnlitVertexColor);
    MeshRenderer* turned = MakeRenderer("Turned", Vector3::zero(), white, QuadMesh(1));
    turned->transform()->SetRotation(Quaternion::Euler(Vector3(0, 180, 0)));  // its back to the camera
    EXPECT_COLOR_NEAR(At(Frame(), kWidth / 2, kHeight / 2), Color32(0, 0, 0, 255), 0);
    RenderSettings::SetInvertCulling(true);
    EXPECT_COLOR_NEAR(At(Frame(), kWidth / 2, kHeight / 2), Color32(255, 255, 255, 255), 0);
    (void)camera;
}

}  // namespace
