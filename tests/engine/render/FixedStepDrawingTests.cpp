#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace Engine;
using Testing::Headless;
using Testing::MakeCamera;
using Testing::MakeRenderer;

namespace {

// Steps and frames that binary floating point holds exactly, so the accumulator's fraction is exact.
constexpr float kStep = 1.0f / 64.0f;
constexpr float kFrame = 1.5f * kStep;

// Moves its object one unit along X (and turns it 90 degrees about Y) in every fixed step, as the race
// moves the cars.
class FixedStepMover : public Behaviour {
  public:
    bool turn = false;
    void FixedUpdate() override {
        transform()->SetLocalPosition(transform()->localPosition() + Vector3(1, 0, 0));
        if (turn) transform()->Rotate(Vector3(0, 90, 0));
    }
};

class FixedStepDrawingTest : public ::testing::Test {
  protected:
    FixedStepDrawingTest() : world(std::make_unique<ManualRealClock>()) {
        Application::ResetForTests();
        world.time().fixedDeltaTime = kStep;
        camera = MakeCamera("Camera", Vector3(0, 0, -10));
        car = MakeRenderer("Car", Vector3::zero(), Material::Create(Shader::kUnlitVertexColor));
        mover = car->gameObject()->AddComponent<FixedStepMover>();
    }
    ~FixedStepDrawingTest() override { Application::ResetForTests(); }

    const DrawItem& CarItem() const {
        const CameraDrawList* list = Headless().LastListOf(camera);
        EXPECT_NE(list, nullptr);
        EXPECT_EQ(list->opaque.size(), 1u);
        return list->opaque.at(0);
    }
    static Vector3 Translation(const Matrix4x4& m) { return m.MultiplyPoint3x4(Vector3::zero()); }

    World world;
    Camera* camera = nullptr;
    MeshRenderer* car = nullptr;
    FixedStepMover* mover = nullptr;
};

TEST_F(FixedStepDrawingTest, MotionOfFixedStepsIsDrawnBetweenTheLastTwoPosesByTheBankedFraction) {
    // Frames of one and a half steps: the steps run so far and the accumulator's fraction afterwards.
    struct Frame {
        int stepsSoFar;
        float fraction;
    };
    const Frame frames[] = {{1, 0.5f}, {3, 0.0f}, {4, 0.5f}, {6, 0.0f}};
    for (const Frame& f : frames) {
        world.Tick(kFrame);
        SCOPED_TRACE(f.stepsSoFar);
        // The model holds the pose of the last step; the drawing lags it by the part of a step not yet run.
        EXPECT_FLOAT_EQ(car->transform()->position().x, static_cast<float>(f.stepsSoFar));
        EXPECT_NEAR(world.fixedStepFraction(), f.fraction, 1e-4f);
        EXPECT_NEAR(Translation(CarItem().localToWorld).x, static_cast<float>(f.stepsSoFar - 1) + f.fraction,
                    1e-4f);
    }
}

TEST_F(FixedStepDrawingTest, AFrameWithoutAStepKeepsInterpolatingTheLastStep) {
    world.Tick(1.25f * kStep);  // one step, a quarter banked
    EXPECT_NEAR(Translation(CarItem().localToWorld).x, 0.25f, 1e-4f);
    world.Tick(0.5f * kStep);  // no step: three quarters banked
    EXPECT_FLOAT_EQ(car->transform()->position().x, 1.0f);
    EXPECT_NEAR(Translation(CarItem().localToWorld).x, 0.75f, 1e-4f);
}

TEST_F(FixedStepDrawingTest, ChildrenFollowTheirMovingParentAndRotationsAreInterpolated) {
    mover->turn = true;
    GameObject* wheel = GameObject::Create("Wheel", car->transform());
    wheel->transform()->SetLocalPosition(Vector3(0, 0, 1));
    wheel->AddComponent<MeshFilter>()->SetSharedMesh(Testing::QuadMesh());
    wheel->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(Shader::kUnlitVertexColor));

    world.Tick(kFrame);  // one step: 0 -> 1 along X and 0 -> 90 degrees about Y; half of it drawn
    const CameraDrawList* list = Headless().LastListOf(camera);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->opaque.size(), 2u);
    const DrawItem& wheelItem = list->opaque[0].renderer == car ? list->opaque[1] : list->opaque[0];
    // At 45 degrees the wheel's offset (0, 0, 1) points between +Z and +X.
    const Vector3 drawn = Translation(wheelItem.localToWorld);
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(drawn.x, 0.5f + s, 1e-4f);
    EXPECT_NEAR(drawn.z, s, 1e-4f);
    // The model is at the step's end: 90 degrees, the wheel along +X.
    EXPECT_NEAR(wheel->transform()->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(wheel->transform()->position().z, 0.0f, 1e-4f);
}

TEST_F(FixedStepDrawingTest, ACameraMovedInFixedStepsViewsFromItsDrawnPose) {
    camera->gameObject()->AddComponent<FixedStepMover>();
    world.Tick(kFrame);
    const CameraDrawList* list = Headless().LastListOf(camera);
    ASSERT_NE(list, nullptr);
    EXPECT_NEAR(list->position.x, 0.5f, 1e-4f);
    EXPECT_NEAR(list->worldToCamera.MultiplyPoint3x4(Vector3(0.5f, 0, -10)).x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 1.0f);
    EXPECT_NEAR(camera->worldToCameraMatrix().MultiplyPoint3x4(Vector3(1, 0, -10)).x, 0.0f, 1e-4f);
}

TEST_F(FixedStepDrawingTest, AWriteOutsideTheStepsIsDrawnAsItStands) {
    world.Tick(kFrame);
    car->transform()->SetPosition(Vector3(4, 0, 0));  // a teleport in Update, say
    world.time().fixedAccumulator = 0.5 * kStep;
    Headless().Clear();
    world.Service<RenderSystem>().RenderFrame();
    EXPECT_NEAR(Translation(CarItem().localToWorld).x, 4.0f, 1e-4f);
}

TEST_F(FixedStepDrawingTest, ObjectsThatNoStepWritesAreNotKept) {
    GameObject* still = GameObject::Create("Still");
    world.Tick(kFrame);
    still->transform()->SetPosition(Vector3(3, 0, 0));  // outside a step
    EXPECT_EQ(world.fixedStepPoses().size(), 1u);       // the mover's object alone

    // A transform that stops being written leaves at the next step; one that is destroyed is dropped.
    mover->SetEnabled(false);
    world.Tick(kStep);
    EXPECT_EQ(world.fixedStepPoses().size(), 0u);
    mover->SetEnabled(true);
    world.Tick(kStep);
    EXPECT_EQ(world.fixedStepPoses().size(), 1u);
    DestroyImmediate(car->gameObject());
    world.Tick(kStep);
    EXPECT_EQ(world.fixedStepPoses().size(), 0u);
}

TEST_F(FixedStepDrawingTest, LocalSpaceParticlesMoveWithTheirDrawnObject) {
    auto* ps = car->gameObject()->AddComponent<ParticleSystem>();
    ps->SetMaterial(Material::Create(Shader::kAdditive));
    ps->SetShape(ParticleShape::Point);
    ps->SetStartSpeed(ParticleRange(0.0f));
    ps->SetRateOverTime(0);
    ps->SetBursts({{0.0f, 1}});
    ps->SetSimulationSpace(ParticleSimulationSpace::Local);
    world.Tick(kFrame);
    const CameraDrawList* list = Headless().LastListOf(camera);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->particles.size(), 1u);
    EXPECT_NEAR(list->particles[0].position.x, 0.5f, 1e-4f);
}

}  // namespace
