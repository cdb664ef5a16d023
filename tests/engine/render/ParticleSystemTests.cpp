#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/math/MathTestUtil.h"

using namespace Engine;

namespace {

// Steps of 1/8 s are exact in binary, so counts and ages come out exact.
constexpr float kStep = 0.125f;

class ParticleSystemTest : public ::testing::Test {
  protected:
    ParticleSystemTest() : world(std::make_unique<ManualRealClock>()) {}

    // A system that emits nothing until told: no rate, no bursts, point shape, no speed.
    ParticleSystem* MakeSystem(const char* name = "Particles") {
        CreationBatch batch;  // settings first, then the creation and enable steps
        GameObject* go = GameObject::Create(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->SetRateOverTime(0);
        ps->SetShape(ParticleShape::Point);
        ps->SetStartSpeed(0);
        ps->SetStartLifetime(10);
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Tick(kStep);
    }

    World world;
};

TEST_F(ParticleSystemTest, RateEmitsOnTheFrameClockAndLifetimesEndParticles) {
    ParticleSystem* ps = MakeSystem();
    ps->SetRateOverTime(8);  // one per step
    ps->SetStartLifetime(0.5f);
    EXPECT_TRUE(ps->isPlaying());  // plays on enable
    std::vector<std::size_t> counts;
    for (int i = 0; i < 7; ++i) {
        world.Tick(kStep);
        counts.push_back(ps->particleCount());
    }
    // Each lives four steps: the count rises to 4 and stays there.
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 4, 4, 4, 4}));
    EXPECT_FLOAT_EQ(ps->particles().front().age, 0.375f);
    EXPECT_FLOAT_EQ(ps->particles().back().age, 0.0f);

    // Game time: at time scale 0 nothing moves; with unscaled time it goes on.
    Time::SetTimeScale(0);
    Frames(2);
    EXPECT_FLOAT_EQ(ps->particles().front().age, 0.375f);
    ps->SetUseUnscaledTime(true);
    Frames(1);
    EXPECT_FLOAT_EQ(ps->particles().back().age, 0.0f);
    EXPECT_FLOAT_EQ(ps->particles().front().age, 0.375f);  // the oldest died, the next took its place
}

TEST_F(ParticleSystemTest, BurstsFireEachCycleAndTheCapHolds) {
    ParticleSystem* ps = MakeSystem();
    ps->SetDuration(1.0f);
    ps->SetBursts({{0.0f, 5}, {0.25f, 3}});
    std::vector<std::size_t> counts;
    for (int i = 0; i < 10; ++i) {
        world.Tick(kStep);
        counts.push_back(ps->particleCount());
    }
    // 5 at the start, 3 once the cycle passes 0.25 s, 5 again when the second cycle starts.
    EXPECT_EQ(counts, (std::vector<std::size_t>{5, 5, 8, 8, 8, 8, 8, 8, 13, 13}));

    ParticleSystem* capped = MakeSystem("Capped");
    capped->SetBursts({{0.0f, 100}});
    capped->SetMaxParticles(10);
    Frames(1);
    EXPECT_EQ(capped->particleCount(), 10u);
}

TEST_F(ParticleSystemTest, StopPauseClearAndTheEmissionSwitch) {
    ParticleSystem* ps = MakeSystem();
    ps->SetRateOverTime(8);
    ps->SetStartLifetime(0.5f);
    Frames(3);
    ASSERT_EQ(ps->particleCount(), 3u);

    ps->SetEmissionEnabled(false);  // still playing, emitting nothing; the particles age out
    Frames(2);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), 2u);
    ps->SetEmissionEnabled(true);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 2u);  // one more, one gone

    ps->Pause();
    const float age = ps->particles().front().age;
    Frames(3);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particles().front().age, age);
    ps->Play();  // resumes where it was
    EXPECT_TRUE(ps->isPlaying());

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());  // the particles live on
    Frames(4);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    Frames(2);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0u);
    ps->Play();
    Frames(1);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, StorageForTheUsualCountIsMadeAtCreationSoEmittingNeverMovesIt) {
    // Set up before creation, as an effect's copy is: 40 a second living up to 1 s keep about 40 alive.
    ParticleSystem* steady = nullptr;
    ParticleSystem* capped = nullptr;
    {
        CreationBatch batch;
        steady = GameObject::Create("Steady")->AddComponent<ParticleSystem>();
        steady->SetRateOverTime(40);
        steady->SetStartLifetime(ParticleRange(0.5f, 1.0f));
        steady->SetMaxParticles(200);
        capped = GameObject::Create("Capped")->AddComponent<ParticleSystem>();
        capped->SetRateOverTime(400);
        capped->SetStartLifetime(2.0f);
        capped->SetMaxParticles(50);
    }
    EXPECT_GE(steady->particles().capacity(), 40u);
    EXPECT_LE(steady->particles().capacity(), 200u);
    EXPECT_EQ(capped->particles().capacity(), 50u);
    const Particle* steadyStorage = steady->particles().data();
    const Particle* cappedStorage = capped->particles().data();
    std::size_t peak = 0;
    for (int i = 0; i < 80; ++i) {
        world.Tick(kStep);
        peak = std::max(peak, steady->particleCount());
        ASSERT_EQ(steady->particles().data(), steadyStorage) << "step " << i;
        ASSERT_EQ(capped->particles().data(), cappedStorage) << "step " << i;
    }
    EXPECT_GE(peak, 30u);
    EXPECT_EQ(capped->particleCount(), 50u);
}

TEST_F(ParticleSystemTest, AOneShotCycleEndsAndStopsOnceItsParticlesAreGone) {
    ParticleSystem* ps = MakeSystem();
    ps->SetLoop(false);
    ps->SetDuration(0.5f);
    ps->SetRateOverTime(8);
    ps->SetStartLifetime(0.25f);
    Frames(4);  // the cycle: 4 particles made, the first two already gone
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 2u);
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, SeededRunsRepeatAndSpacesAndGravityApply) {
    auto run = [this](std::uint32_t seed) {
        ParticleSystem* ps = MakeSystem();
        ps->SetShape(ParticleShape::Cone);
        ps->SetStartSpeed(ParticleRange(1, 3));
        ps->SetStartLifetime(ParticleRange(1, 2));
        ps->SetStartSize(ParticleRange(0.1f, 0.4f));
        ps->SetRateOverTime(40);
        ps->SetRandomSeed(seed);
        Frames(3);
        std::vector<Particle> out = ps->particles();
        DestroyImmediate(ps->gameObject());
        return out;
    };
    const auto a = run(7);
    const auto b = run(7);
    const auto c = run(8);
    ASSERT_EQ(a.size(), 15u);
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_EQ(a[i].lifetime, b[i].lifetime);
        EXPECT_GE(a[i].lifetime, 1.0f);
        EXPECT_LE(a[i].lifetime, 2.0f);
        // Inside the cone: within 25 degrees of its forward axis.
        EXPECT_LE(Vector3::Angle(a[i].velocity, Vector3::forward()), 25.001f);
    }
    EXPECT_NE(a[0].velocity, c[0].velocity);

    // Without a seed of its own, a system draws its seed from the engine's generator.
    Random::InitState(42);
    const std::uint32_t first = MakeSystem()->randomSeed();
    Random::InitState(42);
    EXPECT_EQ(MakeSystem()->randomSeed(), first);

    // A seed set by a builder before the creation step is kept.
    ParticleSystem* fixed = nullptr;
    {
        CreationBatch batch;
        fixed = GameObject::Create("Fixed")->AddComponent<ParticleSystem>();
        fixed->SetRandomSeed(5);
    }
    EXPECT_EQ(fixed->randomSeed(), 5u);

    // Gravity pulls; a local-space particle follows its object, a world-space one stays where it was made.
    ParticleSystem* local = MakeSystem("Local");
    ParticleSystem* worldSpace = MakeSystem("World");
    worldSpace->SetSimulationSpace(ParticleSimulationSpace::World);
    for (ParticleSystem* ps : {local, worldSpace}) {
        ps->SetBursts({{0.0f, 1}});
        ps->SetGravityModifier(1);
    }
    Frames(2);
    EXPECT_NEAR(local->particles()[0].velocity.y, -9.81f * kStep, 1e-5f);
    for (ParticleSystem* ps : {local, worldSpace})
        ps->transform()->SetPosition(Vector3(10, 0, 0));
    std::vector<RenderParticle> drawn;
    local->CollectRenderParticles(drawn);
    worldSpace->CollectRenderParticles(drawn);
    EXPECT_NEAR(drawn[0].position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(drawn[1].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(drawn[1].position.y, -9.81f * kStep * kStep, 1e-5f);
}

TEST_F(ParticleSystemTest, LocalGravityFollowsTheObjectsTurnAndTheDeadLeaveTheOthersInOrder) {
    // Turned 90 degrees about Z, the object's local +X points down: local-space gravity pulls along it.
    ParticleSystem* turned = MakeSystem("Turned");
    turned->transform()->SetRotation(Quaternion::Euler({0, 0, -90}));
    turned->SetBursts({{0.0f, 1}});
    turned->SetGravityModifier(2);
    Frames(2);  // made at the end of the first, pulled once in the second
    ASSERT_EQ(turned->particleCount(), 1u);
    const float pull = 2 * 9.81f * kStep;
    EXPECT_NEAR(std::fabs(turned->particles()[0].velocity.x), pull, 1e-4f);
    EXPECT_NEAR(turned->particles()[0].velocity.y, 0.0f, 1e-4f);
    const Vector3 down = turned->transform()->InverseTransformDirection({0, -1, 0}) * pull;
    EXPECT_NEAR((turned->particles()[0].velocity - down).magnitude(), 0.0f, 1e-4f);
    turned->transform()->SetRotation(Quaternion::Euler({0, 0, 90}));  // local down is the other way now
    Frames(1);
    EXPECT_NEAR(turned->particles()[0].velocity.magnitude(), 0.0f, 1e-4f);

    // Lifetimes drawn at random end out of emission order; a step keeps the survivors as they were, moved.
    ParticleSystem* ps = MakeSystem();
    ps->SetRandomSeed(3);
    ps->SetStartLifetime(ParticleRange(0.1f, 1.0f));
    ps->SetStartSpeed(ParticleRange(1, 2));
    ps->SetRateOverTime(80);
    Frames(4);
    ps->Stop();
    const std::vector<Particle> before = ps->particles();
    ASSERT_GT(before.size(), 10u);
    std::vector<Particle> expected;
    for (Particle p : before) {
        p.age += kStep;
        if (p.age >= p.lifetime) continue;
        p.position += p.velocity * kStep;
        expected.push_back(p);
    }
    ASSERT_LT(expected.size(), before.size());
    ASSERT_FALSE(expected.empty());
    Frames(1);
    ASSERT_EQ(ps->particleCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ps->particles()[i].position, expected[i].position);
        EXPECT_EQ(ps->particles()[i].lifetime, expected[i].lifetime);
    }
    // Once the last is gone a stopped system is idle; playing again starts its cycle afresh.
    Frames(8);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    EXPECT_EQ(ps->time(), 0.0f);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 10u);  // 80 a second for 1/8 s
}

TEST_F(ParticleSystemTest, UnusableSettingsEmitNothingAndLongStepsEnd) {
    ParticleSystem* ps = MakeSystem();
    ps->SetRateOverTime(std::nanf(""));
    Frames(3);
    EXPECT_EQ(ps->particleCount(), 0u);
    ps->SetRateOverTime(100);
    ps->SetStartLifetime(1e9f);
    ps->SetMaxParticles(50);
    ps->Simulate(1e9f);  // millions of cycles in one step
    EXPECT_EQ(ps->particleCount(), 50u);
    EXPECT_LT(ps->time(), ps->duration());
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheirCurvesOverALife) {
    ParticleSystem* ps = MakeSystem();
    ps->SetStartLifetime(1.0f);
    ps->SetStartSize(2.0f);
    ps->SetStartColor(Color(1, 0, 0, 1));
    ps->SetBursts({{0.0f, 1}});
    ps->SetColorOverLifetime({{0.0f, Color::white()}, {1.0f, Color(1, 1, 1, 0)}});
    ps->SetSizeOverLifetime({{0.0f, 1.0f}, {0.5f, 0.5f}});
    Frames(3);  // emitted at the end of the first step: age 0.25
    std::vector<RenderParticle> drawn;
    const Bounds box = ps->CollectRenderParticles(drawn);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].color, Color32(255, 0, 0, 191));
    EXPECT_FLOAT_EQ(drawn[0].size, 1.5f);
    EXPECT_VEC3_NEAR(box.size(), Vector3(1.5f, 1.5f, 1.5f), 1e-6f);
}

}  // namespace
