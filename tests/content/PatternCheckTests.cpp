// The pattern templates and look file, and every built-in race's pattern built as a lane on its circuit. A
// bad edit of data/pattern, of the templates, of the races' patterns or of the lane's tuning values fails
// here.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/circuits/CircuitScenes.h"
#include "content/pattern/PatternArt.h"
#include "content/pattern/PatternLook.h"
#include "content/pattern/PatternTemplates.h"
#include "content/scenes/SceneLayers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/core/Utils/Scene.h"
#include "framework/ui/ScreenController.h"
#include "game/data/DocumentManager.h"
#include "game/data/GlobalConstants.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/DriftLaneLockBehaviour.h"
#include "game/race/NitroTokenBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/PatternCursorBehaviour.h"
#include "game/race/PatternWalk.h"
#include "tests/content/ParticleLook.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;
using Game::GlobalConstants;
using Game::Content::kPatternLayer;
using Game::Content::kPatternLayerMask;
using Game::Content::PatternArt;
using Game::Managers::DocumentManager;
using Game::Race::CircuitBehaviour;
using Game::Race::PatternBehaviour;

// A screen with nothing but a scene name, needed because the instance manager and CreatePattern
// both take an owning screen. RacePatterns puts it on an object of the same name and registers
// that object before a lane is instantiated for it.
class CircuitScreen : public TessaroPlatform::UI::ScreenController {
  public:
    std::string SceneName() const override { return "SCR_Circuit"; }
};

// Instantiates the template at the path. One that cannot be loaded is recorded as a non-fatal
// failure and gives null, so the calling test goes on and has to assert the pointer before
// following it.
GameObject* Make(std::string_view path) {
    const Engine::Template t = Engine::Resources::LoadTemplate(path);
    EXPECT_TRUE(static_cast<bool>(t)) << path;
    return t ? Engine::Instantiate(t) : nullptr;
}

class PatternTemplates : public ::testing::Test {
  protected:
    PatternTemplates() {
        documents = DocumentManager::Create();
        Game::Content::RegisterPatternTemplates();
    }
    // The lane template's materials, which the tokens and locks must share.
    PatternBehaviour* LaneTemplate() {
        // Every call instantiates another lane. Comparing a token's or lock's material with this
        // one's therefore passes only when separately made instances refer to the very same
        // material object; equal settings on two copies would not do.
        GameObject* lane = Make(GlobalConstants::PatternPrefab);
        return lane ? lane->GetComponent<PatternBehaviour>() : nullptr;
    }

    // Declaration order matters: members are built from top to bottom and destroyed in reverse, so
    // the directories are set up before the world starts and outlast it. The constructor body,
    // which makes the documents and templates, runs after both.
    Engine::Testing::ScopedDataDirs dirs;
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    DocumentManager* documents = nullptr;
};

TEST_F(PatternTemplates, TheLookFileReads) {
    const std::optional<std::string> text = Engine::Resources::LoadDataFile(PatternArt::kLookDataName);
    ASSERT_TRUE(text.has_value());
    std::string error;
    EXPECT_TRUE(Game::Content::PatternLook::Read(*text, error).has_value()) << error;
}

TEST_F(PatternTemplates, TheLaneHasItsEightMaterialsOnThePatternLayerAtTheIdentityPose) {
    PatternBehaviour* lane = LaneTemplate();
    ASSERT_NE(lane, nullptr);
    GameObject* object = lane->gameObject();
    EXPECT_EQ(object->layer(), kPatternLayer);
    EXPECT_EQ(object->transform()->position(), Vector3::zero());
    EXPECT_EQ(object->transform()->rotation(), Engine::Quaternion::identity());
    EXPECT_EQ(object->transform()->localScale(), Vector3::one());
    // The build adds the renderer, filter and collider.
    EXPECT_EQ(object->GetComponent<Engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(object->GetComponent<Engine::MeshCollider>(), nullptr);
    const std::vector<std::shared_ptr<Engine::Material>> materials{lane->MaterialDrift(),
                                                                   lane->MaterialDriftUberMode(),
                                                                   lane->MaterialNitroTokens(),
                                                                   lane->MaterialNitroTokensUberMode(),
                                                                   lane->MaterialTapGuideNormal(),
                                                                   lane->MaterialTapGuideUberMode(),
                                                                   lane->MaterialTapGuideDriftNormal(),
                                                                   lane->MaterialTapGuideDriftUberMode()};
    for (std::size_t i = 0; i < materials.size(); ++i) {
        ASSERT_NE(materials[i], nullptr) << i;
        // Every one shows vertex colours (all shaders but the sky do) and honours "_Opacity".
        EXPECT_TRUE(materials[i]->HasProperty("_Opacity")) << i;
        EXPECT_TRUE(materials[i]->isTransparent()) << i;
        // Compares each pair once, by pointer: j stays below i, so i = 0 compares nothing and i =
        // 7 compares seven, 28 pairs in total. Two slots sharing one material would make a change
        // meant for one show on the other.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(materials[i], materials[j]) << i << " " << j;
    }
    EXPECT_NE(lane->MaterialDrift()->mainTexture(), nullptr);
}

TEST_F(PatternTemplates, TheTokenSitsOnAChildOnThePatternLayerWithItsColliderAndArrows) {
    PatternBehaviour* lane = LaneTemplate();
    GameObject* root = Make(GlobalConstants::PatternNitroTokenPrefab);
    ASSERT_TRUE(lane != nullptr && root != nullptr);
    // The behaviour must not be on the root, so it is looked up through the hierarchy; the parent
    // check below then shows that it sits on a direct child and not deeper.
    EXPECT_EQ(root->GetComponent<Game::Race::NitroTokenBehaviour>(), nullptr);
    auto* token =
        TessaroPlatform::Utils::Scene::SearchForFirstComponentInHierarchy<Game::Race::NitroTokenBehaviour>(
            root);
    ASSERT_NE(token, nullptr);
    GameObject* object = token->gameObject();
    EXPECT_EQ(object->transform()->parent(), root->transform());
    EXPECT_EQ(object->layer(), kPatternLayer);
    EXPECT_EQ(object->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(object->transform()->localRotation(), Engine::Quaternion::identity());
    EXPECT_EQ(object->transform()->localScale(), Vector3::one());
    EXPECT_TRUE(token->UseProximity());
    EXPECT_GT(token->ArrowOffsetFar(), 0.0f);
    ASSERT_NE(token->MaterialSkipped(), nullptr);
    // Shared with the lane, so that the lane's blinking and uber-nitro switches reach the tokens.
    EXPECT_EQ(token->Renderer()->sharedMaterial(), lane->MaterialNitroTokens());
    ASSERT_TRUE(token->ArrowLeft() != nullptr && token->ArrowRight() != nullptr);
    EXPECT_LT(token->ArrowLeft()->transform()->localPosition().x, 0.0f);
    EXPECT_GT(token->ArrowRight()->transform()->localPosition().x, 0.0f);
    for (GameObject* arrow : {token->ArrowLeft(), token->ArrowRight()}) {
        EXPECT_EQ(arrow->transform()->parent(), object->transform());
        ASSERT_NE(arrow->GetComponent<Engine::MeshFilter>(), nullptr);
        EXPECT_GT(arrow->GetComponent<Engine::MeshFilter>()->sharedMesh()->triangleCount(), 0u);
        EXPECT_EQ(arrow->GetComponent<Engine::MeshRenderer>()->sharedMaterial(),
                  lane->MaterialTapGuideNormal());
    }

    // The collider is the chip as it shows: rays from above hit it across its face and nowhere beside it.
    auto* collider = object->GetComponent<Engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    // Compares the vertices rather than the mesh pointers, so a collider with its own copy of the
    // chip's mesh would pass as well.
    EXPECT_EQ(collider->sharedMesh()->vertices(),
              object->GetComponent<Engine::MeshFilter>()->sharedMesh()->vertices());
    const float radius = PatternArt::Get().Look().Token.Radius;
    // Casts straight down from y = 3 over a distance of 10, that is to y = -7, and sees the
    // pattern layer alone. The points are world coordinates, so the token has to stand at the
    // origin. The lane made above cannot be hit, because it has no collider until it is built.
    auto hits = [](float x, float z) {
        return Engine::Physics::Raycast(Vector3(x, 3.0f, z), Vector3(0.0f, -1.0f, 0.0f), 10.0f,
                                        kPatternLayerMask)
            .has_value();
    };
    EXPECT_TRUE(hits(0.0f, 0.0f));
    // Brackets the rim: with a radius of 1 the rays at 0.9 must hit and the ray at 1.1 must miss.
    // The gap leaves room for a rim of straight edges, which runs inside the circle between its
    // corners.
    EXPECT_TRUE(hits(0.9f * radius, 0.0f));
    EXPECT_TRUE(hits(0.0f, -0.9f * radius));
    EXPECT_FALSE(hits(1.1f * radius, 0.0f));
    // Its faces look outwards: the top up.
    const Engine::Mesh& chip = *collider->sharedMesh();
    int up = 0;
    // The cross product of two edges gives the side a triangle faces, from its vertex order. For a
    // = (0,0,0), b = (0,0,1), c = (1,0,0) it is (0,1,0), so up; swapping b and c gives y = -1 and
    // fails. Vertical sides come out near y = 0, which the 1e-6 tolerance absorbs.
    chip.ForEachTriangle([&](int a, int b, int c) {
        const Vector3 n =
            Vector3::Cross(chip.vertices()[b] - chip.vertices()[a], chip.vertices()[c] - chip.vertices()[a]);
        up += n.y > 1e-6f ? 1 : 0;
        EXPECT_GE(n.y, -1e-6f);
    });
    // One upward triangle per segment, so a top that is partly missing or doubled shows in the
    // count.
    EXPECT_EQ(up, PatternArt::Get().Look().Token.Segments);
}

TEST_F(PatternTemplates, TheLaneLockHasItsRendererAndSettings) {
    PatternBehaviour* lane = LaneTemplate();
    GameObject* root = Make(GlobalConstants::PatternDriftLaneLockPrefab);
    ASSERT_TRUE(lane != nullptr && root != nullptr);
    auto* lock = root->GetComponent<Game::Race::DriftLaneLockBehaviour>();
    ASSERT_NE(lock, nullptr);
    EXPECT_GT(lock->Thickness(), 0.0f);
    EXPECT_GT(lock->ArrowOffsetFar(), 0.0f);
    EXPECT_NE(root->GetComponent<Engine::MeshFilter>(), nullptr);
    ASSERT_NE(lock->Renderer(), nullptr);
    EXPECT_FALSE(lock->Renderer()->enabled());  // until the car approaches
    EXPECT_EQ(lock->Renderer()->sharedMaterial(), lane->MaterialTapGuideDriftNormal());
}

TEST_F(PatternTemplates, TheCursorHasItsBarParticlesAndWorldSpaceTexts) {
    GameObject* root = Make(GlobalConstants::PatternCursorPrefab);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform()->localRotation(), Engine::Quaternion::identity());
    auto* cursor = root->GetComponent<Game::Race::PatternCursorBehaviour>();
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(cursor->Quad(), nullptr);
    EXPECT_FLOAT_EQ(cursor->Thickness(), PatternArt::Get().Look().Cursor.BarThickness);
    // The bar lies flat: its thickness axis runs along the car's forward axis, its face up.
    const Engine::Transform* bar = cursor->Quad()->transform();
    // Two axes pin the rotation: the quad's up must point forward and its back must point up, a
    // quarter turn about x. The dot product of unit vectors is 1 only when they agree; a tilt of t
    // radians gives about 1 - t*t/2, so 1e-5 allows some 0.0045 radians, a quarter of a degree.
    EXPECT_NEAR(Vector3::Dot(bar->rotation() * Vector3::up(), Vector3::forward()), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(bar->rotation() * Vector3::back(), Vector3::up()), 1.0f, 1e-5f);
    EXPECT_LT(bar->position().y, 0.0f);  // under the cursor, just over the lane

    EXPECT_FALSE(cursor->ParticlesDrift().empty());
    for (Engine::ParticleSystem* p : cursor->ParticlesDrift()) {
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->emissionEnabled());
        Game::Content::Testing::ExpectSoftParticles(*p);
    }
    EXPECT_FALSE(cursor->DriftParticlesEnabled());
    for (Engine::Text* text : {cursor->TextDriftLeft(), cursor->TextDriftRight(),
                               cursor->TextDriftLeftFinal(), cursor->TextDriftRightFinal()}) {
        ASSERT_NE(text, nullptr);
        const Engine::Canvas* canvas = Engine::Canvas::FindFor(text->transform());
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->renderMode(), Engine::RenderMode::WorldSpace);
        EXPECT_EQ(text->text(), "");
    }
    // Reads a text's horizontal offset. The static_cast checks nothing, so it holds only for UI
    // objects whose transform is a RectTransform; null is ruled out by the assert in the loop
    // above.
    auto across = [](const Engine::Text* text) {
        return static_cast<const Engine::RectTransform*>(text->transform())->anchoredPosition().x;
    };
    EXPECT_LT(across(cursor->TextDriftLeft()), 0.0f);
    EXPECT_GT(across(cursor->TextDriftRight()), 0.0f);
    ASSERT_NE(cursor->TextDriftLeftFinalResultPosition(), nullptr);
    ASSERT_NE(cursor->TextDriftRightFinalResultPosition(), nullptr);
    ASSERT_EQ(cursor->ColorsDrift().size(), 5u);
    for (const Engine::Color& c : cursor->ColorsDrift())
        EXPECT_EQ(c.a, 1.0f);
}

// Every race of the built-in sheets, its lane built on its circuit as the race builds the user's.
class RacePatterns : public ::testing::Test {
  protected:
    // Runs once for the suite, whose tests share the world and the loaded circuits through the
    // static pointers. The directories and the world come first, then the managers, then the scene
    // registrations that the loads below look up by name.
    static void SetUpTestSuite() {
        dirs_ = new Engine::Testing::ScopedDataDirs();
        world_ = new Engine::World(std::make_unique<Engine::ManualRealClock>());
        manager_ = DocumentManager::Create();
        instances_ = GameObject::Create("InstanceManager")
                         ->AddComponent<TessaroPlatform::Instancing::InstanceManager>();
        screen_ = GameObject::Create("SCR_Circuit")->AddComponent<CircuitScreen>();
        instances_->RegisterScene(screen_->gameObject());
        Game::Content::RegisterCircuitScenes();
        Game::Content::RegisterPatternTemplates();
        // Races may share a circuit scene, so each name is kept once, in order of first use: races
        // in A, B, A give A, B, and A is loaded a single time.
        std::vector<std::string> scenes;
        for (const auto& race : manager_->RacesList()) {
            if (std::find(scenes.begin(), scenes.end(), race->Scene) == scenes.end())
                scenes.push_back(race->Scene);
        }
        for (const std::string& scene : scenes)
            Engine::SceneManager::Get().LoadSceneAsync(scene);
        // The loads are asynchronous and advance with the world's frames. Nothing here checks that
        // they are done; a scene that is still missing shows up as a null circuit in the test.
        for (int frame = 0; frame < 5; ++frame)
            world_->Tick(1.0f / 60.0f);
    }
    static void TearDownTestSuite() {
        // The world goes before the directories, the reverse of the set-up. The screen and the
        // instance manager are components of objects in it, so their static pointers must not be
        // followed afterwards.
        delete world_;
        delete dirs_;
    }
    // Finds a circuit by its own Name(), not by its object's name, searching the hierarchy under
    // each root of the scene. The first match wins; null means that no circuit of that name was
    // found.
    static CircuitBehaviour* FindCircuit(const std::string& scene, const std::string& name) {
        auto& scenes = Engine::SceneManager::Get();
        for (GameObject* root : scenes.GetRootGameObjects(scenes.GetSceneByName(scene))) {
            std::vector<CircuitBehaviour*> found;
            TessaroPlatform::Utils::Scene::SearchForAllComponentsInHierarchy(root, found);
            for (CircuitBehaviour* c : found) {
                if (c->Name() == name) return c;
            }
        }
        return nullptr;
    }

    static inline Engine::Testing::ScopedDataDirs* dirs_ = nullptr;
    static inline Engine::World* world_ = nullptr;
    static inline DocumentManager* manager_ = nullptr;
    static inline TessaroPlatform::Instancing::InstanceManager* instances_ = nullptr;
    static inline CircuitScreen* screen_ = nullptr;
};

TEST_F(RacePatterns, EveryRacesPatternBuildsAWholeLaneOnItsCircuitWithinTheCaps) {
    const Game::Documents::GlobalParameters& gp = DocumentManager::GlobalParameters();
    ASSERT_FALSE(manager_->RacesList().empty());
    for (const auto& race : manager_->RacesList()) {
        SCOPED_TRACE(race->RaceId);
        CircuitBehaviour* circuit = FindCircuit(race->Scene, race->Circuit);
        // An assert leaves the whole test, so races after a failing one are not reached; the trace
        // above names the race that stopped it.
        ASSERT_NE(circuit, nullptr);

        // The walk is run here on its own to say what the lane must contain. Its spacing, block
        // length and circuit have to match those given to CreatePattern below, or the counts
        // compared after the build would differ for a reason outside the lane.
        Game::Race::PatternWalkSettings settings;
        settings.trackLength = circuit->Length();
        settings.trackStartPos = circuit->TrackStartPos();
        settings.isLoop = circuit->IsLoop();
        settings.splineFinishPercentage = circuit->SplineFinishPercentage();
        settings.vertexSpacing = gp.PatternVertexSpacing;
        settings.blockSize = gp.PatternBlockLength;
        settings.nitroTokenSize = gp.PatternNitroTokenSize;
        settings.withLaneLocks = true;
        std::string error;
        const auto layout = Game::Race::WalkPatternText(race->Pattern, settings, &error);
        ASSERT_TRUE(layout.has_value()) << error;
        EXPECT_FALSE(layout->capped);
        EXPECT_LE(layout->sections.size(), Game::Race::MaxPatternSections(settings));

        // Captures from just before the build, and anew for each race, so the count below covers
        // the instantiation and CreatePattern but not the circuit loads.
        Engine::LogCapture log;
        GameObject* object = TessaroPlatform::Instancing::InstanceManager::Instance()->Instantiate(
            screen_->gameObject(), std::nullopt, std::string(GlobalConstants::PatternPrefab), true);
        ASSERT_NE(object, nullptr);
        auto* lane = object->GetComponent<PatternBehaviour>();
        lane->CreatePattern(screen_, circuit, race->Pattern,
                            std::string(GlobalConstants::PatternNitroTokenPrefab),
                            std::string(GlobalConstants::PatternDriftLaneLockPrefab),
                            gp.PatternHeightOverRoad, gp.PatternLaneWidth, -3.0f, gp.PatternVertexSpacing,
                            gp.PatternBlockLength, Engine::Color32(255, 255, 255, 255));
        EXPECT_EQ(log.Count(Engine::LogType::Error) + log.Count(Engine::LogType::Warning), 0u);
        // The mesh has two vertices for each section of the walk, so 100 sections must give 200
        // vertices.
        EXPECT_EQ(lane->LaneMesh()->vertexCount(), 2 * layout->sections.size());
        // Drift is written as '-' in the pattern text. Both sides are booleans: a pattern without
        // a dash must have no drift length, and one with a dash must have some.
        EXPECT_EQ(lane->TotalDriftLaneLength() > 0.0f, race->Pattern.find('-') != std::string::npos);
        // The whole pattern is laid before the finish: every token, and no section past it.
        EXPECT_EQ(lane->TotalNitroTokens(), std::count(race->Pattern.begin(), race->Pattern.end(), 'o'));
        // Each lane lock of the layout becomes two lock behaviours, so 3 in the layout give 6
        // here.
        EXPECT_EQ(lane->DriftLaneLocks().size(), 2 * layout->laneLocks.size());
        for (const auto& section : lane->SegmentDriftLaneInfo()) {
            EXPECT_GE(section.segmentTrackPosition, circuit->TrackStartPos());
            // On an open circuit the sections must lie strictly before the finish. On a loop only
            // the lower bound above is checked.
            if (!circuit->IsLoop()) {
                EXPECT_LT(section.segmentTrackPosition, circuit->TrackFinishPos());
            }
        }
        // Destroyed at once, as no frame is ticked between races: the next lane is built with this
        // one already gone.
        Engine::DestroyImmediate(object);
    }
}

}  // namespace
