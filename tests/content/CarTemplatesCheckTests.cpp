// The car models and the race's car effects against what the race and the menus need of them: a template for
// every car class the sheets can put on the road, each with the hierarchy the car puppet drives, standing on
// the road, within its triangle budget, with its thumbnail; and the effect templates the race makes. A bad
// edit of data/cars, data/effects or the sheets fails here.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/cars/CarMeshes.h"
#include "content/cars/CarTemplates.h"
#include "content/circuits/CircuitGeometry.h"
#include "content/effects/RaceEffectTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "game/data/DocumentManager.h"
#include "game/data/GlobalParameters.h"
#include "game/data/TournamentRace.h"
#include "game/race/CarBehaviour.h"
#include "game/race/CarFXBehaviour.h"
#include "game/race/SkidMarkBehaviour.h"
#include "tests/content/BuiltInSheetsWorld.h"
#include "tests/content/ParticleLook.h"
#include "tests/engine/math/MathTestUtil.h"

namespace {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;
using Game::Managers::DocumentManager;
using Game::Race::CarBehaviour;

// One world serves the whole suite, so the sheets load once. Tests that instantiate a car or an
// effect destroy it themselves, to keep it out of the tests that follow.
class CarTemplatesCheck : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The world comes before the registration, so its log capture is already listening when
        // the car templates are registered, and the first test can check for errors from both the
        // sheets and the templates.
        sheets_ = new Game::Testing::BuiltInSheetsWorld();
        Game::Content::RegisterCarTemplates();
    }
    static void TearDownTestSuite() {
        delete sheets_;
        sheets_ = nullptr;
    }

    // Every class the game can put on the road: the "Cars" sheet, the opponents of "TournamentRaces" and the
    // tutorial's car.
    static std::set<std::string> RoadClasses() {
        // A set, because the same class may appear in the sheet, as an opponent in several races
        // and as the tutorial's car.
        std::set<std::string> ids;
        for (const auto& carClass : sheets_->manager().CarClassesList())
            ids.insert(carClass->ClassId);
        for (const auto& tournament : sheets_->manager().TournamentsList()) {
            for (const auto& race : tournament->RacesList) {
                // A race without an opponent car adds nothing.
                if (race->OpponentCar) ids.insert(race->OpponentCar->ClassId);
            }
        }
        ids.insert(DocumentManager::GlobalParameters().TutorialCarClassId);
        return ids;
    }

    // The copy goes into the shared world and belongs to the caller, who removes it with
    // DestroyImmediate.
    static GameObject* Make(const std::string& path) {
        return Engine::Instantiate(Engine::Resources::LoadTemplate(path));
    }

    // Static because the suite's set-up and tear-down run without a fixture object.
    static inline Game::Testing::BuiltInSheetsWorld* sheets_ = nullptr;
};

TEST_F(CarTemplatesCheck, EveryDesignAndEffectLoadsWithoutComplaint) {
    // Reads what has been logged since before the sheets loaded. Only messages of type Error fail
    // here; warnings pass.
    for (const Engine::LogMessage& m : sheets_->capture().Messages())
        EXPECT_NE(m.type, Engine::LogType::Error) << m.text;
    // With no designs at all, the budget test below would loop over nothing and pass.
    EXPECT_FALSE(Game::Content::CarDesignClassIds().empty());
}

TEST_F(CarTemplatesCheck, EveryCarOnTheRoadHasItsTemplateAndThumbnail) {
    // Keeps the loop from passing on a nearly empty list when the sheets fail to load.
    ASSERT_GE(RoadClasses().size(), 3u);
    for (const std::string& id : RoadClasses()) {
        // Puts the class id into the failure messages of this pass. The ASSERT lines end the whole
        // test at the first class that fails them, so the id tells which car stopped it.
        SCOPED_TRACE(id);
        ASSERT_TRUE(Engine::Resources::Contains<Engine::Template>(Game::Content::CarTemplatePath(id)));
        const Engine::Sprite* thumbnail = Engine::Resources::LoadSprite(Game::Content::CarThumbnailPath(id));
        ASSERT_NE(thumbnail, nullptr);
        ASSERT_TRUE(thumbnail->hasPixels());
        // The car fills a good part of its picture, and the ground around it stays clear.
        const Engine::RgbaImage& pixels = thumbnail->texture()->image();
        int covered = 0;
        for (const auto& p : pixels.pixels)
            covered += p.a > 0 ? 1 : 0;
        // Counts pixels with any opacity and wants more than a fifth of the picture: of 5000
        // pixels, at least 1001.
        EXPECT_GT(covered, static_cast<int>(pixels.pixels.size()) / 5);
        // Two opposite corners stand in for the clear ground around the car.
        EXPECT_EQ(pixels.GetPixel(0, 0).a, 0);
        EXPECT_EQ(pixels.GetPixel(pixels.width - 1, pixels.height - 1).a, 0);
    }
}

TEST_F(CarTemplatesCheck, EveryCarHasTheHierarchyThePuppetDrives) {
    // The height comes from the sheet, while the models are built for the constant kCarRootHeight.
    // If one changed without the other, the cars would float above the road or sink into it.
    const float rideHeight = DocumentManager::GlobalParameters().SafeYFromGround;
    EXPECT_FLOAT_EQ(rideHeight, Game::Content::kCarRootHeight)
        << "the models stand on the road at this height";
    for (const std::string& id : RoadClasses()) {
        SCOPED_TRACE(id);
        GameObject* root = Make(Game::Content::CarTemplatePath(id));
        ASSERT_NE(root, nullptr);
        const Engine::Transform* r = root->transform();
        // With the root unmoved, unturned and unscaled, world positions below can be read as
        // offsets from the root, and the road lies at y = -rideHeight.
        EXPECT_EQ(r->localPosition(), Vector3::zero());
        EXPECT_EQ(r->localRotation(), Quaternion::identity());
        EXPECT_EQ(r->localScale(), Vector3::one());
        auto* car = root->GetComponent<CarBehaviour>();
        ASSERT_NE(car, nullptr);
        EXPECT_NE(root->GetComponent<Engine::Rigidbody>(), nullptr);
        // Compares pointers: the car must hold the very sprite that the resources hand out for its
        // class, not a picture that merely looks the same.
        EXPECT_EQ(car->Thumbnail(), Engine::Resources::LoadSprite(Game::Content::CarThumbnailPath(id)));

        // The front point the zones catch, on the root itself and where the circuits expect it.
        ASSERT_NE(car->PointFront(), nullptr);
        EXPECT_EQ(car->PointFront()->parent(), r);
        EXPECT_VEC3_NEAR(
            car->PointFront()->localPosition(),
            Vector3(0.0f, Game::Content::kCarFrontPointHeight, Game::Content::kCarFrontPointForward), 0.0f);
        ASSERT_NE(car->Camera01(), nullptr);
        EXPECT_EQ(car->Camera01()->parent(), r);
        EXPECT_LT(car->Camera01()->localPosition().z, -3.0f) << "behind the car";

        // root > out-of-control pivot > drift pivot > chassis (at rest unturned) > brake lights (off).
        ASSERT_NE(car->CarRotateOutOfControlPivot(), nullptr);
        ASSERT_NE(car->CarDriftPivot(), nullptr);
        ASSERT_NE(car->CarChassisRoot(), nullptr);
        EXPECT_EQ(car->CarRotateOutOfControlPivot()->transform()->parent(), r);
        EXPECT_EQ(car->DriftPivot()->parent(), car->CarRotateOutOfControlPivot()->transform());
        EXPECT_EQ(car->CarChassisRoot()->transform()->parent(), car->DriftPivot());
        EXPECT_EQ(car->CarChassisRoot()->transform()->localRotation(), Quaternion::identity());
        EXPECT_NE(car->CarChassisRoot()->GetComponent<Engine::MeshFilter>(), nullptr);
        ASSERT_NE(car->BrakeLights(), nullptr);
        EXPECT_FALSE(car->BrakeLightsEnabled());
        // The lights may sit at any depth below the chassis, so that they move with it.
        EXPECT_TRUE(car->BrakeLights()->transform()->IsChildOf(car->CarChassisRoot()->transform()));

        // Four wheels under their steering parents on the drift pivot, unturned, each standing on the road.
        std::set<const GameObject*> wheels;
        for (int w = 0; w < CarBehaviour::kWheelCount; ++w) {
            // The slots are numbered from 0 up to kWheelCount, so the loop counter converts
            // straight into one.
            const auto slot = static_cast<CarBehaviour::Wheel>(w);
            GameObject* wheel = car->WheelObject(slot);
            ASSERT_NE(wheel, nullptr);
            wheels.insert(wheel);
            EXPECT_NE(wheel->GetComponent<Engine::SphereCollider>(), nullptr);
            EXPECT_EQ(wheel->transform()->localRotation(), Quaternion::identity());
            ASSERT_NE(car->WheelSteer(slot), nullptr);
            EXPECT_EQ(wheel->transform()->parent(), car->WheelSteer(slot)->transform());
            EXPECT_EQ(car->WheelSteer(slot)->transform()->parent(), car->DriftPivot());
            const float radius = car->WheelRadius(slot);
            EXPECT_GT(radius, 0.2f);
            // The wheel's centre height less its radius is the lowest point of the tyre. A wheel
            // of radius 0.32 has to have its centre at 0.32 - rideHeight.
            EXPECT_NEAR(wheel->transform()->position().y - radius, -rideHeight, 1e-4f);
            // Adding the two local positions gives the wheel's place relative to the drift pivot,
            // which holds as long as the steering parent is neither turned nor scaled.
            const Vector3 hub =
                wheel->transform()->localPosition() + car->WheelSteer(slot)->transform()->localPosition();
            // Comparing the two truth values checks both directions at once: left wheels must have
            // a negative x, and right wheels must not.
            EXPECT_EQ(hub.x < 0.0f, slot == CarBehaviour::FrontLeft || slot == CarBehaviour::RearLeft);
            EXPECT_EQ(hub.z > 0.0f, slot == CarBehaviour::FrontLeft || slot == CarBehaviour::FrontRight);
        }
        // The set holds pointers, so a wheel object assigned to two slots would leave fewer than
        // four.
        EXPECT_EQ(wheels.size(), 4u);

        // Skid smoke at the rear wheels on the road; lane effects that start switched off.
        EXPECT_EQ(car->SkidParticleSystemPositions().size(), 2u);
        // World positions, which here equal offsets from the root: negative z is the rear half of
        // the car, and the height may be up to 0.1 off the road.
        for (const auto& position : car->SkidParticleSystemPositions()) {
            ASSERT_TRUE(position);
            EXPECT_LT(position->position().z, 0.0f);
            EXPECT_NEAR(position->position().y, -rideHeight, 0.1f);
        }
        EXPECT_FALSE(car->PatternLaneNitroParticleSystems().empty());
        EXPECT_FALSE(car->PatternLaneUberNitroParticleSystems().empty());
        EXPECT_FALSE(car->PatternLaneNitroParticlesEnabled());
        EXPECT_FALSE(car->PatternLaneUberNitroParticlesEnabled());
        // Removed at once, so that the next class is instantiated into a world without this car.
        Engine::DestroyImmediate(root);
    }
}

TEST_F(CarTemplatesCheck, EveryCarDrawsLitWithinItsBudget) {
    std::set<std::string> bodyColours;
    // Goes through the design files and not the road classes, so a design that no sheet uses yet
    // is checked as well.
    for (const std::string& id : Game::Content::CarDesignClassIds()) {
        SCOPED_TRACE(id);
        GameObject* root = Make(Game::Content::CarTemplatePath(id));
        ASSERT_NE(root, nullptr);
        std::vector<Engine::MeshRenderer*> renderers;
        // The flag takes in inactive children too, so parts that are switched off at rest still
        // count towards the budget.
        root->GetComponentsInChildren(renderers, true);
        std::size_t triangles = 0;
        bool lit = false;
        for (Engine::MeshRenderer* renderer : renderers) {
            const auto& mesh = renderer->meshFilter()->sharedMesh();
            ASSERT_NE(mesh, nullptr);
            // Counted per renderer: a mesh shared by two wheels counts twice, as it is drawn
            // twice.
            triangles += mesh->triangleCount();
            EXPECT_EQ(mesh->colors32().size(), mesh->vertexCount()) << "vertex-coloured";
            // Each submesh needs a material of its own slot; more materials than submeshes are
            // accepted.
            ASSERT_GE(renderer->sharedMaterials().size(), static_cast<std::size_t>(mesh->subMeshCount()));
            for (const auto& material : renderer->sharedMaterials()) {
                ASSERT_NE(material, nullptr);
                EXPECT_NE(material->shader().name(), Engine::Shader::kError);
                // One lit material is enough for the car to pass; the others may be unlit.
                lit = lit || material->shader().lighting() != Engine::ShaderLighting::None;
            }
        }
        EXPECT_LE(triangles, Game::Content::kCarTriangleBudget);
        EXPECT_TRUE(lit);
        std::string error;
        const auto design = Game::Content::LoadCarDesign(id, error);
        ASSERT_TRUE(design.has_value()) << error;
        // insert reports false in second when the colour is already there, so two designs with the
        // same body colour text fail at the later one.
        EXPECT_TRUE(bodyColours.insert(design->Colours.Body).second) << "each class its own colour";
        Engine::DestroyImmediate(root);
    }
}

TEST_F(CarTemplatesCheck, TheCarEffectsArePlayableAndTheSkidTemplatesExist) {
    GameObject* fxRoot = Make(std::string(Game::Content::kCarFXTemplatePath));
    ASSERT_NE(fxRoot, nullptr);
    auto* fx = fxRoot->GetComponent<Game::Race::CarFXBehaviour>();
    ASSERT_NE(fx, nullptr);
    // Holds the addresses of the six effect lists, so the loop reads the behaviour's own lists
    // without copying them.
    for (auto* effect : {&fx->ParticleSystemNitroTokenGet(), &fx->ParticleSystemNitroTokenFail(),
                         &fx->ParticleSystemNitroTokenGetInUber(), &fx->ParticleSystemNitroConversion(),
                         &fx->ParticleSystemNitroStart(), &fx->ParticleSystemNitroStartSlow()}) {
        // An empty list would skip the checks below and pass unnoticed.
        ASSERT_FALSE(effect->empty());
        for (const auto& config : *effect) {
            ASSERT_TRUE(config.particleSystem);
            // The effect has to hang under the root, so that moving or destroying the root takes
            // it along.
            EXPECT_TRUE(config.particleSystem->transform()->IsChildOf(fxRoot->transform()));
            EXPECT_FALSE(config.particleSystem->emissionEnabled()) << "stopped until played";
            ASSERT_NE(config.particleSystem->material(), nullptr);
            EXPECT_NE(config.particleSystem->material()->shader().name(), Engine::Shader::kError);
            Game::Content::Testing::ExpectSoftParticles(*config.particleSystem);
        }
    }

    GameObject* smoke = Make(std::string(Game::Content::kSkidParticlesTemplatePath));
    ASSERT_NE(smoke, nullptr);
    auto* system = smoke->GetComponentInChildren<Engine::ParticleSystem>(true);
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->emissionEnabled());
    Game::Content::Testing::ExpectSoftParticles(*system);
    EXPECT_EQ(system->simulationSpace(), Engine::ParticleSimulationSpace::World)
        << "smoke stays where it was made";

    GameObject* mark = Make(std::string(Game::Content::kSkidMarkTemplatePath));
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(mark->GetComponent<Game::Race::SkidMarkBehaviour>(), nullptr);
    const auto* renderer = mark->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_TRUE(renderer->sharedMaterial()->isTransparent());
    // The cast gives null both when there is no main texture and when it is another kind of
    // texture, so the next check covers the two cases.
    const auto* texture = dynamic_cast<const Engine::Texture2D*>(renderer->sharedMaterial()->mainTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->wrapMode(), Engine::TextureWrapMode::Repeat) << "the tread repeats along the mark";
    // These three stay alive until here because nothing in this test depends on an earlier one
    // being gone.
    Engine::DestroyImmediate(fxRoot);
    Engine::DestroyImmediate(smoke);
    Engine::DestroyImmediate(mark);
}

}  // namespace
