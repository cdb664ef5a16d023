// Car effects: which events play which effect for which player, and each entry's timing on game time.
#include "game/race/CarFXBehaviour.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/CreationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/race/RaceContext.h"

namespace {

using Engine::GameObject;
using Game::Race::CarFXBehaviour;
using Game::Race::ParticleSystemConfig;
using Game::Race::RaceContext;

// The race manager's side, as the race raises its events.
class TestRace : public Engine::Behaviour, public RaceContext {
  public:
    // The effect tests look only at the raised events, so these two overrides give a fixed 0 and
    // draw nothing.
    float UserDriftAngle() const override { return 0.0f; }
    void CreateCursorTextEffect(Engine::Transform* /*position*/, const std::string& /*text*/,
                                bool /*alignRight*/, float /*startDelay*/,
                                const Engine::Color& /*color*/) override {}

  protected:
    // Registering here makes this object the one RaceContext::Current() returns; OnDestroy takes
    // it back, which the test without a race relies on.
    void Awake() override { RegisterRaceContext(*this); }
    void OnDestroy() override { UnregisterRaceContext(); }
};

// Builds one race and one car-effects object for player 1. A test raises a race event, then reads
// which systems emit, either at once or after Run has moved game time on.
class CarFXTest : public ::testing::Test {
  protected:
    // The six effects: token, fail, token in uber, conversion, start, start of the opponent; the conversion
    // starts after 0.1 s and emits for 0.5 s, every other entry at once for 0.2 s.
    enum Effect { Token, Fail, TokenUber, Conversion, Start, StartSlow, kEffects };

    void SetUp() override {
        race = GameObject::Create("Race")->AddComponent<TestRace>();
        // Stays open until SetUp returns, so all six entries are set before it closes. The first
        // test expects every system stopped at that point.
        const Engine::CreationBatch batch;
        GameObject* root = GameObject::Create("CarFX");
        for (int e = 0; e < kEffects; ++e) {
            systems[e] =
                GameObject::Create("System", root->transform())->AddComponent<Engine::ParticleSystem>();
            systems[e]->SetEmissionEnabled(true);  // creation stops them all
        }
        fx = root->AddComponent<CarFXBehaviour>();
        fx->SetPlayerIndex(1);
        // Wraps a single config as a one-entry effect, so an effect is on exactly when its one
        // system emits.
        auto one = [&](int e, float delay, float duration) {
            ParticleSystemConfig config;
            config.particleSystem = systems[e];
            config.startDelay = delay;
            config.duration = duration;
            return CarFXBehaviour::Effect{config};
        };
        fx->SetParticleSystemNitroTokenGet(one(Token, 0.0f, 0.2f));
        fx->SetParticleSystemNitroTokenFail(one(Fail, 0.0f, 0.2f));
        fx->SetParticleSystemNitroTokenGetInUber(one(TokenUber, 0.0f, 0.2f));
        fx->SetParticleSystemNitroConversion(one(Conversion, 0.1f, 0.5f));
        fx->SetParticleSystemNitroStart(one(Start, 0.0f, 0.2f));
        fx->SetParticleSystemNitroStartSlow(one(StartSlow, 0.0f, 0.2f));
    }

    // Ticks in steps of dt, rounding up to a whole step: 0.06 s is three ticks of 0.02. The small
    // tolerance keeps a rounded sum just short of 0.06 from adding a fourth.
    void Run(float seconds, float dt = 0.02f) {
        for (float done = 0.0f; done < seconds - 1e-6f; done += dt)
            world.Tick(dt);
    }

    // Reads the emission switch, not living particles, so a stop shows without another tick.
    bool On(int e) const { return systems[e]->emissionEnabled(); }
    int Lit() const {
        int lit = 0;
        for (int e = 0; e < kEffects; ++e)
            lit += On(e) ? 1 : 0;
        return lit;
    }

    // Only the player, the three phase flags and the nitro vary between calls; the other numbers
    // stay fixed. Player 0 is reported as the user.
    void Drift(int player, bool start, bool cont, bool finish, float nitro) {
        race->OnDrift.Raise(player, player == 0, start, cont, finish, 100.0f, 20.0f, 50.0f, nitro, 0.0f);
    }

    // Must exist before SetUp, because objects are created without naming a world.
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    TestRace* race = nullptr;
    CarFXBehaviour* fx = nullptr;
    Engine::ParticleSystem* systems[kEffects] = {};
};

TEST_F(CarFXTest, StartsStoppedAndFollowsTheRaceFromItsFirstFrame) {
    EXPECT_EQ(Lit(), 0);
    // The subscriptions are made in the first tick, not at creation, which is why the other tests
    // tick once before raising anything.
    EXPECT_EQ(race->OnComboChange.Count(), 0u);
    world.Tick(0.02f);
    EXPECT_EQ(race->OnBeginRace.Count(), 1u);
    EXPECT_EQ(race->OnComboChange.Count(), 1u);
    EXPECT_EQ(race->OnDrift.Count(), 1u);
    EXPECT_EQ(race->OnUberNitroStateChange.Count(), 1u);
    // The subscriptions are checked after another tick, once the destruction has been carried out.
    Engine::Destroy(fx->gameObject());
    world.Tick(0.02f);
    EXPECT_EQ(race->OnBeginRace.Count(), 0u);
    EXPECT_EQ(race->OnDrift.Count(), 0u);
}

TEST_F(CarFXTest, WithoutARaceItFollowsNothing) {
    // The race goes before the effects have had their first frame, so they find no context to
    // subscribe to. The test passes if both ticks and the destruction run through without one.
    Engine::DestroyImmediate(race->gameObject());
    EXPECT_EQ(RaceContext::Current(), nullptr);
    world.Tick(0.02f);
    Engine::Destroy(fx->gameObject());
    world.Tick(0.02f);
}

TEST_F(CarFXTest, ComboChangesPlayTheTokenOrTheFailEffect) {
    world.Tick(0.02f);
    struct Case {
        int player, oldValue, newValue;
        int effect;  // -1: nothing
    };
    // An unchanged combo plays nothing at 3, yet 0 to 0 still counts as a fail. A drop that stays
    // above zero, 4 to 2, fails as well, and player 0 is ignored.
    for (const Case& c : {Case{1, 3, 3, -1}, Case{1, 3, 0, Fail}, Case{1, 0, 0, Fail}, Case{1, 0, 1, Token},
                          Case{1, 4, 2, Fail}, Case{0, 0, 1, -1}, Case{0, 3, 0, -1}}) {
        race->OnComboChange.Raise(c.player, c.player == 0, c.oldValue, c.newValue, 0.5f);
        EXPECT_EQ(Lit(), c.effect < 0 ? 0 : 1)
            << c.oldValue << " -> " << c.newValue << " for player " << c.player;
        if (c.effect >= 0) {
            EXPECT_TRUE(On(c.effect));
        }
        // Outlasts the 0.2 s burst, so each case starts with everything off.
        Run(0.3f);
        EXPECT_EQ(Lit(), 0) << "each burst ends on its own";
    }
}

TEST_F(CarFXTest, TheConversionStreamRunsWhileADriftConvertsNitro) {
    world.Tick(0.02f);
    Drift(1, true, false, false, 0.0f);
    // Twice the 0.1 s delay, so a stream wrongly started would be visible by now.
    Run(0.2f);
    EXPECT_FALSE(On(Conversion)) << "no nitro, no stream";

    Drift(1, true, false, false, 0.4f);
    EXPECT_FALSE(On(Conversion)) << "after its delay";
    // Six ticks make 0.12 s, just past the delay of 0.1 s.
    Run(0.12f);
    EXPECT_TRUE(On(Conversion));
    Drift(1, false, true, false, 0.3f);
    EXPECT_TRUE(On(Conversion));
    Drift(1, false, true, false, 0.0f);
    EXPECT_FALSE(On(Conversion)) << "stopped at the first report without nitro";

    // Left alone it stops after its delay and duration, the drift still going on.
    Drift(1, true, false, false, 0.4f);
    Run(0.2f);
    Drift(1, false, true, false, 0.3f);
    Run(0.28f);
    EXPECT_TRUE(On(Conversion));
    // This is 0.48 s after the start, and the stream is due to end at 0.6 s. The continuing
    // reports must not restart it: a restart here would still be emitting at 0.68 s, where the
    // last check expects it off.
    Drift(1, false, true, false, 0.3f);
    Run(0.2f);
    EXPECT_FALSE(On(Conversion));

    // A finish stops it; another player's drift does nothing.
    Drift(1, true, false, false, 0.4f);
    Run(0.12f);
    Drift(0, false, false, true, 0.4f);
    EXPECT_TRUE(On(Conversion));
    // The report still carries nitro, so it is the finish flag that stops the stream.
    Drift(1, false, false, true, 0.4f);
    EXPECT_FALSE(On(Conversion));
}

TEST_F(CarFXTest, UberNitroStartsTheUsersOrTheOpponentsEffectAndChangesTheTokenEffect) {
    world.Tick(0.02f);
    Drift(1, true, false, false, 0.4f);
    Run(0.12f);
    // The second argument says this is not the user's car, which selects the opponent's start
    // effect. The running conversion stream is cut off by the same event.
    race->OnUberNitroStateChange.Raise(1, false, true);
    EXPECT_TRUE(fx->InUber());
    EXPECT_FALSE(On(Conversion));
    EXPECT_TRUE(On(StartSlow));
    EXPECT_FALSE(On(Start));

    // In uber-nitro mode drift reports change nothing and a token plays the uber variant.
    Drift(1, true, false, false, 0.4f);
    // Longer than the conversion delay, so a stream started in spite of uber mode would show.
    Run(0.2f);
    EXPECT_FALSE(On(Conversion));
    race->OnComboChange.Raise(1, false, 2, 3, 0.5f);
    EXPECT_TRUE(On(TokenUber));
    EXPECT_FALSE(On(Token));

    race->OnUberNitroStateChange.Raise(1, false, false);
    EXPECT_FALSE(fx->InUber());
    race->OnComboChange.Raise(1, false, 3, 4, 0.5f);
    EXPECT_TRUE(On(Token));

    // The user's car (isUser) plays the user's start; switching off stops it at once.
    fx->SetPlayerIndex(0);
    // The index was changed after the subscriptions were made, so events are compared with the
    // current index.
    race->OnUberNitroStateChange.Raise(0, true, true);
    EXPECT_TRUE(On(Start));
    // No tick lies between start and stop, so the effect cannot have ended through its own 0.2 s.
    race->OnUberNitroStateChange.Raise(0, true, false);
    EXPECT_FALSE(On(Start));
}

TEST_F(CarFXTest, ARaceBeginStopsEverythingAndLeavesUberMode) {
    world.Tick(0.02f);
    race->OnUberNitroStateChange.Raise(1, false, true);
    race->OnComboChange.Raise(1, false, 0, 1, 0.1f);
    // Without something lit here, the zero expected after the race begins would prove nothing.
    ASSERT_GT(Lit(), 0);
    race->OnBeginRace.Raise();
    EXPECT_EQ(Lit(), 0);
    EXPECT_FALSE(fx->InUber());
    Run(0.5f);
    EXPECT_EQ(Lit(), 0);
}

TEST_F(CarFXTest, PlayingAgainRestartsTheDelayAndStoppingCancelsAPendingStart) {
    // A reference to the component's own entry, so the plays and the executor checked below belong
    // to the entry SetUp configured.
    ParticleSystemConfig& conversion = fx->ParticleSystemNitroConversion().front();
    world.Tick(0.02f);
    conversion.StartParticlesLifeCycle();
    Run(0.06f);
    conversion.StartParticlesLifeCycle();
    Run(0.06f);
    EXPECT_FALSE(On(Conversion)) << "0.12 s after the first play, 0.06 s after the second";
    // Now 0.12 s have passed since the second play, so its delay is over.
    Run(0.06f);
    EXPECT_TRUE(On(Conversion));

    // The first stop ends the stream still running from above; the second must cancel a start that
    // is still waiting. After 0.3 s an uncancelled start would be emitting, as it runs from 0.1 to
    // 0.6 s.
    conversion.StopEmission();
    conversion.StartParticlesLifeCycle();
    conversion.StopEmission();
    Run(0.3f);
    EXPECT_FALSE(On(Conversion)) << "the pending start was cancelled";

    // Game time: at half speed the delay takes twice the frames.
    Engine::Time::SetTimeScale(0.5f);
    conversion.StartParticlesLifeCycle();
    // Eight ticks give 0.08 s of game time, short of the delay; the four that follow bring it to
    // 0.12 s.
    Run(0.16f);
    EXPECT_FALSE(On(Conversion));
    Run(0.08f);
    EXPECT_TRUE(On(Conversion));
    // One executor per entry, on the system's object.
    EXPECT_NE(conversion.executor.get(), nullptr);
    EXPECT_EQ(conversion.executor->gameObject(), systems[Conversion]->gameObject());
}

}  // namespace
