// The game's circuits as their scenes build them, dressed: every circuit has its sky, light, road, ground and
// scenery; nothing but the road enters the space the cars and the chase camera drive through; the road lies
// on the race's own poses under both lanes; the ground stays under the road; each circuit keeps to its
// triangle budget. A bad edit of data/circuits or data/scenery fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/circuits/CircuitGeometry.h"
#include "content/circuits/CircuitScenes.h"
#include "content/scenery/CircuitAtmosphere.h"
#include "content/scenery/RoadLayout.h"
#include "content/scenery/RoadSurface.h"
#include "content/scenes/SceneLayers.h"
#include "content/sheets/CircuitNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/Utils/Scene.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/RaceCameraBehaviour.h"
#include "tests/content/DriveCorridor.h"

namespace {

using Engine::Vector3;
using Game::Content::CircuitData;
using Game::Race::CircuitBehaviour;

// The most triangles a circuit may draw, everything together.
constexpr std::size_t kTriangleBudget = 60000;

// One loaded circuit. The pointer belongs to its scene and holds only as long as the world does;
// the data is read separately from the circuit's file, as the measure for what the scene contains.
struct Dressed {
    std::string scene;
    CircuitBehaviour* circuit = nullptr;
    CircuitData data;
};

// All circuits are loaded once and shared by the tests of this suite, since building them is the
// costly part. A test that changes a scene therefore has to put it back: Alone does so for the
// scenes it hides, and the ground test for the layer and collider it sets.
class CircuitSceneryCheck : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        world_ = new Engine::World(std::make_unique<Engine::ManualRealClock>());
        // The capture starts before any scene is registered or loaded, so that errors logged while
        // the circuits are built are counted by the first test.
        capture_ = new Engine::LogCapture();
        Game::Content::RegisterCircuitScenes();
        // All loads are started first and then advance together over the same frames. The
        // operations are kept, because each later tells whether it is done and which scene it
        // made.
        std::vector<std::shared_ptr<Engine::AsyncOperation>> loads;
        for (const auto& name : Game::Content::kCircuitNames)
            loads.push_back(Engine::SceneManager::Get().LoadSceneAsync(std::string(name.Scene)));
        // The loads are given five frames to finish; one that needs more fails at the isDone check
        // below.
        for (int frame = 0; frame < 5; ++frame)
            world_->Tick(1.0f / 60.0f);
        for (std::size_t i = 0; i < Game::Content::kCircuitNames.size(); ++i) {
            const auto& name = Game::Content::kCircuitNames[i];
            ASSERT_TRUE(loads[i]->isDone()) << name.Scene;
            Dressed dressed;
            dressed.scene = name.Scene;
            auto& scenes = Engine::SceneManager::Get();
            // The circuit may sit anywhere under any of the scene's roots; the first one found is
            // taken. If there is none the pointer stays null, and the tests assert on it.
            for (Engine::GameObject* root : scenes.GetRootGameObjects(loads[i]->scene())) {
                dressed.circuit =
                    TessaroPlatform::Utils::Scene::SearchForFirstComponentInHierarchy<CircuitBehaviour>(root);
                if (dressed.circuit != nullptr) break;
            }
            std::string error;
            const auto data = Game::Content::LoadCircuitData(name.Circuit, error);
            // An ASSERT here leaves the whole set-up, so the circuits after this one are missing
            // from the list. The first test compares the count for that reason.
            ASSERT_TRUE(data.has_value()) << error;
            dressed.data = *data;
            circuits_->push_back(dressed);
        }
    }
    // In the reverse order of the set-up. The list goes first, because its pointers lead into the
    // world that is deleted last.
    static void TearDownTestSuite() {
        circuits_->clear();
        delete capture_;
        delete world_;
    }

    // While it lives, the other circuits' scenes are inactive, so that rays meet this circuit alone (every
    // circuit starts at the world's origin).
    class Alone {
      public:
        explicit Alone(const Dressed& d) {
            for (const Dressed& other : *circuits_) {
                // The circuit itself may be deep in its scene, so the top of its hierarchy is what
                // gets switched off.
                Engine::GameObject* root = other.circuit->transform()->root()->gameObject();
                // Only a root that is active now is hidden and noted. One that was already
                // inactive is left out, so the destructor doesn't switch on what this object
                // didn't switch off.
                if (other.circuit != d.circuit && root->activeSelf()) {
                    root->SetActive(false);
                    hidden_.push_back(root);
                }
            }
        }
        // Runs also when an ASSERT returns from the test early, so a failure in one test doesn't
        // leave the scenes hidden for the next.
        ~Alone() {
            for (Engine::GameObject* root : hidden_)
                root->SetActive(true);
        }
        // A copy would hold the same list, and the first of the two to go would bring the scenes
        // back while the other still relies on them being hidden.
        Alone(const Alone&) = delete;
        Alone& operator=(const Alone&) = delete;

      private:
        std::vector<Engine::GameObject*> hidden_;
    };

    static Engine::GameObject* Part(const Dressed& d, std::string_view path) {
        Engine::Transform* found = d.circuit->transform()->Find(path);
        return found ? found->gameObject() : nullptr;
    }
    // Zero for a missing object, a missing filter or a missing mesh alike, so a caller can pass
    // Part's result straight in and a missing part fails its "more than" check.
    static std::size_t Triangles(const Engine::GameObject* object) {
        const auto* filter = object ? object->GetComponent<Engine::MeshFilter>() : nullptr;
        return filter && filter->sharedMesh() ? filter->sharedMesh()->triangleCount() : 0;
    }
    // Every mesh drawn under the circuit, with its object.
    static std::vector<Engine::MeshRenderer*> Renderers(const Dressed& d) {
        std::vector<Engine::MeshRenderer*> found;
        TessaroPlatform::Utils::Scene::SearchForAllComponentsInHierarchy(d.circuit->gameObject(), found);
        return found;
    }

    // Static, because the suite's set-up and tear-down run outside any single test, while each
    // test has a fixture object of its own.
    static Engine::World* world_;
    static Engine::LogCapture* capture_;
    static std::vector<Dressed>* circuits_;
};

Engine::World* CircuitSceneryCheck::world_ = nullptr;
Engine::LogCapture* CircuitSceneryCheck::capture_ = nullptr;
// Created before any test runs, so the set-up can fill it without a null check. The tear-down
// empties it but keeps the vector.
std::vector<Dressed>* CircuitSceneryCheck::circuits_ = new std::vector<Dressed>();

TEST_F(CircuitSceneryCheck, EveryCircuitHasItsSkyLightRoadGroundAndScenery) {
    EXPECT_EQ(capture_->Count(Engine::LogType::Error), 0u);
    // The tests loop over this list, and a loop over too few circuits would pass without having
    // looked at the rest.
    ASSERT_EQ(circuits_->size(), Game::Content::kCircuitNames.size());
    for (const Dressed& d : *circuits_) {
        SCOPED_TRACE(d.scene);
        ASSERT_NE(d.circuit, nullptr);
        const auto& look = d.data.Look;

        const Engine::GameObject* sun = Part(d, "Sun");
        ASSERT_NE(sun, nullptr);
        const auto* light = sun->GetComponent<Engine::Light>();
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->color(), *Game::Content::ParseHexColor(look.LightColor));
        EXPECT_FLOAT_EQ(light->intensity(), look.LightIntensity);
        // The direction in the data need not have length 1, so it is normalised before the
        // comparison. 0.9999 allows less than one degree between it and the light.
        const Vector3 towards = Vector3(look.LightDirection.X, look.LightDirection.Y, look.LightDirection.Z);
        EXPECT_GT(Vector3::Dot(sun->transform()->forward(), towards.normalized()), 0.9999f);

        const Engine::GameObject* atmosphere = Part(d, "Atmosphere");
        ASSERT_NE(atmosphere, nullptr);
        const auto* air = atmosphere->GetComponent<Game::Content::CircuitAtmosphere>();
        ASSERT_NE(air, nullptr);
        EXPECT_EQ(air->Ambient(), *Game::Content::ParseHexColor(look.AmbientColor));
        ASSERT_NE(air->Sky(), nullptr);
        EXPECT_EQ(air->Sky()->GetColor("_TopColor"), *Game::Content::ParseHexColor(look.SkyTop));
        EXPECT_EQ(air->Sky()->GetColor("_HorizonColor"), *Game::Content::ParseHexColor(look.SkyHorizon));
        const Engine::Camera* camera = d.circuit->CircuitCamera()->Camera();
        // The clear flag and the material below belong together: the camera draws the sky only if
        // it clears with a skybox.
        EXPECT_EQ(camera->clearFlags(), Engine::CameraClearFlags::Skybox);
        const auto* skybox = camera->GetComponent<Engine::Skybox>();
        ASSERT_NE(skybox, nullptr);
        // The very same material object, not just one with equal colours, so a change to the
        // atmosphere's sky shows in the camera.
        EXPECT_EQ(skybox->material(), air->Sky());

        const Engine::GameObject* road = Part(d, "Road");
        ASSERT_NE(road, nullptr);
        EXPECT_EQ(road->layer(), Game::Content::kRoadLayer);
        EXPECT_NE(road->GetComponent<Engine::MeshCollider>(), nullptr);
        EXPECT_GT(Triangles(road), 1000u);
        EXPECT_GT(Triangles(Part(d, "Barriers")), 1000u);
        EXPECT_GT(Triangles(Part(d, "Ground")), 1000u);
        EXPECT_GT(Triangles(Part(d, "FinishBanner")), 0u);
        EXPECT_GT(Triangles(Part(d, "StartGantry")), 0u);
        // Scenery all along the road: every stretch of it has models beside it.
        const Engine::GameObject* scenery = Part(d, "Scenery");
        ASSERT_NE(scenery, nullptr);
        // Whole stretches of 250 m, rounded down: a road of 1900 m gives 7. The scenery must be
        // split into at least that many objects.
        const std::size_t stretches = static_cast<std::size_t>(d.circuit->Length() / 250.0f);
        EXPECT_GE(scenery->transform()->childCount(), stretches);
        std::size_t sceneryTriangles = 0;
        for (std::size_t i = 0; i < scenery->transform()->childCount(); ++i)
            sceneryTriangles += Triangles(scenery->transform()->GetChild(i)->gameObject());
        EXPECT_GT(sceneryTriangles, 3000u);

        // Only the road is on its layer, and nothing of the circuit's is on the pattern lanes' layer.
        for (const Engine::MeshRenderer* renderer : Renderers(d)) {
            // The layers matter to the rays: the road checks cast on the road's layer alone, and
            // anything else on it would be taken for road.
            const int layer = renderer->gameObject()->layer();
            EXPECT_NE(layer, Game::Content::kPatternLayer) << renderer->gameObject()->name();
            if (renderer->gameObject() != road) {
                EXPECT_NE(layer, Game::Content::kRoadLayer);
            }
        }
    }
}

TEST_F(CircuitSceneryCheck, NoSceneryTriangleEntersTheDriveCorridor) {
    for (const Dressed& d : *circuits_) {
        SCOPED_TRACE(d.scene);
        ASSERT_NE(d.circuit, nullptr);
        const Game::Content::Testing::DriveCorridor corridor(*d.circuit);
        // Guards against a loop that passes because it met no meshes.
        std::size_t checked = 0;
        for (const Engine::MeshRenderer* renderer : Renderers(d)) {
            const Engine::GameObject* object = renderer->gameObject();
            // The road is left out by its layer, since it is what the cars drive on. Everything
            // else drawn under the circuit is checked.
            if (object->layer() == Game::Content::kRoadLayer) continue;
            const auto& mesh = object->GetComponent<Engine::MeshFilter>()->sharedMesh();
            // Vertices are stored in the object's own space and the corridor is in the world's, so
            // each corner is transformed before the check.
            const Engine::Matrix4x4 toWorld = object->transform()->localToWorldMatrix();
            const auto& v = mesh->vertices();
            int reported = 0;
            mesh->ForEachTriangle([&](int a, int b, int c) {
                ++checked;
                const Vector3 pa = toWorld.MultiplyPoint3x4(v[static_cast<std::size_t>(a)]);
                const Vector3 pb = toWorld.MultiplyPoint3x4(v[static_cast<std::size_t>(b)]);
                const Vector3 pc = toWorld.MultiplyPoint3x4(v[static_cast<std::size_t>(c)]);
                // At most three failures for each object. After the third the left side is false
                // and the costly intersection isn't computed any more, while the triangles are
                // still counted.
                if (reported < 3 && corridor.Intersects(pa, pb, pc)) {
                    ADD_FAILURE() << object->name() << " has a triangle in the drive corridor at (" << pa.x
                                  << ", " << pa.y << ", " << pa.z << ")";
                    ++reported;
                }
            });
        }
        EXPECT_GT(checked, 10000u);
    }
}

TEST_F(CircuitSceneryCheck, TheRoadLiesOnTheRacePosesUnderBothLanes) {
    const std::uint32_t roadOnly = Engine::LayerMask::Of(Game::Content::kRoadLayer);
    for (const Dressed& d : *circuits_) {
        SCOPED_TRACE(d.scene);
        ASSERT_NE(d.circuit, nullptr);
        // Needed before the first ray: the other circuits' roads are on the same layer and cross
        // this one near the origin.
        const Alone alone(d);
        const float length = d.circuit->Length();
        float worst = 0.0f;
        for (float metres = 0.0f; metres <= length; metres += 1.7f) {
            // The middle of each lane and the centre line between them.
            for (float across : {-Game::Content::kLaneOffset, 0.0f, Game::Content::kLaneOffset}) {
                Vector3 on;
                Engine::Quaternion rotation;
                float direction = 0.0f;
                d.circuit->EvaluateSplineNormalized(metres / length, 0.0f, across, 0.0f, on, rotation,
                                                    direction);
                const Vector3 up = rotation * Vector3::up();
                // Along the road's own up axis, from 2 m above the pose to 2 m below it, so that
                // bank and slope don't shift the point that is met.
                const auto hit = Engine::Physics::Raycast(on + up * 2.0f, up * -1.0f, 4.0f, roadOnly);
                ASSERT_TRUE(hit.has_value()) << metres << " m, " << across;
                // The largest distance is kept and judged once after the loop, so a road that is
                // off throughout gives one failure with its worst value.
                worst = std::max(worst, (hit->point - on).magnitude());
                EXPECT_GT(Vector3::Dot(hit->normal, up), 0.999f) << metres << " m, " << across;
            }
        }
        // The surface is straight between rows that follow the curve to a few centimetres.
        EXPECT_LT(worst, 0.05f);
    }
}

TEST_F(CircuitSceneryCheck, TheGroundStaysUnderTheRoadAndItsVerges) {
    constexpr float kAbove = 0.5f;
    for (const Dressed& d : *circuits_) {
        SCOPED_TRACE(d.scene);
        ASSERT_NE(d.circuit, nullptr);
        const Alone alone(d);
        Engine::GameObject* ground = Part(d, "Ground");
        ASSERT_NE(ground, nullptr);
        // On a layer of its own for the test, so that the rays meet nothing else (the turns' zones).
        constexpr int kTestLayer = 30;
        // Kept to be restored at the end, because the scene is shared with the other tests.
        const int layer = ground->layer();
        ground->SetLayer(kTestLayer);
        // Rays meet colliders and not drawn meshes, so the ground gets one for the length of this
        // test.
        auto* collider = ground->AddComponent<Engine::MeshCollider>();
        const std::uint32_t groundOnly = Engine::LayerMask::Of(kTestLayer);
        const float length = d.circuit->Length();
        int reported = 0;
        for (float metres = 0.0f; metres <= length; metres += 2.3f) {
            // Out to 8.5 m on both sides, which takes in the verges, where the profile falls away
            // and the ground comes closest to the edge.
            for (float across : {-8.5f, -6.5f, -3.0f, 0.0f, 3.0f, 6.5f, 8.5f}) {
                Vector3 on;
                Engine::Quaternion rotation;
                float direction = 0.0f;
                d.circuit->EvaluateSplineNormalized(metres / length, 0.0f, across, 0.0f, on, rotation,
                                                    direction);
                // From just over the road's surface (its verges falling away beyond the kerbs) straight down:
                // the first ground met lies at least the clearance below it.
                const Vector3 surface = on + rotation * Vector3::up() * Game::Content::RoadProfile(across);
                // Starting half a metre up lets the ray also meet ground that sticks out of the
                // road, by up to that much, instead of starting beneath it.
                const Vector3 from = surface + Vector3(0.0f, kAbove, 0.0f);
                const auto hit = Engine::Physics::Raycast(from, Vector3::down(), 500.0f, groundOnly);
                // The distance counts from the starting point, so the half metre is added to the
                // clearance; 2 cm are allowed for. Ground 0.2 m above the road would be met after
                // 0.3 m and fail. Meeting nothing within 500 m fails as well, as a hole in the
                // ground.
                const bool under = hit && hit->gameObject() == ground &&
                                   hit->distance >= kAbove + Game::Content::kGroundClearance - 0.02f;
                // The counter moves only for a bad sample, and after three messages the circuit's
                // further ones stay silent. The number printed is the ground's height relative to
                // the road: 0.5 - 0.3 gives 0.2 m above it, and a negative value lies below.
                if (!under && reported++ < 3)
                    ADD_FAILURE() << "at " << metres << " m, " << across << " m across the ground is "
                                  << (hit ? std::to_string(kAbove - hit->distance) + " m from the road"
                                          : "missing");
            }
        }
        // Takes back both changes. The loop above holds no ASSERT, so this is reached after
        // failures too.
        Engine::DestroyImmediate(collider);
        ground->SetLayer(layer);
    }
}

TEST_F(CircuitSceneryCheck, EachCircuitKeepsToItsTriangleBudget) {
    for (const Dressed& d : *circuits_) {
        ASSERT_NE(d.circuit, nullptr);
        std::size_t total = 0;
        // Everything the circuit draws counts, the road included, and a mesh shared by several
        // objects counts once for each of them.
        for (const Engine::MeshRenderer* renderer : Renderers(d))
            total += Triangles(renderer->gameObject());
        // Printed for passing circuits as well, to show how near each one is to the limit.
        std::printf("%-20s %6zu triangles\n", d.data.Name.c_str(), total);
        EXPECT_LE(total, kTriangleBudget) << d.scene;
    }
}

}  // namespace
