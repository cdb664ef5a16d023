/*
 * Support for tests that build race lanes from pattern text inside a small running world. The
 * fixture's constructor pins the tuning values, makes the instance manager, the screen and the
 * materials, and registers three template builders under test names. A test then makes a circuit
 * with Straight, hands it to Lane, which instantiates the lane template and fills it from the
 * text, and moves time on with Frame or Frames. A test that needs race events or a drift angle
 * adds the fake race, which registers itself as the race context and records the texts it is asked
 * to show.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/spline/SplineShape.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/ui/ScreenController.h"
#include "game/data/DocumentManager.h"
#include "game/race/CircuitBehaviour.h"
#include "game/race/DriftLaneLockBehaviour.h"
#include "game/race/NitroTokenBehaviour.h"
#include "game/race/PatternBehaviour.h"
#include "game/race/RaceContext.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace Game::Testing {

// The circuit screen the race makes its lane objects under.
class TestCircuitScreen : public TessaroPlatform::UI::ScreenController {
  public:
    // The same name is given to the game object that carries this screen in the fixture's
    // constructor, so change both together.
    std::string SceneName() const override { return "SCR_TestCircuit"; }
};

// The race manager as the pattern cursor sees it: events the test raises, the user's drift angle the test
// sets, and the floating words it was asked for.
class FakeRace : public Engine::Behaviour, public Race::RaceContext {
  public:
    struct Word {
        // Borrowed from the caller: read it only while the object it belongs to still exists.
        Engine::Transform* position = nullptr;
        std::string text;
        bool alignRight = false;
        float startDelay = 0.0f;
        Engine::Color color;
    };

    float UserDriftAngle() const override { return userDriftAngle; }
    void CreateCursorTextEffect(Engine::Transform* position, const std::string& text, bool alignRight,
                                float startDelay, const Engine::Color& color) override {
        // The braces fill Word's fields in the order they are declared, so a new or moved field
        // there has to be matched here.
        words.push_back({position, text, alignRight, startDelay, color});
    }

    float userDriftAngle = 0.0f;
    std::vector<Word> words;

  protected:
    // The context is registered from Awake until OnDestroy. The unregister call isn't told which
    // race is going, so keep one FakeRace alive at a time.
    void Awake() override { RegisterRaceContext(*this); }
    void OnDestroy() override { UnregisterRaceContext(); }
};

// A world with the built-in sheets (the tuning values the lane reads pinned below), the instance manager
// with a circuit screen registered, and small templates of a lane ("Test/Pattern"), a token
// ("Test/NitroToken": a 1 x 1 square on a child "Token" with two arrow children) and a lane lock
// ("Test/DriftLaneLock"). Lanes lie on the test layer kLayer.
class PatternTest : public ::testing::Test {
  protected:
    static constexpr int kLayer = 8;
    // One bit for the layer: 1 << 8 = 256. It is derived from kLayer so that ray or overlap masks
    // follow when the layer changes.
    static constexpr std::uint32_t kMask = 1u << kLayer;
    static constexpr float kLaneWidth = 1.6f;
    static constexpr float kHeight = 0.05f;
    static constexpr float kUserOffset = -3.0f;
    static constexpr const char* kPattern = "Test/Pattern";
    static constexpr const char* kToken = "Test/NitroToken";
    static constexpr const char* kLock = "Test/DriftLaneLock";

    PatternTest() {
        // Comes first because the parameters written below are reached through the document
        // manager.
        documents = Managers::DocumentManager::Create();
        Documents::GlobalParameters& gp = Parameters();
        gp.PatternNitroTokenSize = 2.0f;
        gp.LastPatternCheckStepThresholdDistance = 1.0f;
        gp.PatternConsumeRefillWait = 1.5f;
        gp.PatternConsumeRefillDistance = 20.0f;
        gp.NitroLockOnMinSpeed = 50.0f;
        gp.NitroLockOnMaxSpeed = 150.0f;
        gp.NitroLockOnMinDistance = 10.0f;
        gp.NitroLockOnMaxDistance = 30.0f;
        // Kept in rising order, 40 < 75 < 90, so that a drift percentage falls into one grade: 80
        // passes OK and Great but not Awesome.
        gp.DriftResultPercentOK = 40.0f;
        gp.DriftResultPercentGreat = 75.0f;
        gp.DriftResultPercentAwesome = 90.0f;
        instances = Engine::GameObject::Create("InstanceManager")
                        ->AddComponent<TessaroPlatform::Instancing::InstanceManager>();
        screen = Engine::GameObject::Create("SCR_TestCircuit")->AddComponent<TestCircuitScreen>();
        instances->RegisterScene(screen->gameObject());
        // The list holds addresses so that the loop assigns the members themselves; a list of the
        // shared pointers would hold copies. Create is called once per member, which lets a test
        // tell by pointer which material a renderer was given.
        for (auto* m : {&drift, &driftUber, &tokens, &tokensUber, &guide, &guideUber, &lockGuide,
                        &lockGuideUber, &skipped})
            *m = Engine::Material::Create("Transparent/Opacity");
        // The builders keep a plain pointer to this fixture and read its materials when they run,
        // so the materials are made first and a template can be instantiated only while the
        // fixture lives.
        Engine::Resources::RegisterTemplate(kPattern, [this] { return BuildLane(); });
        Engine::Resources::RegisterTemplate(kToken, [this] { return BuildToken(); });
        Engine::Resources::RegisterTemplate(kLock, [this] { return BuildLock(); });
    }

    // A reference to the live values, not a copy: a test may change one for itself, and the
    // constructor sets the pinned ones again for the next test, since gtest builds a new fixture
    // for each.
    static Documents::GlobalParameters& Parameters() { return Managers::DocumentManager::GlobalParameters(); }

    // An open straight of `length` metres along +Z from the origin.
    static Race::CircuitBehaviour* Straight(float length, float startPercent = 0.0f,
                                            float finishPercent = 100.0f) {
        Engine::GameObject* root = Engine::GameObject::Create("Circuit");
        auto* circuit = root->AddComponent<Race::CircuitBehaviour>();
        auto* shape =
            Engine::GameObject::Create("Shape", root->transform())->AddComponent<Engine::SplineShape>();
        // Two control points, at z = 0 and z = length. Build may give no spline, in which case the
        // shape stays empty and the circuit is still returned.
        auto spline = Engine::Spline::Build({{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, length, 0.0f}}, false);
        if (spline) shape->AddSpline(std::move(*spline));
        circuit->SetShape(shape);
        circuit->SetSplineStartPercentage(startPercent);
        circuit->SetSplineFinishPercentage(finishPercent);
        return circuit;
    }

    // A lane of `text` on the circuit, as the race builds the user's (with lane locks) or the opponent's.
    Race::PatternBehaviour* Lane(const std::string& text, Race::CircuitBehaviour* circuit, bool user = true,
                                 float vertexSpacing = 0.5f, float blockSize = 2.0f) {
        // Depends on the constructor having registered the screen's object as a scene and kPattern
        // as a template. The result is used without a null check.
        Engine::GameObject* object =
            instances->Instantiate(screen->gameObject(), std::nullopt, kPattern, true);
        auto* lane = object->GetComponent<Race::PatternBehaviour>();
        // The user flag picks the lock template and the side: offset -3 for the user, +3 for the
        // opponent. With the default spacing of 0.5 and blocks of 2, a block holds 2 / 0.5 = 4
        // sections, so "--" gives 8, at 0 to 3.5 m.
        lane->CreatePattern(screen, circuit, text, kToken, user ? kLock : "", kHeight, kLaneWidth,
                            user ? kUserOffset : -kUserOffset, vertexSpacing, blockSize,
                            Engine::Color32(255, 255, 255, 255));
        return lane;
    }

    void Frame(float dt = 1.0f / 60.0f) { world.Tick(dt); }
    // Frames(90) advances about 1.5 s, as long as PatternConsumeRefillWait. The steps are floats
    // and their sum may land slightly off, so go a frame or more beyond a limit rather than
    // exactly onto it.
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i)
            world.Tick(dt);
    }

    // A flat square in the XZ plane, centred on the origin: size 1 puts the corners at -0.5 and
    // 0.5.
    static std::shared_ptr<Engine::Mesh> Square(float size, const char* name) {
        auto mesh = std::make_shared<Engine::Mesh>(name);
        const float h = size * 0.5f;
        mesh->SetVertices({{-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, h}, {h, 0.0f, -h}});
        // Both triangles share the diagonal 0-2 and wind the same way, their edge cross products
        // pointing along +Y. Reversing one would turn half of the square face down.
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        return mesh;
    }

    // Members are built in this order and destroyed in reverse, so the data directories and the
    // world exist before the constructor body creates objects, and the directories outlast the
    // world.
    Engine::Testing::ScopedDataDirs dirs;
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    Managers::DocumentManager* documents = nullptr;
    TessaroPlatform::Instancing::InstanceManager* instances = nullptr;
    TestCircuitScreen* screen = nullptr;
    std::shared_ptr<Engine::Material> drift, driftUber, tokens, tokensUber, guide, guideUber, lockGuide,
        lockGuideUber, skipped;

  private:
    // Gives the lane its layer and materials but no text; it stays without a pattern until Lane
    // calls CreatePattern.
    Engine::GameObject* BuildLane() {
        Engine::GameObject* root = Engine::GameObject::Create("Pattern");
        root->SetLayer(kLayer);
        auto* lane = root->AddComponent<Race::PatternBehaviour>();
        lane->SetMaterialDrift(drift);
        lane->SetMaterialDriftUberMode(driftUber);
        lane->SetMaterialNitroTokens(tokens);
        lane->SetMaterialNitroTokensUberMode(tokensUber);
        lane->SetMaterialTapGuideNormal(guide);
        lane->SetMaterialTapGuideUberMode(guideUber);
        lane->SetMaterialTapGuideDriftNormal(lockGuide);
        lane->SetMaterialTapGuideDriftUberMode(lockGuideUber);
        return root;
    }
    // The mesh, collider and behaviour sit on the child "Token", not on the root that is returned,
    // so a test has to go through the child to reach them. The child gets kLayer; the arrows are
    // given neither that layer nor a collider.
    Engine::GameObject* BuildToken() {
        Engine::GameObject* root = Engine::GameObject::Create("NitroToken");
        Engine::GameObject* token = Engine::GameObject::Create("Token", root->transform());
        token->SetLayer(kLayer);
        token->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Square(1.0f, "Token"));
        token->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(tokens);
        token->AddComponent<Engine::MeshCollider>();
        std::vector<Engine::GameObject*> arrows;
        // Left comes first: arrows[0] is the one at x = -1 and arrows[1] the one at x = 1, which
        // the setters below rely on.
        for (float x : {-1.0f, 1.0f}) {
            Engine::GameObject* arrow =
                Engine::GameObject::Create(x < 0 ? "ArrowLeft" : "ArrowRight", token->transform());
            arrow->transform()->SetLocalPosition(Engine::Vector3(x, 0.0f, 0.0f));
            arrow->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Square(0.3f, "Arrow"));
            arrow->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(guide);
            arrows.push_back(arrow);
        }
        auto* behaviour = token->AddComponent<Race::NitroTokenBehaviour>();
        behaviour->SetArrowOffsetFar(1.2f);
        behaviour->SetMaterialSkipped(skipped);
        behaviour->SetArrowLeft(arrows[0]);
        behaviour->SetArrowRight(arrows[1]);
        return root;
    }
    // The mesh filter starts without a mesh and the renderer disabled, so a fresh lock draws
    // nothing until both have been set.
    Engine::GameObject* BuildLock() {
        Engine::GameObject* root = Engine::GameObject::Create("DriftLaneLock");
        root->AddComponent<Engine::MeshFilter>();
        auto* renderer = root->AddComponent<Engine::MeshRenderer>();
        renderer->SetSharedMaterial(lockGuide);
        renderer->SetEnabled(false);
        auto* lock = root->AddComponent<Race::DriftLaneLockBehaviour>();
        lock->SetThickness(0.25f);
        lock->SetArrowOffsetFar(1.5f);
        return root;
    }
};

}  // namespace Game::Testing
