/*
 * Steps a world by fixed frame times to check a camera-facing flare: its mesh, its orientation,
 * and an alpha that rises while the flare is seen and falls while it is hidden. The fixture builds
 * a camera and two shared materials, and each test makes its own flare. Visibility depends on the
 * view, on colliders in between and on which camera counts as the main one. One alpha drives both
 * materials, each capped by its own ceiling, so most checks are sums of fixed steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "engine/render/MeshFilter.h"
#include "framework/core/Rendering/Components/Flare.h"
#include "tests/engine/math/MathTestUtil.h"

using namespace Engine;
using TessaroPlatform::Rendering::Components::Flare;

namespace {

// Fades of 0.25 a frame: exact in binary, so the steps land on 0 and on the ceilings.
constexpr float kDim = 0.125f;
// A quarter of kDim, which makes the step 0.03125 / 0.125 = 0.25.
constexpr float kFrame = 0.03125f;

class FlareTest : public ::testing::Test {
  protected:
    FlareTest() : world(std::make_unique<ManualRealClock>()) {
        Application::ResetForTests();
        GameObject* camObject = GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        camera = camObject->AddComponent<Camera>();
        streak = Material::Create(Shader::kAdditive);
        streak->SetColor(Color(1, 0.5f, 0.25f, 1));
        core = Material::Create(Shader::kAdditive);
    }
    // The main camera override is static and outlives the world, so it is cleared here to keep one
    // test's camera out of the next.
    ~FlareTest() override {
        Flare::SetMainCamera(nullptr);
        Application::ResetForTests();
    }

    // The batch ends on return, so the creation step has run by the time the caller gets the
    // flare; tests read its mesh without ticking a frame first.
    Flare* MakeFlare(const Vector3& position, int divisions = 2) {
        CreationBatch batch;  // the settings are in place before its creation step
        GameObject* go = GameObject::Create("Flare");
        go->transform()->SetPosition(position);
        Flare* flare = go->AddComponent<Flare>();
        flare->SetNumDivisions(divisions);
        flare->SetDimDuration(kDim);
        flare->SetFlareMaterial(streak);
        flare->SetFlareCoreMaterial(core);
        return flare;
    }
    static MeshRenderer* RendererOf(Flare* flare) { return flare->GetComponent<MeshRenderer>(); }
    // Compares with a tolerance because values such as 0.8 and 0.55 have no exact binary form,
    // even though the step does. The size check stops first, so the loop never reads past the
    // shorter list.
    static void ExpectAlphas(const std::vector<float>& got, const std::vector<float>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-6f) << "frame " << i;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Tick(kFrame);
    }

    World world;
    Camera* camera = nullptr;
    std::shared_ptr<Material> streak;
    std::shared_ptr<Material> core;
};

TEST_F(FlareTest, MeshHasAStreakQuadPerDivisionAndACoreQuad) {
    Flare* flare = MakeFlare(Vector3(0, 0, 10));
    const Mesh& mesh = *flare->FlareMesh();
    ASSERT_EQ(mesh.vertexCount(), 12u);
    // Each quad uses the pattern 0,2,1 and 0,3,2 plus 4 per quad before it. The two streaks fill
    // submesh 0, and the core, starting at vertex 8, is submesh 1, so each part can have its own
    // material.
    EXPECT_EQ(mesh.GetIndices(0), (std::vector<int>{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}));
    EXPECT_EQ(mesh.GetIndices(1), (std::vector<int>{8, 10, 9, 8, 11, 10}));
    EXPECT_TRUE(mesh.normals().empty());
    // Streak 0 turned by 45 degrees: (r, t/2) goes to ((r - t/2) / sqrt2, (r + t/2) / sqrt2).
    const float s = 1.0f / std::sqrt(2.0f);
    // With length 1 and half thickness 0.01 the corner lands at about (0.700, 0.714).
    EXPECT_VEC3_NEAR(mesh.vertices()[0], Vector3((1 - 0.01f) * s, (1 + 0.01f) * s, 0), 1e-6f);
    // Streak 1 is turned half a turn more: the same rectangle, each corner opposite.
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_VEC3_NEAR(mesh.vertices()[4 + k], -mesh.vertices()[k], 1e-6f);
    // The core at 45 + 360 degrees: its first corner (1, 1) lies on the Y axis.
    EXPECT_VEC3_NEAR(mesh.vertices()[8], Vector3(0, std::sqrt(2.0f), 0), 1e-6f);
    EXPECT_EQ(mesh.uv()[9], Vector2(1, 0));
    EXPECT_EQ(mesh.uv()[10], Vector2(0, 0));
    EXPECT_NEAR(mesh.bounds().extents.y, std::sqrt(2.0f), 1e-6f);

    // The renderer: no shadows, and this flare's own copies of the two materials.
    MeshRenderer* renderer = RendererOf(flare);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(flare->GetComponent<MeshFilter>()->sharedMesh(), flare->FlareMesh());
    EXPECT_EQ(renderer->shadowCastingMode(), ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows());
    ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
    // The flare writes its alpha into the material colour, so sharing the original would fade
    // every flare that uses it.
    EXPECT_NE(renderer->sharedMaterials()[0], streak);
    EXPECT_EQ(renderer->sharedMaterials()[0]->color(), streak->color());
    EXPECT_EQ(renderer->sharedMaterials()[1], flare->Materials()[1]);
    EXPECT_EQ(flare->Alpha(), 1.0f);

    Flare* bare = MakeFlare(Vector3(0, 0, 10), 0);
    const Mesh& coreOnly = *bare->FlareMesh();
    EXPECT_EQ(coreOnly.vertexCount(), 4u);
    // Without streaks submesh 0 stays in place but empty, so the core remains submesh 1 and keeps
    // its material.
    EXPECT_TRUE(coreOnly.GetIndices(0).empty());
    EXPECT_EQ(coreOnly.GetIndices(1), (std::vector<int>{0, 2, 1, 0, 3, 2}));
    EXPECT_VEC3_NEAR(coreOnly.vertices()[0], Vector3(0, std::sqrt(2.0f), 0), 1e-6f);  // at the offset alone
}

TEST_F(FlareTest, TurnsToFaceTheCameraWithItsFrontFaces) {
    camera->transform()->SetPositionAndRotation(Vector3(3, 4, -5), Quaternion::Euler(20, -10, 0));
    Flare* flare = MakeFlare(Vector3(0, 1, 12));
    Frames(1);
    const Vector3 toCamera = (camera->transform()->position() - flare->transform()->position()).normalized();
    EXPECT_VEC3_NEAR(flare->transform()->forward(), toCamera, 1e-5f);
    // Every triangle runs clockwise on the screen.
    const Mesh& mesh = *flare->FlareMesh();
    int triangles = 0;
    mesh.ForEachTriangle([&](int a, int b, int c) {
        auto screen = [&](int i) {
            return camera->WorldToScreenPoint(
                flare->transform()->TransformPoint(mesh.vertices()[static_cast<std::size_t>(i)]));
        };
        const Vector3 p = screen(a), q = screen(b), r = screen(c);
        // This cross product is negative for a clockwise turn with y pointing up: (0,0), (0,1),
        // (1,0) gives 0 * 0 - 1 * 1 = -1.
        EXPECT_LT((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x), 0.0f);
        ++triangles;
    });
    // Three quads of two triangles each; the count also proves that the callback ran at all.
    EXPECT_EQ(triangles, 6);
}

TEST_F(FlareTest, FadesOutOffScreenAndBackInUpToTheCeilingInUnscaledTime) {
    Flare* flare = MakeFlare(Vector3(0, 0, 10));
    Time::SetTimeScale(0);  // the fades run on unscaled time
    Frames(1);
    EXPECT_FLOAT_EQ(flare->Alpha(), 0.8f);  // from 1, lowered to the higher ceiling
    // Each material shows the smaller of the shared alpha and its own ceiling: min(0.8, 0.3) for
    // the streaks and min(0.8, 0.8) for the core.
    EXPECT_FLOAT_EQ(flare->Materials()[0]->color().a, 0.3f);
    EXPECT_FLOAT_EQ(flare->Materials()[1]->color().a, 0.8f);
    EXPECT_EQ(flare->Materials()[0]->color().g, 0.5f);  // the colour itself is kept

    flare->transform()->SetPosition(Vector3(0, 0, -10));  // behind the camera
    std::vector<float> alphas;
    std::vector<bool> drawn;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        alphas.push_back(flare->Alpha());
        drawn.push_back(RendererOf(flare)->enabled());
    }
    // Each frame takes 0.25 from 0.8; the last step would reach -0.2 and stops at 0. The renderer
    // is switched off only there, so the fade itself stays visible.
    ExpectAlphas(alphas, {0.55f, 0.3f, 0.05f, 0.0f});
    EXPECT_EQ(drawn, (std::vector<bool>{true, true, true, false}));

    flare->transform()->SetPosition(Vector3(0, 0, 10));
    alphas.clear();
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        alphas.push_back(flare->Alpha());
    }
    // The last step would give 1 and is held at 0.8.
    ExpectAlphas(alphas, {0.25f, 0.5f, 0.75f, 0.8f});
    EXPECT_TRUE(RendererOf(flare)->enabled());

    // At alpha 0.5 the streaks show their ceiling 0.3 and the core 0.5.
    flare->transform()->SetPosition(Vector3(0, 0, -10));
    Frames(1);
    ASSERT_FLOAT_EQ(flare->Alpha(), 0.55f);
    flare->SetDimDuration(0.5f);
    // With the longer duration the loss is 0.025 / 0.5 = 0.05, from 0.55 to 0.5.
    world.Tick(0.025f);  // loses 0.05
    EXPECT_FLOAT_EQ(flare->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(flare->Materials()[0]->color().a, 0.3f);
    EXPECT_FLOAT_EQ(flare->Materials()[1]->color().a, 0.5f);

    // Beside and above the view count as off screen too.
    flare->SetDimDuration(kDim);
    for (const Vector3& away : {Vector3(40, 0, 10), Vector3(0, -30, 10)}) {
        flare->transform()->SetPosition(Vector3(0, 0, 10));
        // Four frames bring the alpha back to 0.8 from any start, even 0, so each position begins
        // its fade from the same value.
        Frames(4);
        flare->transform()->SetPosition(away);
        Frames(1);
        EXPECT_FLOAT_EQ(flare->Alpha(), 0.55f) << away.x << " " << away.y;
    }
}

TEST_F(FlareTest, CollidersOfTheOccludingLayersBetweenCameraAndFlareHideIt) {
    Flare* flare = MakeFlare(Vector3(0, 0, 10));
    // Every layer but 9 occludes, which lets a box on layer 9 stand in the way without effect.
    flare->SetOccludeLayerMask(LayerMask::kEverything & ~LayerMask::Of(9));
    Frames(1);
    auto box = [](const Vector3& at, int layer) {
        GameObject* go = GameObject::Create("Occluder");
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        return go->AddComponent<BoxCollider>()->gameObject();
    };
    // Lies on the same line of sight, but 5 units behind the flare, so only a test limited to the
    // flare's distance ignores it.
    GameObject* beyond = box(Vector3(0, 0, 15), 0);
    GameObject* otherLayer = box(Vector3(0, 0, 5), 9);
    Frames(1);
    EXPECT_FLOAT_EQ(flare->Alpha(), 0.8f);  // neither hides it
    DestroyImmediate(beyond);
    DestroyImmediate(otherLayer);

    GameObject* between = box(Vector3(0, 0, 5), 0);
    Frames(1);
    EXPECT_FLOAT_EQ(flare->Alpha(), 0.55f);
    // An inactive occluder no longer blocks: 0.55 + 0.25 is back at 0.8 in one frame.
    between->SetActive(false);
    Frames(1);
    EXPECT_FLOAT_EQ(flare->Alpha(), 0.8f);
}

TEST_F(FlareTest, TheStaticMainCameraOverridesTheEnginesMainCamera) {
    Flare* flare = MakeFlare(Vector3(0, 0, 10));
    Frames(1);
    // A second camera that looks away from the flare.
    GameObject* other = GameObject::Create("Race Camera");
    // Placed beyond the flare and looking further along +Z, so the flare is behind it. The two
    // cameras thus differ in both results: the race camera gives a fade and forward +Z, the main
    // camera a visible flare and forward -Z.
    other->transform()->SetPositionAndRotation(Vector3(0, 0, 20), Quaternion::Euler(0, 0, 0));
    Camera* raceCamera = other->AddComponent<Camera>();
    Flare::SetMainCamera(raceCamera);
    Frames(1);
    EXPECT_FLOAT_EQ(flare->Alpha(), 0.55f);
    EXPECT_VEC3_NEAR(flare->transform()->forward(), Vector3(0, 0, 1), 1e-6f);  // it faces the race camera

    // A destroyed camera counts as unset: the engine's main camera again.
    DestroyImmediate(other);
    EXPECT_EQ(Flare::MainCamera(), nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(flare->Alpha(), 0.8f);
    EXPECT_VEC3_NEAR(flare->transform()->forward(), Vector3(0, 0, -1), 1e-6f);
}

TEST_F(FlareTest, WithoutADimDurationItSwitchesAtOnceAndNeverGoesNaN) {
    Flare* flare = MakeFlare(Vector3(0, 0, 10));
    flare->SetDimDuration(0);
    // Duration and frame time are both 0, where a plain division would be 0 / 0 and the NaN would
    // stay in the alpha for good.
    world.Tick(0);  // a frame of no time
    EXPECT_FLOAT_EQ(flare->Alpha(), 0.8f);
    flare->transform()->SetPosition(Vector3(0, 0, -10));
    world.Tick(0);
    EXPECT_EQ(flare->Alpha(), 0.0f);
    EXPECT_FALSE(RendererOf(flare)->enabled());
    flare->transform()->SetPosition(Vector3(0, 0, 10));
    world.Tick(kFrame);
    EXPECT_FLOAT_EQ(flare->Alpha(), 0.8f);

    // Without any camera it counts as visible.
    DestroyImmediate(camera->gameObject());
    // The fade is restored so that the check means something: if no camera counted as hidden, this
    // frame would lower the alpha to 0.55.
    flare->SetDimDuration(kDim);
    Frames(1);
    EXPECT_FLOAT_EQ(flare->Alpha(), 0.8f);
}

}  // namespace
