/*
 * Checks which objects a camera draws, in what order and with what settings, by reading back the
 * draw lists that a headless renderer records. A test builds cameras and renderers in a World,
 * renders them through World::Tick or Camera::Render, and compares the recorded lists with the
 * scene. Tick covers the enabled cameras of a frame, while Camera::Render draws one camera on
 * demand, even from inside another camera's render. Application state outlives a single test, so
 * the fixture resets it on both sides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderObjectCallback.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace Engine;
using Testing::Headless;
using Testing::MakeCamera;
using Testing::MakeRenderer;

namespace {

// Runs a function each time a camera is about to draw its object.
class CallbackProbe : public RenderObjectCallback {
  public:
    std::function<void()> onRender;
    std::vector<const Camera*> seenBy;
    void OnWillRenderObject() override {
        // Recorded before onRender runs, so a render nested inside the callback adds its camera
        // after the outer one.
        seenBy.push_back(Camera::current());
        if (onRender) onRender();
    }
};

class DrawListTest : public ::testing::Test {
  protected:
    DrawListTest() : world(std::make_unique<ManualRealClock>()) {
        Application::ResetForTests();
        opaque = Material::Create(Shader::kUnlitVertexColor);
        transparent = Material::Create(Shader::kTransparentOpacity);
    }
    ~DrawListTest() override { Application::ResetForTests(); }

    static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
        std::vector<std::string> names;
        for (const DrawItem& item : items) {
            // An item refers to its object through the pointer that matches its kind. The names
            // are read from the live objects, so call this before anything in the list is
            // destroyed.
            names.push_back(item.kind == DrawKind::Mesh ? item.renderer->gameObject()->name()
                                                        : item.particleSystem->gameObject()->name());
        }
        return names;
    }
    static const CameraDrawList& ListOf(const Camera* camera) {
        const CameraDrawList* list = Headless().LastListOf(camera);
        EXPECT_NE(list, nullptr);
        // ASSERT macros cannot be used in a function that returns a value, so a missing list is
        // recorded as a failure and an empty one is returned. It is static because the reference
        // outlives the call.
        static const CameraDrawList kEmpty;
        return list ? *list : kEmpty;
    }

    World world;
    std::shared_ptr<Material> opaque;
    std::shared_ptr<Material> transparent;
};

// The cameras are created out of depth order, so creation order alone could not give the expected
// -1, 0, 0, 2.
TEST_F(DrawListTest, EveryEnabledCameraRendersEachFrameInDepthOrder) {
    Camera* late = MakeCamera("Late");
    late->SetDepth(2);
    Camera* first = MakeCamera("First");
    first->SetDepth(-1);
    Camera* middle = MakeCamera("Middle");  // depth 0
    Camera* tie = MakeCamera("Tie");        // depth 0, later in the hierarchy
    MakeCamera("Disabled")->SetEnabled(false);
    MakeCamera("Inactive")->gameObject()->SetActive(false);

    world.Tick(0.02f);
    const auto& lists = Headless().lists();
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[0].camera, first);
    EXPECT_EQ(lists[1].camera, middle);
    EXPECT_EQ(lists[2].camera, tie);
    EXPECT_EQ(lists[3].camera, late);
    EXPECT_EQ(Headless().framesRendered(), 1u);
    world.Tick(0.02f);
    EXPECT_EQ(Headless().lists().size(), 4u);  // the lists of the last frame only
    EXPECT_EQ(Headless().framesRendered(), 2u);
}

TEST_F(DrawListTest, CullingMaskActivityAndTheViewFrustumDecideWhatIsDrawn) {
    Camera* cam = MakeCamera("Cam");
    cam->SetCullingMask(LayerMask::kEverything & ~LayerMask::Of(4));
    MakeRenderer("Seen", Vector3(0, 0, 10), opaque);
    MakeRenderer("OnLayer3", Vector3(0, 0, 12), opaque, Testing::QuadMesh(), 3);
    MakeRenderer("OnLayer4", Vector3(0, 0, 12), opaque, Testing::QuadMesh(), 4);
    MakeRenderer("Inactive", Vector3(0, 0, 10), opaque)->gameObject()->SetActive(false);
    MakeRenderer("Disabled", Vector3(0, 0, 10), opaque)->SetEnabled(false);
    MakeRenderer("NoMaterial", Vector3(0, 0, 10), nullptr);
    MakeRenderer("Behind", Vector3(0, 0, -10), opaque);
    MakeRenderer("BeyondFar", Vector3(0, 0, 1200), opaque);
    MakeRenderer("FarLeft", Vector3(-100, 0, 10), opaque);
    MakeRenderer("Above", Vector3(0, 30, 10), opaque);
    // Its centre is outside the view, but its bounds reach in.
    MakeRenderer("Straddling", Vector3(-9, 0, 10), opaque, Testing::QuadMesh(4));
    // A big object stretched by its parent's scale reaches into view from far away.
    MeshRenderer* stretched = MakeRenderer("Stretched", Vector3(40, 0, 10), opaque);
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalScale(Vector3(100, 1, 1));
    stretched->transform()->SetParent(parent->transform(), false);
    // The local position is relative to the scaled parent, so it is set after parenting: 0.3 * 100
    // puts the centre at x = 30. The quad's half width of 0.5 becomes 50, so it spans x from -20
    // to 80 and crosses the view.
    stretched->transform()->SetLocalPosition(Vector3(0.3f, 0, 10));

    cam->Render();
    // Three objects tie at depth 10 and come out in creation order; OnLayer3 was created second
    // but lies at 12, so it comes last.
    EXPECT_EQ(Names(ListOf(cam).opaque),
              (std::vector<std::string>{"Seen", "Straddling", "Stretched", "OnLayer3"}));
    EXPECT_EQ(ListOf(cam).cullingMask, cam->cullingMask());
}

TEST_F(DrawListTest, OpaqueRunsFrontToBackAndTransparentBackToFrontWithinTheirQueues) {
    Camera* cam = MakeCamera("Cam");
    MakeRenderer("O10", Vector3(0, 0, 10), opaque);
    MakeRenderer("O5", Vector3(1, 0, 5), opaque);
    MakeRenderer("O20", Vector3(-1, 0, 20), opaque);
    MakeRenderer("T10", Vector3(0, 1, 10), transparent);
    MakeRenderer("T5", Vector3(0, -1, 5), transparent);
    MakeRenderer("T20", Vector3(2, 0, 20), transparent);
    auto early = Material::CopyOf(*opaque);
    early->SetRenderQueue(1500);
    MakeRenderer("EarlyQueue", Vector3(0, 0, 30), early);
    // Two sub-meshes: the first drawn opaque, the second blended.
    auto mesh = Testing::QuadMesh();
    mesh->SetTriangles({0, 2, 1}, 1);
    MeshRenderer* both = MakeRenderer("Both", Vector3(0, 0, 15), opaque, mesh);
    both->SetSharedMaterials({opaque, transparent});

    cam->Render();
    const CameraDrawList& list = ListOf(cam);
    // The queue outranks depth: EarlyQueue is the farthest at 30, yet its queue of 1500 puts it
    // first. The rest run 5, 10, 15, 20, with Both contributing its first sub-mesh at 15.
    EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"EarlyQueue", "O5", "O10", "Both", "O20"}));
    EXPECT_EQ(Names(list.transparent), (std::vector<std::string>{"T20", "Both", "T10", "T5"}));
    // Depth is measured along the view direction, not as a distance: O5 sits at (1, 0, 5), about
    // 5.1 from the camera.
    EXPECT_NEAR(list.opaque[1].depth, 5.0f, 1e-5f);
    EXPECT_EQ(list.transparent[1].subMesh, 1);
    EXPECT_EQ(list.transparent[1].mesh, mesh.get());
}

TEST_F(DrawListTest, APreRenderCallbackMayRenderAnotherCameraWhoseListComesFirst) {
    Camera* cam = MakeCamera("Main");
    RenderTexture mirrorTarget(4, 4, 16);
    // Placed at z = 30 and turned to look back along -Z, so it meets the same three objects in
    // reverse: After at depth 10, Surface at 20, Before at 25.
    Camera* mirror = MakeCamera("Mirror", Vector3(0, 0, 30), Quaternion::Euler(0, 180, 0));
    // Tick skips a disabled camera, so its single list must come from the explicit Render() in the
    // callback.
    mirror->SetEnabled(false);
    mirror->SetTargetTexture(&mirrorTarget);
    mirror->SetBackgroundColor(Color::green());
    MakeRenderer("Before", Vector3(0, 0, 5), opaque);
    MeshRenderer* surface = MakeRenderer("Surface", Vector3(0, 0, 10), opaque);
    MakeRenderer("After", Vector3(0, 0, 20), opaque);
    auto* probe = surface->gameObject()->AddComponent<CallbackProbe>();
    std::vector<const Camera*> currentInside;
    probe->onRender = [&] {
        if (Camera::current() != cam) return;  // the mirror sees the surface too; it does not recurse
        // These settings are global, so they are set just around the inner render and put back
        // before the outer one goes on. The mirror's list must carry true and 0, the outer one
        // false and 4.
        RenderSettings::SetInvertCulling(true);
        RenderSettings::SetPixelLightCount(0);
        mirror->Render();
        currentInside.push_back(Camera::current());
        RenderSettings::SetInvertCulling(false);
        RenderSettings::SetPixelLightCount(4);
    };

    world.Tick(0.02f);
    const auto& lists = Headless().lists();
    // The inner render finishes while the outer one is still going through its objects, so its
    // list is recorded first and with nesting 1.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].camera, mirror);
    EXPECT_EQ(lists[0].nesting, 1);
    EXPECT_TRUE(lists[0].invertCulling);
    EXPECT_EQ(lists[0].pixelLightCount, 0);
    EXPECT_EQ(lists[0].target, &mirrorTarget);
    EXPECT_EQ(lists[1].camera, cam);
    EXPECT_EQ(lists[1].nesting, 0);
    EXPECT_FALSE(lists[1].invertCulling);
    EXPECT_EQ(lists[1].pixelLightCount, 4);
    // The outer list was not disturbed by the render inside it.
    EXPECT_EQ(Names(lists[1].opaque), (std::vector<std::string>{"Before", "Surface", "After"}));
    EXPECT_EQ(Names(lists[0].opaque), (std::vector<std::string>{"After", "Surface", "Before"}));
    // The callback ran for both cameras, each the current one at the time; the outer camera was current
    // again once the inner render returned.
    EXPECT_EQ(probe->seenBy, (std::vector<const Camera*>{cam, mirror}));
    EXPECT_EQ(currentInside, (std::vector<const Camera*>{cam}));
    EXPECT_EQ(Camera::current(), nullptr);
    EXPECT_EQ(mirrorTarget.colorBuffer().GetPixel(1, 1), Color32(0, 255, 0, 255));
}

TEST_F(DrawListTest, CallbacksMayDestroyWhatTheRenderHolds) {
    Camera* cam = MakeCamera("Cam");
    MeshRenderer* first = MakeRenderer("First", Vector3(0, 0, 5), opaque);
    MeshRenderer* second = MakeRenderer("Second", Vector3(0, 0, 6), opaque);
    MakeRenderer("Third", Vector3(0, 0, 7), opaque);
    auto* destroyer = first->gameObject()->AddComponent<CallbackProbe>();
    auto* victim = second->gameObject()->AddComponent<CallbackProbe>();
    // Good for one run: second dangles afterwards, which is why onRender is replaced before the
    // next render.
    destroyer->onRender = [&] { DestroyImmediate(second->gameObject()); };
    // Outside a frame, so the memory goes at once.
    cam->Render();
    EXPECT_EQ(Names(ListOf(cam).opaque), (std::vector<std::string>{"First", "Third"}));
    (void)victim;

    // A callback that destroys the rendering camera ends its render: nothing is submitted.
    Headless().Clear();
    destroyer->onRender = [&] { DestroyImmediate(cam->gameObject()); };
    cam->Render();
    EXPECT_TRUE(Headless().lists().empty());
}

TEST_F(DrawListTest, RendersNestedTooDeeplyAreRefused) {
    LogCapture log;
    Camera* cam = MakeCamera("Cam");
    MeshRenderer* surface = MakeRenderer("Surface", Vector3(0, 0, 5), opaque);
    auto* probe = surface->gameObject()->AddComponent<CallbackProbe>();
    probe->onRender = [&] { cam->Render(); };  // renders itself again and again
    cam->Render();
    // Renders 1 to kMaxNesting each submit a list. The next one down is refused, and with a single
    // probe in the scene that happens once, hence one warning.
    EXPECT_EQ(Headless().lists().size(), static_cast<std::size_t>(RenderSystem::kMaxNesting));
    EXPECT_EQ(log.CountContaining(LogType::Warning, "nested too deeply"), 1u);
}

TEST_F(DrawListTest, ListsCarryTheLightTheSkyAndTheParticles) {
    Camera* cam = MakeCamera("Cam");
    cam->SetClearFlags(CameraClearFlags::Skybox);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(90, 0, 0));  // shining straight down
    Light* light = sun->AddComponent<Light>();
    light->SetIntensity(0.5f);
    RenderSettings::SetAmbientLight(Color(0.1f, 0.2f, 0.3f, 1));
    auto sceneSky = Skybox::CreateGradient(Color::blue(), Color::white());
    RenderSettings::SetSkybox(sceneSky);

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform()->SetPosition(Vector3(0, 0, 10));
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->SetMaterial(Material::Create(Shader::kAdditive));
    // A point emitter with zero speed leaves the particles at the object's position, and one burst
    // of 3 with no steady rate makes the count exact.
    ps->SetShape(ParticleShape::Point);
    ps->SetStartSpeed(0);
    ps->SetBursts({{0.0f, 3}});
    ps->SetRateOverTime(0);
    MakeRenderer("Glass", Vector3(0, 0, 5), transparent);

    world.Tick(0.02f);
    const CameraDrawList& list = ListOf(cam);
    EXPECT_TRUE(list.lighting.hasDirectional);
    EXPECT_VEC3_NEAR(list.lighting.direction, Vector3(0, -1, 0), 1e-6f);
    EXPECT_EQ(list.lighting.intensity, 0.5f);
    EXPECT_EQ(list.lighting.ambient, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(list.skybox, sceneSky.get());
    // Particle systems and meshes share one back-to-front order: Sparks at 10 precedes Glass at 5.
    EXPECT_EQ(Names(list.transparent), (std::vector<std::string>{"Sparks", "Glass"}));
    const DrawItem& item = list.transparent[0];
    EXPECT_EQ(item.kind, DrawKind::Particles);
    EXPECT_EQ(item.particleCount, 3u);
    // An item holds a range into the particle array of its list: particleCount entries starting at
    // firstParticle.
    EXPECT_VEC3_NEAR(list.particles[item.firstParticle].position, Vector3(0, 0, 10), 1e-6f);

    // The camera's own sky wins; a disabled light leaves the shaders with the ambient colour only.
    auto ownSky = Skybox::CreateGradient(Color::red(), Color::black());
    cam->gameObject()->AddComponent<Skybox>()->SetMaterial(ownSky);
    light->SetEnabled(false);
    world.Tick(0.02f);
    // The list is fetched anew, because the second Tick replaced the lists that the earlier
    // reference points into.
    EXPECT_EQ(ListOf(cam).skybox, ownSky.get());
    EXPECT_FALSE(ListOf(cam).lighting.hasDirectional);
}

}  // namespace
