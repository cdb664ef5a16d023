// The car puppet: speeds, pose, wheels and steering, the chassis and its return, the fish-tail on game time,
// brake lights, lane effects and the race's skid effects, on a car built here.
#include "game/race/CarBehaviour.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Resources.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/ui/Easing.h"
#include "framework/ui/ScreenController.h"
#include "game/race/SkidMarkBehaviour.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/game/race/CarTestSupport.h"

namespace {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;
using Game::Race::CarBehaviour;
using Game::Race::SkidMarkBehaviour;
using Game::Race::Test::MakeTestCar;
using Game::Race::Test::TestCar;

constexpr float kTol = 1e-4f;

// The world is a member and so exists before SetUp builds the car in it. Its real clock is a
// manual one, so time moves by the ticks a test asks for and not by how fast the test runs.
class CarBehaviourTest : public ::testing::Test {
  protected:
    void SetUp() override { t = MakeTestCar(); }

    // Frames of `dt` seconds of game time.
    void Run(float seconds, float dt = 0.02f) {
        // The small slack absorbs rounding in the summed steps; without it, a sum just short of
        // `seconds` would run one frame too many. The time scale applies on top: at 0.5, five
        // frames of 0.05 s are 0.125 s of game time.
        for (float done = 0.0f; done < seconds - 1e-6f; done += dt)
            world.Tick(dt);
    }

    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    TestCar t;
};

TEST_F(CarBehaviourTest, ModifySpeedCountsTwiceAndNeverGoesBelowZero) {
    struct Case {
        float base, change, expected;
    };
    // The result is base + 2 x change with a floor of zero: 100 + 10 = 110, while 100 - 120 and 8
    // - 10 both end at 0.
    for (const Case& c : {Case{100, 5, 110}, Case{100, -60, 0}, Case{8, -5, 0}, Case{0, 0.5f, 1}}) {
        t.car->SetSpeedKmh(c.base);
        t.car->ModifySpeed(c.change);
        EXPECT_FLOAT_EQ(t.car->SpeedKmhNoBoost(), c.expected) << c.base << " + 2 x " << c.change;
    }
}

TEST_F(CarBehaviourTest, ClampSpeedTakesTheExcessFromBaseThenDriftThenUber) {
    struct Case {
        float base, drift, uber, max;
        float base1, drift1, uber1;
    };
    // In the second case the total is 120, so 20 must go: the base gives its 10 and drift the
    // other 10, leaving 40. In the third, 40 must go: the base has nothing, drift gives 10 and
    // uber 30. The last totals 60, below the maximum, and stays as it was.
    for (const Case& c : {Case{90, 20, 10, 100, 70, 20, 10}, Case{10, 50, 60, 100, 0, 40, 60},
                          Case{0, 10, 80, 50, 0, 0, 50}, Case{30, 20, 10, 100, 30, 20, 10}}) {
        t.car->SetSpeedKmh(c.base);
        t.car->SetBoostDriftKmh(c.drift);
        t.car->SetBoostUberNitroKmh(c.uber);
        t.car->ClampSpeed(c.max);
        EXPECT_FLOAT_EQ(t.car->SpeedKmhNoBoost(), c.base1);
        EXPECT_FLOAT_EQ(t.car->BoostDriftKmh(), c.drift1);
        EXPECT_FLOAT_EQ(t.car->BoostUberNitroKmh(), c.uber1);
        EXPECT_FLOAT_EQ(t.car->SpeedKmh(), c.base1 + c.drift1 + c.uber1);
    }
}

TEST_F(CarBehaviourTest, CreationGivesEveryWheelASteeringParentAndMeasuresItsRadius) {
    for (int w = 0; w < CarBehaviour::kWheelCount; ++w) {
        const auto slot = static_cast<CarBehaviour::Wheel>(w);
        GameObject* steer = t.car->WheelSteer(slot);
        ASSERT_NE(steer, nullptr);
        // The steering parent sits between the drift pivot and the wheel, so steering turns the
        // parent and rolling turns the wheel, and neither overwrites the other's rotation.
        EXPECT_EQ(t.wheels[static_cast<std::size_t>(w)]->transform()->parent(), steer->transform());
        EXPECT_EQ(steer->transform()->parent(), t.drift->transform());
        EXPECT_FLOAT_EQ(t.car->WheelRadius(slot), 0.3f);
    }
    // The two set by the model are kept; the two made stand where their wheels stood.
    EXPECT_EQ(t.car->WheelSteer(CarBehaviour::FrontLeft), t.ownSteers[0]);
    EXPECT_EQ(t.car->WheelSteer(CarBehaviour::RearRight), t.ownSteers[1]);
    GameObject* made = t.car->WheelSteer(CarBehaviour::FrontRight);
    EXPECT_EQ(made->name(), CarBehaviour::kSteeringParentName);
    // The new parent takes over the wheel's old local position and the wheel goes to zero beneath
    // it, so inserting the parent does not move the wheel.
    EXPECT_VEC3_NEAR(made->transform()->localPosition(), Vector3(0.8f, 0.0f, 1.4f), kTol);
    EXPECT_VEC3_NEAR(t.wheels[CarBehaviour::FrontRight]->transform()->localPosition(), Vector3::zero(), kTol);

    // The radius is the sphere's times the wheel's Y scale; no collider, no radius.
    t.wheels[0]->transform()->SetLocalScale(Vector3(1.0f, 2.0f, 1.0f));
    EXPECT_FLOAT_EQ(CarBehaviour::ComputeWheelRadius(t.wheels[0]), 0.6f);
    EXPECT_FLOAT_EQ(CarBehaviour::ComputeWheelRadius(t.chassis), 0.0f);
    EXPECT_FLOAT_EQ(CarBehaviour::ComputeWheelRadius(nullptr), 0.0f);
}

TEST_F(CarBehaviourTest, SpinWheelsTurnsByDistanceOverCircumferenceWithinOneTurn) {
    t.car->SpinWheels(1.0f, 1.0f, 1.0f);
    // A radius of 0.3 m gives a circumference of about 1.885 m, so one metre turns the wheel by
    // 360 / 1.885 = 190.9859 degrees.
    EXPECT_NEAR(t.car->WheelsAngleFrontLeft(), 190.9859f, 1e-3f);
    EXPECT_NEAR(t.car->WheelsAngleRearRight(), 190.9859f, 1e-3f);
    EXPECT_SAME_ROTATION(t.wheels[0]->transform()->localRotation(), Quaternion::Euler(190.9859f, 0.0f, 0.0f),
                         1e-6f);

    // Front and rear take their own multipliers; every angle stays within [0, 360), backwards too.
    const float before = t.car->WheelsAngleFrontRight();
    // The second argument scales the rear wheels and the third the front ones. The front gains two
    // more metres' worth, 572.96 degrees in all, which wraps to 212.96; the rear stays where it
    // was.
    t.car->SpinWheels(1.0f, 0.0f, 2.0f);
    EXPECT_NEAR(t.car->WheelsAngleFrontRight(), 190.9859f * 3.0f - 360.0f, 1e-3f);
    // Past a full turn the angle is the same float as the remainder of the division.
    const float radius = t.car->WheelRadius(CarBehaviour::FrontRight);
    // This compares exact floats, so the expression has to follow the order of operations in
    // SpinWheels. Regrouping the factors there can change the last bit and fail this.
    EXPECT_EQ(t.car->WheelsAngleFrontRight(),
              std::fmod(before + 1.0f / (2.0f * Engine::Mathf::PI * radius) * 360.0f * 2.0f, 360.0f));
    EXPECT_NEAR(t.car->WheelsAngleRearLeft(), 190.9859f, 1e-3f);
    // Front and rear now stand apart: each wheel takes the rotation of its own angle.
    const std::array<float, 4> angles = {t.car->WheelsAngleFrontLeft(), t.car->WheelsAngleFrontRight(),
                                         t.car->WheelsAngleRearLeft(), t.car->WheelsAngleRearRight()};
    for (std::size_t w = 0; w < angles.size(); ++w)
        EXPECT_EQ(t.wheels[w]->transform()->localRotation(), Quaternion::Euler(angles[w], 0.0f, 0.0f)) << w;
    // The steps are larger than a turn: 7.3 m is almost four turns and -11.1 m almost six, so
    // adding or taking off 360 once would not bring the angle into range. The negative steps
    // matter because std::fmod keeps the sign of its dividend.
    for (int i = 0; i < 50; ++i) {
        t.car->SpinWheels(i % 2 == 0 ? 7.3f : -11.1f, 1.0f, 1.0f);
        for (float a : {t.car->WheelsAngleFrontLeft(), t.car->WheelsAngleFrontRight(),
                        t.car->WheelsAngleRearLeft(), t.car->WheelsAngleRearRight()}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
}

TEST_F(CarBehaviourTest, AWheelWithoutRadiusDoesNotSpin) {
    // With a radius of zero the circumference is zero too, and dividing by it would put an
    // infinity or a NaN into the wheel's rotation. The angle has to stay at exactly 0 instead.
    TestCar flat = MakeTestCar(0.0f);
    flat.car->SpinWheels(5.0f, 1.0f, 1.0f);
    EXPECT_EQ(flat.car->WheelsAngleFrontLeft(), 0.0f);
    EXPECT_TRUE(Engine::TestUtil::Finite(flat.wheels[0]->transform()->localRotation()));
}

TEST_F(CarBehaviourTest, SteeringTurnsTheFrontSteeringParentsOnly) {
    // One angle is given to both front steering parents as a turn about Y. The rear parents exist
    // too, so this also checks that they are left alone.
    t.car->SetWheelSteeringDegrees(-35.0f);
    const Quaternion steered = Quaternion::Euler(0.0f, -35.0f, 0.0f);
    EXPECT_SAME_ROTATION(t.car->WheelSteer(CarBehaviour::FrontLeft)->transform()->localRotation(), steered,
                         1e-6f);
    EXPECT_SAME_ROTATION(t.car->WheelSteer(CarBehaviour::FrontRight)->transform()->localRotation(), steered,
                         1e-6f);
    EXPECT_SAME_ROTATION(t.car->WheelSteer(CarBehaviour::RearLeft)->transform()->localRotation(),
                         Quaternion::identity(), 1e-6f);
    EXPECT_SAME_ROTATION(t.car->WheelSteer(CarBehaviour::RearRight)->transform()->localRotation(),
                         Quaternion::identity(), 1e-6f);
}

TEST_F(CarBehaviourTest, MoveToPosesRootAndPivotsAndRollsTheWheels) {
    const Vector3 position(10.0f, 0.3f, -4.0f);
    const Quaternion orientation = Quaternion::Euler(0.0f, 30.0f, 0.0f);
    const Quaternion drift = Quaternion::Euler(0.0f, 6.0f, 0.0f);
    const Quaternion outOfControl = Quaternion::Euler(0.0f, -2.0f, 0.0f);
    // The position and orientation go to the root in world space, while the drift and
    // out-of-control rotations are local to their own pivots and so add to the car's heading. The
    // last argument is the distance rolled: half a metre gives half of 190.9859 degrees.
    t.car->MoveTo(position, orientation, drift, outOfControl, 0.5f);
    EXPECT_VEC3_NEAR(t.root->transform()->position(), position, kTol);
    EXPECT_SAME_ROTATION(t.car->Rotation(), orientation, 1e-6f);
    EXPECT_SAME_ROTATION(t.drift->transform()->localRotation(), drift, 1e-6f);
    EXPECT_SAME_ROTATION(t.outOfControl->transform()->localRotation(), outOfControl, 1e-6f);
    EXPECT_NEAR(t.car->WheelsAngleRearLeft(), 190.9859f * 0.5f, 1e-3f);
    EXPECT_EQ(t.car->DriftPivot(), t.drift->transform());
}

TEST_F(CarBehaviourTest, ChassisForcesTiltAndRollFromRest) {
    // Each unit of force gives 3 degrees and 0.03 m. The first force tilts about X and shifts
    // along Z, the second rolls about Z and shifts along X: 2 gives 6 degrees and 0.06 m. The 0.2
    // is the chassis's own rest height.
    t.car->SetChassisForces(1.0f, 2.0f);
    EXPECT_SAME_ROTATION(t.chassis->transform()->localRotation(), Quaternion::Euler(3.0f, 0.0f, 6.0f), 1e-6f);
    EXPECT_VEC3_NEAR(t.chassis->transform()->localPosition(), Vector3(0.06f, 0.2f, 0.03f), kTol);
    // Forces are measured from the rest pose and do not add up from call to call, so zero forces
    // restore the rest position with no tolerance needed.
    t.car->SetChassisForces(0.0f, 0.0f);
    EXPECT_EQ(t.chassis->transform()->localRotation(), Quaternion::Euler(0.0f, 0.0f, 0.0f));
    EXPECT_VEC3_NEAR(t.chassis->transform()->localPosition(), Vector3(0.0f, 0.2f, 0.0f), 0.0f);
}

TEST_F(CarBehaviourTest, ReleasedChassisEasesBackOnGameTimeAndEndsExactlyAtRest) {
    world.Tick(0.0f);  // the car's first frame
    t.car->SetChassisForces(0.8f, 0.0f);
    const Vector3 start = t.chassis->transform()->localPosition();
    t.car->ReleaseChassisForces(0.3f);
    // Three frames of 0.05 s reach half of the 0.3 s release. The quadratic ease-out is then at 1
    // - 0.5 x 0.5 = 0.75, so three quarters of the way back is already done.
    Run(0.15f, 0.05f);
    const float a = TessaroPlatform::UI::EaseProgress(TessaroPlatform::UI::Easing::EaseOutQuad, 0.5f);
    EXPECT_NEAR(a, 0.75f, 1e-6f);
    EXPECT_VEC3_NEAR(t.chassis->transform()->localPosition(),
                     Vector3::Lerp(start, Vector3(0.0f, 0.2f, 0.0f), a), 1e-4f);
    EXPECT_TRUE(t.car->IsReleasingChassisForces());

    // Half speed: the same game time takes twice the frames.
    Engine::Time::SetTimeScale(0.5f);
    Run(0.25f, 0.05f);
    EXPECT_TRUE(t.car->IsReleasingChassisForces()) << "0.125 s of game time of the 0.15 s left";
    // Two more frames at half speed add 0.05 s, which makes 0.175 s since the scale changed and
    // passes the 0.15 s that were left. The end pose is compared exactly, so the release must
    // finish on the rest values and not on a last interpolated step.
    Run(0.1f, 0.05f);
    EXPECT_FALSE(t.car->IsReleasingChassisForces());
    EXPECT_EQ(t.chassis->transform()->localRotation(), Quaternion::identity());
    EXPECT_EQ(t.chassis->transform()->localPosition(), Vector3(0.0f, 0.2f, 0.0f));

    // Once at rest the chassis takes new forces again.
    t.car->SetChassisForces(0.5f, 0.0f);
    // Further frames would show a release that was still running, since it would pull the chassis
    // away from its new 1.5 degrees.
    Run(0.2f);
    EXPECT_SAME_ROTATION(t.chassis->transform()->localRotation(), Quaternion::Euler(1.5f, 0.0f, 0.0f), 1e-6f);
}

TEST_F(CarBehaviourTest, FishTailSwingsFromTheDriftSideAndFadesOnGameTime) {
    world.Tick(0.0f);
    struct Case {
        float startAngle, expected;
    };
    // The sign of the swing comes from the drift's start angle and its size from the amplitude,
    // whose own sign does not count: -10 gives +10 after a drift of 20. A drift of 0 has no side
    // and gives no swing.
    for (const Case& c : {Case{20.0f, 10.0f}, Case{-20.0f, -10.0f}, Case{0.0f, 0.0f}}) {
        // Each case has to end the fish-tail of the one before, because a start is ignored while
        // one is running. On the first pass there is nothing to end.
        t.car->InterruptDriftFishTail();
        t.car->StartDriftFishTail(2.0f, c.startAngle, -10.0f, 120.0f, 1.0f);
        EXPECT_TRUE(t.car->HasFishTailActive());
        EXPECT_NEAR(t.car->FishTailAngle(), c.expected, 1e-4f) << "after a drift of " << c.startAngle;
    }
    t.car->InterruptDriftFishTail();
    t.car->StartDriftFishTail(2.0f, 20.0f, 10.0f, 120.0f, 1.0f);
    // A second start while one runs changes nothing.
    t.car->StartDriftFishTail(5.0f, -20.0f, 40.0f, 0.0f, 3.0f);
    // The ignored second start passed a speed of 0, so 120 shows that the first fish-tail kept its
    // own values.
    EXPECT_FLOAT_EQ(t.car->FishTailingStartSpeedKmh(), 120.0f);

    // At 1 s the envelope is (1 - 1/2)^2 and one whole period (1 Hz) has passed; reading the drift angle
    // stores it.
    Run(1.0f, 0.05f);
    // The swing begins at full amplitude, so after a whole period it is back at its peak and the
    // envelope alone decides: 0.25 x 10 = 2.5 degrees.
    EXPECT_NEAR(t.car->DriftAngle(), 0.25f * 10.0f, 1e-3f);
    t.car->SetDriftAngle(99.0f);
    EXPECT_NEAR(t.car->DriftAngle(), 0.25f * 10.0f, 1e-3f) << "a running fish-tail gives the angle";

    // A paused game holds it; past its end reading the drift angle gives 0 and ends it.
    Engine::Time::SetTimeScale(0.0f);
    Run(5.0f, 0.1f);
    EXPECT_TRUE(t.car->HasFishTailActive());
    Engine::Time::SetTimeScale(1.0f);
    // Together with the second before the pause this makes 2.05 s of game time, just past the 2 s
    // duration. The five paused seconds count for nothing.
    Run(1.05f, 0.05f);
    // This read must come before the next check, since it is what ends the expired fish-tail.
    EXPECT_EQ(t.car->DriftAngle(), 0.0f);
    EXPECT_FALSE(t.car->HasFishTailActive());
    t.car->SetDriftAngle(12.0f);
    EXPECT_EQ(t.car->DriftAngle(), 12.0f);
}

TEST_F(CarBehaviourTest, AnInterruptedFishTailGivesTheStoredDriftAngleBack) {
    t.car->SetDriftAngle(7.0f);
    // The drift angle is not read while this one runs. A read would store the fish-tail's angle
    // over the 7 that the interruption is expected to leave in place.
    t.car->StartDriftFishTail(1.0f, 7.0f, 7.0f, 0.0f, 0.8f);
    t.car->InterruptDriftFishTail();
    EXPECT_FALSE(t.car->HasFishTailActive());
    EXPECT_EQ(t.car->FishTailAngle(), 0.0f);
    EXPECT_EQ(t.car->DriftAngle(), 7.0f);
}

TEST_F(CarBehaviourTest, BrakeLightsAndLaneEffectsSwitch) {
    EXPECT_FALSE(t.car->BrakeLightsEnabled());
    t.car->SetBrakeLightsEnabled(true);
    EXPECT_TRUE(t.brakeLights->activeSelf());
    EXPECT_TRUE(t.car->BrakeLightsEnabled());
    t.car->SetBrakeLightsEnabled(false);
    EXPECT_FALSE(t.brakeLights->activeSelf());

    // Turned on beforehand so that the nitro systems start out in different states: the switch has
    // to leave both on, whatever each was before. The third system belongs to the uber effect and
    // must not follow.
    t.lane[1]->SetEmissionEnabled(true);
    t.car->SetPatternLaneNitroParticlesEnabled(true);
    EXPECT_TRUE(t.lane[0]->emissionEnabled());
    EXPECT_TRUE(t.lane[1]->emissionEnabled());
    EXPECT_FALSE(t.lane[2]->emissionEnabled());
    EXPECT_TRUE(t.car->PatternLaneNitroParticlesEnabled());
    EXPECT_FALSE(t.car->PatternLaneUberNitroParticlesEnabled());
    t.car->SetPatternLaneUberNitroParticlesEnabled(true);
    EXPECT_TRUE(t.car->PatternLaneUberNitroParticlesEnabled());
    // Reading follows the first system.
    t.lane[0]->SetEmissionEnabled(false);
    EXPECT_FALSE(t.car->PatternLaneNitroParticlesEnabled());
    // The first system is already off, so reading the effect says off while the second still
    // emits. The setter therefore has to write to the systems without first comparing with that
    // reading.
    t.car->SetPatternLaneNitroParticlesEnabled(false);
    EXPECT_FALSE(t.lane[1]->emissionEnabled());

    // With an empty list there is no first system to read, and the answer has to be false.
    t.car->SetPatternLaneNitroParticleSystems({});
    EXPECT_FALSE(t.car->PatternLaneNitroParticlesEnabled());
}

TEST_F(CarBehaviourTest, SkidSwitchBeforeTheSkidEffectsExistOnlyStoresTheFlag) {
    EXPECT_TRUE(t.car->SkidVisualFXEnabled());
    // The flag is on by default and can be changed before any smoke or marks have been made. The
    // empty lists below show that switching does not create them.
    t.car->SetSkidVisualFXEnabled(false);
    EXPECT_FALSE(t.car->SkidVisualFXEnabled());
    EXPECT_TRUE(t.car->SkidParticleSystems().empty());
    EXPECT_TRUE(t.car->SkidMarks().empty());
}

// The race's skid effects, made through the instance manager under a screen's object.
class CarSkidEffectsTest : public CarBehaviourTest {
  protected:
    // The least a screen needs here: a scene name, and an object for the marks to be placed under.
    class TestScreen : public TessaroPlatform::UI::ScreenController {
      public:
        std::string SceneName() const override { return "SCR_Test"; }
    };

    void SetUp() override {
        // The base set-up builds the car used at the end of this one, so it has to run first.
        CarBehaviourTest::SetUp();
        // Templates must be registered before EnableSkidVisualFX looks up their names, since an
        // unknown name makes no effect. Each call of the function builds a new object, so the
        // smoke systems are separate.
        Engine::Resources::RegisterTemplate("Test/SkidSmoke", [] {
            auto* smoke = GameObject::Create("Smoke")->AddComponent<Engine::ParticleSystem>();
            smoke->SetEmissionEnabled(false);
            smoke->SetRateOverTime(50.0f);
            return smoke->gameObject();
        });
        Engine::Resources::RegisterTemplate("Test/SkidMark", [] {
            GameObject* mark = GameObject::Create("Mark");
            mark->AddComponent<SkidMarkBehaviour>();
            return mark;
        });
        instances =
            GameObject::Create("Instances")->AddComponent<TessaroPlatform::Instancing::InstanceManager>();
        screen = GameObject::Create("Screen")->AddComponent<TestScreen>();
        // The screen's object is registered as a scene before the effects are made, because the
        // marks are created through the instance manager beneath it.
        instances->RegisterScene(screen->gameObject());
        t.car->EnableSkidVisualFX(screen, "Test/SkidSmoke", "Test/SkidMark", 12.5f);
    }

    TessaroPlatform::Instancing::InstanceManager* instances = nullptr;
    TestScreen* screen = nullptr;
};

TEST_F(CarSkidEffectsTest, SmokeSitsAtEverySkidPositionAndMarksFollowTheWheelsContactPoints) {
    ASSERT_EQ(t.car->SkidParticleSystems().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        Engine::Transform* smoke = t.car->SkidParticleSystems()[i]->transform();
        // Smoke is a child of the car's skid position with no offset of its own, so it travels
        // with the car.
        EXPECT_EQ(smoke->parent(), t.skidPositions[i]);
        EXPECT_EQ(smoke->localPosition(), Vector3::zero());
        EXPECT_EQ(smoke->localRotation(), Quaternion::identity());
        EXPECT_FALSE(instances->IsTracked(smoke->gameObject())) << "unpooled";
    }
    ASSERT_EQ(t.car->SkidMarks().size(), 4u);
    for (int w = 0; w < CarBehaviour::kWheelCount; ++w) {
        SkidMarkBehaviour* mark = t.car->SkidMarks()[static_cast<std::size_t>(w)];
        // A mark follows the steering parent and not the wheel, which spins: an offset in the
        // wheel's own space would circle the axle. Under the parent, the wheel's radius of 0.3
        // straight down stays at the contact point.
        EXPECT_EQ(mark->Source(), t.car->WheelSteer(static_cast<CarBehaviour::Wheel>(w))->transform());
        EXPECT_VEC3_NEAR(mark->LocalOffset(), Vector3(0.0f, -0.3f, 0.0f), 0.0f);
        // Marks hang under the screen and not under the car, so the car's movement does not carry
        // along what has been laid.
        EXPECT_EQ(mark->transform()->parent(), screen->transform());
        EXPECT_FALSE(instances->IsTracked(mark->gameObject()));
    }
    EXPECT_FLOAT_EQ(t.car->DriftAngleSkidThreshold(), 12.5f);

    // The switch now reaches the smoke and the marks.
    t.car->SetSkidVisualFXEnabled(false);
    for (const auto& smoke : t.car->SkidParticleSystems())
        EXPECT_FALSE(smoke->emissionEnabled());
    for (const auto& mark : t.car->SkidMarks())
        EXPECT_FALSE(mark->Emitting());
    t.car->SetSkidVisualFXEnabled(true);
    EXPECT_TRUE(t.car->SkidParticleSystems()[1]->emissionEnabled());
    EXPECT_TRUE(t.car->SkidMarks()[3]->Emitting());
}

TEST_F(CarSkidEffectsTest, ResetPutsTheCarBackToTheStartOfARace) {
    t.car->SetSpeedKmh(80.0f);
    t.car->SetBoostDriftKmh(10.0f);
    t.car->SetBoostUberNitroKmh(20.0f);
    // Stored before the fish-tail starts, so that Reset has two sources of drift angle to clear.
    // Ending the fish-tail alone would bring this 15 back.
    t.car->SetDriftAngle(15.0f);
    t.car->SetOutOfControlAngle(4.0f);
    t.car->SpinWheels(2.0f, 1.0f, 1.0f);
    t.car->StartDriftFishTail(1.0f, 15.0f, 15.0f, 80.0f, 0.8f);
    t.car->SetBrakeLightsEnabled(true);
    t.car->SetPatternLaneNitroParticlesEnabled(true);
    t.car->SetPatternLaneUberNitroParticlesEnabled(true);
    t.car->SetSkidVisualFXEnabled(true);
    // Drive so that smoke puffs and marks are laid.
    world.Tick(0.0f);
    // The car moves one metre per frame for half a second. That leaves time for smoke at 50 puffs
    // a second and gives the marks a distance to be laid over.
    for (int i = 1; i <= 10; ++i) {
        t.car->MoveTo(Vector3(0.0f, 0.3f, static_cast<float>(i)), Quaternion::identity(),
                      Quaternion::identity(), Quaternion::identity(), 1.0f);
        world.Tick(0.05f);
    }
    // Without puffs and laid marks the checks after Reset would pass on effects that were empty
    // from the start, so the test stops here if there are none.
    ASSERT_GT(t.car->SkidParticleSystems()[0]->particleCount(), 0u);
    ASSERT_FALSE(t.car->SkidMarks()[0]->MarkMesh()->GetIndices(0).empty());

    t.car->Reset();
    EXPECT_EQ(t.car->SpeedKmh(), 0.0f);
    EXPECT_EQ(t.car->DriftAngle(), 0.0f);
    EXPECT_EQ(t.car->OutOfControlAngle(), 0.0f);
    EXPECT_FALSE(t.car->HasFishTailActive());
    EXPECT_EQ(t.car->WheelsAngleFrontLeft(), 0.0f);
    EXPECT_EQ(t.car->WheelsAngleRearRight(), 0.0f);
    EXPECT_FALSE(t.car->BrakeLightsEnabled());
    // Reset turns the skid effects off, although a newly made car starts with the flag on. A race
    // that wants them has to switch them on again.
    EXPECT_FALSE(t.car->SkidVisualFXEnabled());
    EXPECT_FALSE(t.car->PatternLaneNitroParticlesEnabled());
    EXPECT_FALSE(t.car->PatternLaneUberNitroParticlesEnabled());
    for (const auto& smoke : t.car->SkidParticleSystems()) {
        EXPECT_EQ(smoke->particleCount(), 0u);
        EXPECT_FALSE(smoke->emissionEnabled());
    }
    for (const auto& mark : t.car->SkidMarks()) {
        EXPECT_TRUE(mark->MarkMesh()->GetIndices(0).empty());
        EXPECT_FALSE(mark->Emitting());
        // The next mark starts from the first segment again, in a mesh that has no triangles left.
        EXPECT_EQ(mark->CurrentSegmentIndex(), 0);
    }
}

TEST_F(CarSkidEffectsTest, MissingTemplatesMakeNoEffects) {
    // A second car is needed because the fixture's own already has its effects from SetUp.
    TestCar other = MakeTestCar();
    // Names without a template leave the lists empty and put no null entries in them, so code that
    // walks the lists needs no check for each element.
    other.car->EnableSkidVisualFX(screen, "Test/Nothing", "Test/Nothing", 10.0f);
    EXPECT_TRUE(other.car->SkidParticleSystems().empty());
    EXPECT_TRUE(other.car->SkidMarks().empty());
    // Neither call has a result to compare: the switch and Reset must simply run to the end on a
    // car without smoke or marks.
    other.car->SetSkidVisualFXEnabled(true);
    other.car->Reset();
}

}  // namespace
