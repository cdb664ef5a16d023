/*
 * Exercises the small framework helpers against a live World: box containment, noise and
 * smoothing, hierarchy searches, camera letterboxing, and screenshots. Tests set up objects,
 * screen values or key events first, and those that depend on frame time, input or scene loading
 * then call world.Tick to make them take effect. Expected numbers are mostly worked out in place
 * from the inputs. Screen settings and the working directory outlive a single object, so the
 * fixture and WorkingDir put shared state back after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/Utils/Math.h"
#include "framework/core/Utils/Scene.h"
#include "framework/core/Utils/TakeScreenShot.h"
#include "framework/core/iPhoneXUIFit.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/engine/render/PngTestUtil.h"

using namespace Engine;
using TessaroPlatform::Utils::Math;
using SceneUtils = TessaroPlatform::Utils::Scene;

namespace {

// The World member is built before the constructor body and destroyed after the destructor body,
// so both resets run while it exists. Resetting on both sides keeps application state from leaking
// in from an earlier test or out to a later one.
class UtilsTest : public ::testing::Test {
  protected:
    UtilsTest() : world(std::make_unique<ManualRealClock>()) { Application::ResetForTests(); }
    ~UtilsTest() override { Application::ResetForTests(); }
    World world;
};

// ---------------------------------------------------------------------------------------------------------------
// Math

TEST_F(UtilsTest, PointInsideBoxTestsThePointInTheBoxObjectsLocalSpace) {
    GameObject* go = GameObject::Create("Zone");
    BoxCollider* box = go->AddComponent<BoxCollider>();
    box->SetCenter(Vector3(0, 0, 2));
    // With its centre at z = 2 the box covers z from 1 to 3, and x and y from -1 to 1.
    box->SetSize(Vector3(2, 2, 2));
    struct Case {
        Vector3 point;
        bool inside;
    };
    // The corner (1, 1, 3) and the face point (0, 0, 1) count as inside, so the bounds are
    // inclusive, while x = 1.001 is just out.
    for (const Case& c : {Case{{0, 0, 2.9f}, true}, Case{{0, 0, 0.5f}, false}, Case{{1, 1, 3}, true},
                          Case{{0, 0, 1}, true}, Case{{1.001f, 0, 2}, false}}) {
        EXPECT_EQ(Math::PointInsideBox(c.point, *box), c.inside)
            << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }

    // Moved, turned a quarter about Y (local Z becomes world X) and stretched 10 times along local Z: the
    // unit box spans 10 world units along world X and stays 1 unit wide along world Z.
    GameObject* turned = GameObject::Create("Turned");
    turned->transform()->SetPosition(Vector3(100, 0, 0));
    turned->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    turned->transform()->SetLocalScale(Vector3(1, 1, 10));  // local Z is world X after the turn
    BoxCollider* unit = turned->AddComponent<BoxCollider>();
    // 4.9 from the centre, divided by the scale of 10, is 0.49 in local space, within the half
    // size of 0.5. The last check below, at 5.1, gives 0.51 and falls outside.
    EXPECT_TRUE(Math::PointInsideBox(Vector3(104.9f, 0, 0), *unit));
    EXPECT_TRUE(Math::PointInsideBox(Vector3(95.1f, 0.4f, 0.4f), *unit));
    EXPECT_FALSE(Math::PointInsideBox(Vector3(100, 0, 0.6f), *unit));  // world Z is the unscaled local X
    EXPECT_FALSE(Math::PointInsideBox(Vector3(105.1f, 0, 0), *unit));

    // A box under a parent with its own scale: the full chain counts.
    GameObject* parent = GameObject::Create("Parent");
    // The child's own scale stays 1, so its unit box reaches 5 world units each way only if the
    // parent's scale is applied.
    parent->transform()->SetLocalScale(Vector3(10, 10, 10));
    GameObject* child = GameObject::Create("Child", parent->transform());
    BoxCollider* nested = child->AddComponent<BoxCollider>();
    EXPECT_TRUE(Math::PointInsideBox(Vector3(4.9f, -4.9f, 4.9f), *nested));
    EXPECT_FALSE(Math::PointInsideBox(Vector3(5.1f, 0, 0), *nested));

    // A zero scale leaves no volume (the inverse does not exist).
    parent->transform()->SetLocalScale(Vector3(0, 1, 1));
    // The point is the box's own centre, and a zero on one axis is enough to put it outside.
    EXPECT_FALSE(Math::PointInsideBox(Vector3(0, 0, 0), *nested));
}

TEST_F(UtilsTest, Perlin3IsDeterministicAndScaledByAmplitude) {
    // The arguments are time, amplitude, frequency and seed. Zero amplitude cancels the noise
    // whatever the others are.
    EXPECT_EQ(Math::Perlin3(1.37f, 0.0f, 3.0f, 5.0f), Vector3::zero());
    const Vector3 a = Math::Perlin3(1.37f, 2.0f, 3.0f, 5.0f);
    EXPECT_EQ(a, Math::Perlin3(1.37f, 2.0f, 3.0f, 5.0f));
    EXPECT_NE(a, Vector3::zero());
    // The components come from different noise rows, and double with the amplitude.
    EXPECT_FALSE(a.x == a.y && a.y == a.z);
    const Vector3 b = Math::Perlin3(1.37f, 4.0f, 3.0f, 5.0f);
    EXPECT_NEAR(b.x, 2 * a.x, 1e-5f);
    EXPECT_NEAR(b.z, 2 * a.z, 1e-5f);
    // Each component is one row of the platform's 2D noise (seed, seed + 0.3, seed + 0.6) at time x
    // frequency, centred on 0.5 and stretched to -amplitude..+amplitude.
    const float t = 1.37f * 3.0f;
    // The factor 4 is twice the amplitude of 2: noise 0 gives -2, 0.5 gives 0 and 1 gives 2.
    EXPECT_FLOAT_EQ(a.x, (Mathf::PerlinNoise(t, 5.0f) - 0.5f) * 4.0f);
    EXPECT_FLOAT_EQ(a.y, (Mathf::PerlinNoise(t, 5.0f + 0.3f) - 0.5f) * 4.0f);
    EXPECT_FLOAT_EQ(a.z, (Mathf::PerlinNoise(t, 5.0f + 0.6f) - 0.5f) * 4.0f);
    // Walks through many noise positions, since a single sample could stay within the amplitude by
    // luck.
    for (float s = 0; s < 10; s += 0.37f) {
        const Vector3 v = Math::Perlin3(s, 1.5f, 2.0f, 0.25f);
        EXPECT_LE(std::fabs(v.x), 1.5f);
        EXPECT_LE(std::fabs(v.y), 1.5f);
        EXPECT_LE(std::fabs(v.z), 1.5f);
    }
}

TEST_F(UtilsTest, SmoothApproachDecaysTowardsTheTargetAndAZeroStepGivesTheTarget) {
    const Vector3 past(10, 0, 0);
    const Vector3 target(0, 0, 0);
    // Before the first frame the frame time is 0.
    EXPECT_EQ(Math::SmoothApproach(past, target, target, 10), target);
    // A step of 0.1 at speed 10 makes dt * speed equal to 1, so the checks below use the factor 1
    // / e, about 0.368.
    world.Tick(0.1f);
    // Speed 0 also makes dt * speed zero, and the target's velocity is divided by that product, so
    // the target is returned directly.
    EXPECT_EQ(Math::SmoothApproach(past, target, target, 0), target);
    // A still target: the distance shrinks by e^-(dt * speed).
    const Vector3 r = Math::SmoothApproach(past, target, target, 10);
    // The distance of 10 shrinks to 10 / e, about 3.68.
    EXPECT_NEAR(r.x, 10 * std::exp(-1.0f), 1e-5f);
    // A moving target: v = 2 / 1, f = 1 + 2, result = 2 - 2 + 3 / e.
    const Vector3 moved = Math::SmoothApproach(Vector3(1, 0, 0), Vector3(0, 0, 0), Vector3(2, 0, 0), 10);
    // 3 / e is about 1.10, so the result trails the target, which has moved to 2.
    EXPECT_NEAR(moved.x, 3 * std::exp(-1.0f), 1e-5f);
    // A time scale of 0 makes the next tick's frame time zero, the same case as before the first
    // frame. The result is the current target, not the past one.
    Time::SetTimeScale(0);
    world.Tick(0.1f);
    EXPECT_EQ(Math::SmoothApproach(past, target, Vector3(3, 0, 0), 10), Vector3(3, 0, 0));
}

// ---------------------------------------------------------------------------------------------------------------
// Hierarchy searches

class Tag : public Behaviour {
  public:
    // Tells the components apart in search results.
    int id = 0;
};
// Also a Tag, so a search for Tag finds it, whereas a search for SubTag passes over plain Tags.
class SubTag : public Tag {};

class HierarchyTest : public UtilsTest {
  protected:
    // A(B(C), D), with D inactive; B carries two tags, C none.
    HierarchyTest() {
        a = GameObject::Create("A");
        b = GameObject::Create("B", a->transform());
        c = GameObject::Create("C", b->transform());
        d = GameObject::Create("D", a->transform());
        a->AddComponent<Tag>()->id = 1;
        // Added before the plain Tag on B, so it is the one that a one-per-object search returns.
        // Seeing id 22 in a result would mean B was counted twice or its order ignored.
        b->AddComponent<SubTag>()->id = 2;
        b->AddComponent<Tag>()->id = 22;
        d->AddComponent<Tag>()->id = 4;
        d->SetActive(false);
    }
    GameObject *a, *b, *c, *d;
};

TEST_F(HierarchyTest, AllComponentsArePreOrderAndOnePerObjectIncludingInactiveObjects) {
    // C has no tag by default; giving it one puts a match below B, which separates depth-first
    // from breadth-first order.
    c->AddComponent<Tag>()->id = 3;
    std::vector<Tag*> found;
    SceneUtils::SearchForAllComponentsInHierarchy<Tag>(a, found);
    std::vector<int> ids;
    for (Tag* t : found)
        ids.push_back(t->id);
    // C's 3 comes before D's 4 although C is deeper, D is found while inactive, and 22 is missing
    // because B contributes only its first match.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));

    std::vector<SubTag*> subs{nullptr};  // appends to what the caller has
    SceneUtils::SearchForAllComponentsInHierarchy<SubTag>(a->transform(), subs);
    // The null entry already in the list plus the SubTag on B.
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[1]->id, 2);
    std::vector<Tag*> none;
    // The cast chooses the GameObject overload; a bare nullptr would fit the Transform one equally
    // well. A null root adds nothing.
    SceneUtils::SearchForAllComponentsInHierarchy<Tag>(static_cast<GameObject*>(nullptr), none);
    EXPECT_TRUE(none.empty());
}

TEST_F(HierarchyTest, FirstComponentAndChildByNameSearchTheObjectFirstThenChildrenInOrder) {
    EXPECT_EQ(SceneUtils::SearchForFirstComponentInHierarchy<Tag>(a)->id, 1);
    // A holds only a plain Tag, so the search moves on to B.
    EXPECT_EQ(SceneUtils::SearchForFirstComponentInHierarchy<SubTag>(a)->id, 2);
    // C has neither a tag nor children, so there is nothing to find.
    EXPECT_EQ(SceneUtils::SearchForFirstComponentInHierarchy<Tag>(c), nullptr);
    EXPECT_EQ(SceneUtils::SearchForFirstComponentInHierarchy<Tag>(d->transform())->id, 4);

    // Two objects named "X": C (deeper, but under the first child) comes before D's.
    GameObject* x1 = GameObject::Create("X", c->transform());
    // This X is nearer to A than the one under C, so a breadth-first search would return it
    // instead.
    GameObject::Create("X", d->transform());
    EXPECT_EQ(SceneUtils::SearchForChildByName(a, "X"), x1);
    EXPECT_EQ(SceneUtils::SearchForChildByName(a, "A"), a);                            // itself first
    // Given a Transform, the search returns a Transform rather than a GameObject.
    EXPECT_EQ(SceneUtils::SearchForChildByName(a->transform(), "D"), d->transform());  // inactive too
    EXPECT_EQ(SceneUtils::SearchForChildByName(a, "x"), nullptr);                      // exact
    EXPECT_EQ(SceneUtils::SearchForChildByName(static_cast<GameObject*>(nullptr), "A"), nullptr);
}

TEST_F(HierarchyTest, ObjectsBelowAndFullPath) {
    std::vector<GameObject*> below;
    SceneUtils::GetAllGameObjectsBelowHiearchy(a, below);
    // The starting object is left out, and the inactive D is included.
    EXPECT_EQ(below, (std::vector<GameObject*>{b, c, d}));
    // Names run from the root down, joined by slashes. A root gives just its name, and null gives
    // an empty string.
    EXPECT_EQ(SceneUtils::GetFullPath(c), "A/B/C");
    EXPECT_EQ(SceneUtils::GetFullPath(d), "A/D");
    EXPECT_EQ(SceneUtils::GetFullPath(a), "A");
    EXPECT_EQ(SceneUtils::GetFullPath(nullptr), "");
}

// ---------------------------------------------------------------------------------------------------------------
// Tall screens and cameras

TEST_F(UtilsTest, VCropSizeByScreenSizeAndOrientation) {
    struct Case {
        int width, height;
        ScreenOrientation orientation;
        float expected;
    };
    // The crop is the share of the height left over beside a 16:9 picture. For 2048 x 1536 the
    // aspect is 4:3, and 1 - (4/3) / (16/9) = 0.25. For 1125 x 2436 in portrait it is 1 - 2000 /
    // 2436, about 0.179. Wider landscape screens give 0 rather than a negative crop, the result
    // depends on orientation as well as size, and a zero height gives 0.
    for (const Case& c : {Case{1920, 1080, ScreenOrientation::LandscapeLeft, 0.0f},
                          Case{2048, 1536, ScreenOrientation::LandscapeLeft, 0.25f},
                          Case{2436, 1125, ScreenOrientation::LandscapeLeft, 0.0f},
                          Case{1920, 1080, ScreenOrientation::LandscapeRight, 0.0f},
                          Case{2048, 1536, ScreenOrientation::LandscapeRight, 0.0f},
                          Case{1080, 1920, ScreenOrientation::Portrait, 0.0f},
                          Case{1125, 2436, ScreenOrientation::Portrait, 1.0f - 1.7777778f * 1125 / 2436},
                          Case{1920, 0, ScreenOrientation::LandscapeLeft, 0.0f}}) {
        Screen::SetSize(c.width, c.height);
        Screen::SetOrientation(c.orientation);
        EXPECT_NEAR(iPhoneXUIFit::VCropSize(), c.expected, 1e-6f) << c.width << "x" << c.height;
    }
}

TEST_F(UtilsTest, CameraLetterboxingSparesTheBlackCameraAndFollowsSceneLoads) {
    // This size gives a crop of 0.25, split evenly: 0.125 off the bottom and the top, leaving a
    // height of 0.75.
    Screen::SetSize(2048, 1536);
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Camera* main = GameObject::Create("Main Camera")->AddComponent<Camera>();
    Camera* black = GameObject::Create("BlackCamera")->AddComponent<Camera>();
    Camera* off = GameObject::Create("Off")->AddComponent<Camera>();
    // An inactive camera has to be cropped too, or it would show uncropped when switched on later.
    off->gameObject()->SetActive(false);

    iPhoneXUIFit::FixCameras();
    EXPECT_EQ(main->rect(), Rect(0, 0.125f, 1, 0.75f));
    EXPECT_EQ(off->rect(), Rect(0, 0.125f, 1, 0.75f));
    // Only the object's name sets this camera apart from the others here; it keeps the full
    // screen.
    EXPECT_EQ(black->rect(), Rect(0, 0, 1, 1));
    // Returns the cameras to the full rectangle, so the crop seen after Init below must come from
    // Init itself.
    iPhoneXUIFit::UndoFixCameras();
    EXPECT_EQ(main->rect(), Rect(0, 0, 1, 1));

    // Registers a scene built by code, so the load needs no scene file. Its camera does not exist
    // until the load runs.
    SceneRegistry::Register("CameraScene", [](SceneBuildContext&) {
        GameObject::Create("ScreenObjects");
        GameObject::Create("SceneCamera")->AddComponent<Camera>();
    });
    // Crops the cameras already present at once and subscribes to sceneLoaded for later ones.
    iPhoneXUIFit::Init();
    iPhoneXUIFit::Init();  // subscribes once
    EXPECT_EQ(main->rect(), Rect(0, 0.125f, 1, 0.75f));
    EXPECT_EQ(SceneManager::Get().sceneLoaded.Count(), 1u);
    // The load is asynchronous and completes over the two ticks that follow.
    auto op = SceneManager::Get().LoadSceneAsync("CameraScene");
    world.Tick(0.02f);
    world.Tick(0.02f);
    ASSERT_TRUE(op->isDone());
    GameObject* sceneCamera = world.Find("SceneCamera");
    ASSERT_NE(sceneCamera, nullptr);
    // This camera was created after Init, so only the sceneLoaded handler can have cropped it.
    EXPECT_EQ(sceneCamera->GetComponent<Camera>()->rect(), Rect(0, 0.125f, 1, 0.75f));
}

// ---------------------------------------------------------------------------------------------------------------
// Screenshots

class WorkingDir {
  public:
    // Remembers the current directory before changing it, since the initialiser runs ahead of the
    // body. The directory belongs to the whole process, so it must be restored, and the destructor
    // does that even when a failed ASSERT leaves the test early.
    explicit WorkingDir(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingDir() { std::filesystem::current_path(old_); }

  private:
    std::filesystem::path old_;
};

TEST_F(UtilsTest, TheSKeySavesTheMainCamerasViewAsAPngInTheWorkingDirectory) {
    Testing::TempDir dir;
    // Declared after dir so that it is destroyed first: the process leaves the directory before
    // dir goes away.
    WorkingDir cwd(dir.Path());
    // Width and height differ, so an image with the two swapped would fail the size checks.
    Screen::SetSize(8, 4);
    GameObject::Create("Shooter")->AddComponent<TessaroPlatform::Utils::TakeScreenShot>();

    LogCapture log;
    // Queued events reach the component in the next tick, not at this call.
    Input::QueueKeyEvent(KeyCode::S, true);
    world.Tick(0.02f);  // no main camera: nothing written
    EXPECT_FALSE(std::filesystem::exists(dir / "screenshot.png"));
    EXPECT_EQ(log.Count(LogType::Warning), 1u);

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<Camera>()->SetBackgroundColor(Color(0, 1, 0, 1));
    world.Tick(0.02f);  // S still held: no new press
    EXPECT_FALSE(std::filesystem::exists(dir / "screenshot.png"));

    // A release and a new press queued between the same two ticks still count as a fresh press.
    Input::QueueKeyEvent(KeyCode::S, false);
    Input::QueueKeyEvent(KeyCode::S, true);
    world.Tick(0.02f);
    std::ifstream in(dir / "screenshot.png", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const auto png = Testing::DecodePng(bytes);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 8u);
    EXPECT_EQ(png->height, 4u);
    // The scene holds nothing to draw, so every pixel must be the opaque green background.
    for (const auto& row : png->rowsTopFirst) {
        for (const Color32& p : row) {
            EXPECT_EQ(p.r, 0);
            EXPECT_EQ(p.g, 255);
            EXPECT_EQ(p.a, 255);
        }
    }
}

TEST_F(UtilsTest, ScreenshotRendersIntoItsOwnTextureAndGivesTheCameraItsTargetBack) {
    // The camera has no target texture at first, so the shot takes the screen's size.
    Screen::SetSize(16, 10);
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    Camera* camera = camObject->AddComponent<Camera>();
    camera->SetBackgroundColor(Color(1, 0, 0, 1));
    const RgbaImage shot = TessaroPlatform::Utils::TakeScreenShot::Screenshot();
    EXPECT_EQ(shot.width, 16);
    EXPECT_EQ(shot.height, 10);
    // The corner furthest from (0, 0), which a render covering only part of the image could miss.
    EXPECT_EQ(shot.GetPixel(15, 9).r, 255);
    EXPECT_EQ(camera->targetTexture(), nullptr);

    RenderTexture own(4, 2, 16);
    // With a target set, the shot takes that texture's 4 x 2 size instead of the screen's 16 x 10.
    camera->SetTargetTexture(&own);
    const RgbaImage second = TessaroPlatform::Utils::TakeScreenShot::Screenshot();
    EXPECT_EQ(second.width, 4);
    EXPECT_EQ(second.GetPixel(0, 0).r, 255);
    EXPECT_EQ(camera->targetTexture(), &own);
    // The background is opaque, so drawing into this texture would have left an alpha of 255 here.
    EXPECT_EQ(own.colorBuffer().GetPixel(0, 0).a, 0);  // the camera's own target was not drawn into
}

}  // namespace
