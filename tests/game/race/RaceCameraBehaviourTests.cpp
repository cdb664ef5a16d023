// The race camera: its views, the link to the car behind, the drift effect, slow motion and pause, the
// pass-by with its shake and sound, on a car built here.
#include "game/race/RaceCameraBehaviour.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/CreationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/core/Utils/Math.h"
#include "tests/engine/math/MathTestUtil.h"
#include "tests/game/race/CarTestSupport.h"

namespace {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;
using Game::Race::RaceCameraBehaviour;
using Game::Race::RaceState;
using Game::Race::Test::MakeTestCar;
using Game::Race::Test::TestCar;
using View = RaceCameraBehaviour::View;

// Fixture shared by the tests in this group: a camera at kStart, its behaviour and a test car that
// is not linked yet. A test picks a view itself, then moves the car by hand and calls Step.
class RaceCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            // The batch ends with this inner block, so the camera object has its position and its
            // camera set before the batch closes, and before the car is made and the first tick
            // runs.
            const Engine::CreationBatch batch;
            GameObject* object = GameObject::Create("RaceCamera");
            object->transform()->SetPosition(kStart);
            camera = object->AddComponent<Engine::Camera>();
            race = object->AddComponent<RaceCameraBehaviour>();
            race->SetCamera(camera);
        }
        t = MakeTestCar();
        world.Tick(0.02f);
    }

    // One race step: a frame, then the camera's update at its end, as the race makes it.
    void Step(int steps = 1) {
        // The tick goes first so that deltaTime() belongs to the frame just run. At normal time
        // scale a step is 0.02 s, so Step(10) stands for 0.2 s.
        for (int i = 0; i < steps; ++i) {
            world.Tick(0.02f);
            race->UpdateCamera(Engine::Time::deltaTime(), RaceState::Straight);
        }
    }

    Engine::Transform* Cam() const { return camera->transform(); }
    Engine::Transform* Car() const { return t.root->transform(); }
    // Where the behind view stands: 2 m ahead of and 1 m above the car's anchor.
    Vector3 BehindPosition() const {
        // The offsets run along the anchor's own axes, not the car's, so the anchor's pitch tilts
        // them too.
        return Car()->TransformPoint(t.camera01->localPosition()) + t.camera01->forward() * 2.0f +
               t.camera01->up();
    }

    static constexpr Vector3 kStart{0.0f, 1.0f, 12.0f};
    // Built together with the fixture, so the world already exists when SetUp creates objects.
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    Engine::Camera* camera = nullptr;
    RaceCameraBehaviour* race = nullptr;
    TestCar t;
};

TEST_F(RaceCameraTest, StartsWithNoViewWhereItWasPlaced) {
    EXPECT_EQ(race->CurrentView(), View::None);
    EXPECT_EQ(race->Camera(), camera);
    EXPECT_VEC3_NEAR(Cam()->position(), kStart, 0.0f);
    EXPECT_VEC3_NEAR(race->DesiredCameraPos(), kStart, 0.0f);
    // A negative timer means that no shake is running.
    EXPECT_EQ(race->ShakeTimer(), -1.0f);
    // With no car there is nothing to follow.
    Step(5);
    EXPECT_VEC3_NEAR(Cam()->position(), kStart, 0.0f);
}

TEST_F(RaceCameraTest, LinkedBehindWithResetTheTakeStartsAtTheBehindPose) {
    race->LinkToCarBehind(t.car, true);
    EXPECT_EQ(race->CurrentView(), View::BehindCar);
    EXPECT_VEC3_NEAR(Cam()->position(), BehindPosition(), 1e-4f);
    EXPECT_SAME_ROTATION(Cam()->rotation(), Car()->rotation() * t.camera01->localRotation(), 1e-6f);
    // The follow goes on from there; it does not ease back towards where the camera was before.
    Step();
    // Half a metre leaves room for the noise added to the follow. Easing from kStart would still
    // be more than 5 m away after one step, as the test without reset shows.
    EXPECT_LT(Vector3::Distance(Cam()->position(), BehindPosition()), 0.5f);
}

TEST_F(RaceCameraTest, LinkedBehindWithoutResetItEasesInFromWhereItWas) {
    race->LinkToCarBehind(t.car, false);
    EXPECT_VEC3_NEAR(Cam()->position(), kStart, 0.0f);
    Step();
    const float first = Vector3::Distance(Cam()->position(), BehindPosition());
    EXPECT_GT(first, 5.0f) << "a 0.1 s smoothing covers little in one step";
    EXPECT_LT(first, Vector3::Distance(kStart, BehindPosition()));
    // One second more, ten times the 0.1 s smoothing, so what remains of the starting distance is
    // negligible.
    Step(50);
    // By now it sits on the noisy target behind the car.
    const Vector3 n = TessaroPlatform::Utils::Math::Perlin3(race->PerlinTimer(), 2.0f, 0.15f, 0.04f);
    const Vector3 target = BehindPosition() + Car()->right() * n.x + Car()->up() * (n.y * 0.3f) +
                           Car()->forward() * (n.z * 0.3f);
    EXPECT_LT(Vector3::Distance(Cam()->position(), target), 0.15f);
}

TEST_F(RaceCameraTest, TheBehindViewRollsWithTheDrift) {
    race->LinkToCarBehind(t.car, true);
    t.car->SetDriftAngle(20.0f);
    Step(200);
    // Twenty degrees of drift settle at six degrees of roll. DeltaAngle makes the Euler angle
    // signed, so 359 degrees would compare as -1.
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(0.0f, Cam()->eulerAngles().z), 6.0f, 0.1f);
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(0.0f, Cam()->eulerAngles().x), 8.0f, 0.1f) << "the anchor's pitch";
}

TEST_F(RaceCameraTest, TheDriftEffectRampsInAndOutAndPushesTheCameraForward) {
    race->LinkToCarBehind(t.car, true);
    race->StartDriftEffect();
    Step(5);
    // Five steps are 0.1 s and give half strength, so the ramp takes 0.2 s; the ten steps after
    // EndDriftEffect cover the same time on the way down.
    EXPECT_NEAR(race->DriftEffectIntensity(), 0.5f, 1e-4f);
    Step(5);
    EXPECT_FLOAT_EQ(race->DriftEffectIntensity(), 1.0f);
    // At full strength the noise is off: the camera settles on the behind pose, a metre forward, shaken.
    Step(60);
    // The shake is added on top of the smoothed position, so it is subtracted before the pose is
    // compared.
    EXPECT_VEC3_NEAR(Cam()->position() - race->CamShakePosAdd(), BehindPosition() + t.camera01->forward(),
                     1e-3f);
    EXPECT_LE(race->CamShakePosAdd().magnitude(), 0.05f * 1.8f);
    race->EndDriftEffect();
    Step(10);
    EXPECT_FLOAT_EQ(race->DriftEffectIntensity(), 0.0f);
}

TEST_F(RaceCameraTest, SlowMotionAndPauseHoldTheFollowViewsToTheCar) {
    for (bool side : {false, true}) {
        if (side) {
            race->LinkToCarSideTake(t.car, true);
        } else {
            race->LinkToCarBehind(t.car, true);
        }
        // The previous round leaves the time scale at 0, so it has to return to 1 before the view
        // can run normally and settle.
        Engine::Time::SetTimeScale(1.0f);
        Step(10);
        // The pose is kept in the car's space: it must stay the same there while the car is moved
        // and turned in the world.
        const Vector3 local = Car()->InverseTransformPoint(Cam()->position());
        const Quaternion relative = Quaternion::Inverse(Car()->rotation()) * Cam()->rotation();
        const float noiseClock = race->PerlinTimer();
        // At 0.1 time still advances, so a noise clock that stands still there is a rule of the
        // views and not just the result of a zero delta.
        for (float scale : {0.1f, 0.0f}) {
            Engine::Time::SetTimeScale(scale);
            Car()->SetPositionAndRotation(Car()->position() + Vector3(3.0f, 0.0f, 7.0f),
                                          Car()->rotation() * Quaternion::Euler(0.0f, 25.0f, 0.0f));
            Step(3);
            EXPECT_FLOAT_EQ(race->PerlinTimer(), noiseClock) << "the noise stands still";
            EXPECT_VEC3_NEAR(Car()->InverseTransformPoint(Cam()->position()), local, 1e-3f);
            EXPECT_SAME_ROTATION(Quaternion::Inverse(Car()->rotation()) * Cam()->rotation(), relative, 1e-6f);
        }
    }
}

TEST_F(RaceCameraTest, TheFixedViewStandsStillAndLooksAtTheCarWhateverTheTimeScale) {
    const Vector3 point(5.0f, 3.0f, 0.0f);
    race->FixedLookAtCar(point, t.car);
    EXPECT_EQ(race->CurrentView(), View::FixedLookAtCar);
    // Slow motion makes the follow views move rigidly with the car; this view must ignore that and
    // keep its point.
    Engine::Time::SetTimeScale(0.1f);
    for (const Vector3& at : {Vector3(0.0f, 0.3f, 10.0f), Vector3(-4.0f, 0.3f, 30.0f)}) {
        Car()->SetPosition(at);
        // A single step after a jump of about 20 m must already aim at the car, so the look
        // direction is not smoothed.
        Step();
        EXPECT_VEC3_NEAR(Cam()->position(), point, 1e-5f);
        EXPECT_VEC3_NEAR(Cam()->forward(), (at - point).normalized(), 1e-4f);
    }
}

TEST_F(RaceCameraTest, TheSideViewRunsAlongBesideTheCar) {
    race->LinkToCarSideTake(t.car, true);
    EXPECT_EQ(race->CurrentView(), View::SideCar);
    Car()->SetPosition(Vector3(0.0f, 0.3f, 20.0f));
    Step(10);
    const Vector3 unshaken = Cam()->position() - race->CamShakePosAdd();
    // The camera sits 2.5 m to the right and 1 m up, and slides forward by one metre per second of
    // the take: after ten steps that is 0.2 m.
    EXPECT_VEC3_NEAR(
        unshaken,
        Car()->position() + Car()->right() * 2.5f + Car()->up() + Car()->forward() * race->TakeTimer(),
        1e-4f);
    EXPECT_NEAR(race->TakeTimer(), 0.2f, 1e-4f);
    // The aim is measured from the unshaken position, because the shake shifts the camera without
    // turning it.
    EXPECT_VEC3_NEAR(Cam()->forward(), (Car()->position() - unshaken).normalized(), 1e-4f);
}

// The pass-by: the camera 12 m ahead of the car, looking the way it drives, glides on while the car
// overtakes.
class RaceCameraPassByTest : public RaceCameraTest {
  protected:
    void SetUp() override {
        // The base set-up must come first, since the pass-by needs its camera and car. The clip is
        // then registered before LoadSoundFX asks for the same path, and the take starts last.
        RaceCameraTest::SetUp();
        Engine::Resources::RegisterAudioClip(std::string(RaceCameraBehaviour::kPassBySoundPath), 1.0f);
        auto* audio = GameObject::Create("Audio")->AddComponent<TessaroPlatform::Audio::AudioManager>();
        sound = audio->LoadSoundFX(std::string(RaceCameraBehaviour::kPassBySoundPath), true, 1.0f);
        race->StartCarPassBy(t.car, Vector3::forward(), 2.0f);
    }

    // Comparing play ids reveals a second start of the sound, which isPlaying() alone could not
    // tell from the first.
    std::uint64_t Plays() const { return sound->AudioSource()->playId(); }

    TessaroPlatform::Audio::AudioControllerPtr sound;
};

TEST_F(RaceCameraPassByTest, GlidesAlongItsDirectionWithItsRotationHeld) {
    EXPECT_EQ(race->CurrentView(), View::PassBy);
    Step(25);
    // After 25 steps the timer is at 0.5 s, so at 2 m/s the camera has gone 1 m, from z = 12 to z
    // = 13. The car is still behind, so neither shake nor sound may start.
    EXPECT_VEC3_NEAR(Cam()->position(), kStart + Vector3::forward() * (2.0f * race->TakeTimer()), 1e-4f);
    EXPECT_SAME_ROTATION(Cam()->rotation(), Quaternion::identity(), 1e-6f);
    EXPECT_FALSE(race->PassByCameraShaken());
    EXPECT_EQ(Plays(), 0u);
}

TEST_F(RaceCameraPassByTest, ShakesAndSoundsOnceWhenTheCarPassesAndARestartArmsItAgain) {
    Step(5);
    // The camera has reached about z = 12.2, so a car at z = 20 is past it on the next step.
    Car()->SetPosition(Vector3(0.0f, 0.3f, 20.0f));
    Step();
    EXPECT_TRUE(race->PassByCameraShaken());
    // The step that triggers the shake leaves its full 0.6 s on the timer; the countdown shows in
    // the later steps.
    EXPECT_NEAR(race->ShakeTimer(), 0.6f, 1e-6f);
    EXPECT_TRUE(sound->AudioSource()->isPlaying());
    const std::uint64_t plays = Plays();
    Step(10);
    EXPECT_EQ(Plays(), plays) << "once only";
    EXPECT_LT(race->ShakeTimer(), 0.6f);

    race->StartCarPassBy(t.car, Vector3::forward(), 2.0f);
    EXPECT_FALSE(race->PassByCameraShaken());
    // The car is still ahead of the camera, so the re-armed take triggers on its first step.
    Step();
    EXPECT_TRUE(race->PassByCameraShaken());
    EXPECT_GT(Plays(), plays);
}

TEST_F(RaceCameraPassByTest, AnEndedShakeLeavesItsLastOffset) {
    Step(5);
    // A short, strong shake: its offset fades with the time left, then stays as last computed.
    race->Shake(5.0f, 0.05f, 1.0f, 10.0f);
    // The timer goes from 0.05 s to 0.03, 0.01 and then -0.01. The last offset is computed with
    // 0.01 of 0.05 s left, which is the fifth used in the bound below.
    Step(3);
    ASSERT_LT(race->ShakeTimer(), 0.0f);
    const Vector3 offset = race->CamShakePosAdd();
    // A zero offset would let the checks below pass without proving that it is kept.
    EXPECT_GT(offset.magnitude(), 1e-4f);
    EXPECT_LT(offset.magnitude(), 1.0f * 0.2f * 1.8f) << "a fifth of the amplitude was left at the last step";
    Step(5);
    EXPECT_VEC3_NEAR(race->CamShakePosAdd(), offset, 0.0f);
    EXPECT_VEC3_NEAR(Cam()->position(), kStart + Vector3::forward() * (2.0f * race->TakeTimer()) + offset,
                     1e-4f);
    // A shake started directly does not count as the pass-by's own, which stays armed.
    EXPECT_FALSE(race->PassByCameraShaken());
}

TEST_F(RaceCameraPassByTest, TheUberNitroModeRampsButMovesNothing) {
    Step(3);
    const Vector3 before = Cam()->position();
    race->SetUberNitroMode(true);
    Step(10);
    EXPECT_FLOAT_EQ(race->UberNitroEffectIntensity(), 1.0f);
    // Ten steps at 2 m/s give 0.4 m, the plain glide, although the effect is at full strength.
    EXPECT_VEC3_NEAR(Cam()->position(), before + Vector3::forward() * (2.0f * 0.2f), 1e-4f);
    // A new take clears it.
    race->LinkToCarBehind(t.car, true);
    EXPECT_EQ(race->UberNitroEffectIntensity(), 0.0f);
}

}  // namespace
