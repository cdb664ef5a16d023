/*
 * Checks how Singleton records one instance per type: Awake registers it, a later instance takes
 * its place with a logged error, and destruction clears the record. Components are made through
 * Spawn, each on its own object, and the outcome is read back through the static Instance().
 * Registration and the destroyed flag last as long as the current World, so a test needs either a
 * type of its own or a new World to start clean.
 */
#include "framework/core/Singleton.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using Engine::LogCapture;
using Engine::LogType;
using TessaroPlatform::DesignPatterns::Singleton;

namespace {

// Each test uses its own types: the destroyed flag is per type and per run.
class AudioManager : public Singleton<AudioManager> {};
class Registered : public Singleton<Registered> {};
class Duplicated : public Singleton<Duplicated> {};
class DestroyedOne : public Singleton<DestroyedOne> {};
class DuplicateKill : public Singleton<DuplicateKill> {};
class Left : public Singleton<Left> {};
class Right : public Singleton<Right> {};
class BaseManager : public Singleton<BaseManager> {};
// Has no registration of its own: it inherits Singleton<BaseManager>, so it competes with
// BaseManager for one slot.
class MostDerivedManager : public BaseManager {};

// Adds creation work after the base step: the instance is registered by then.
class WithSetup : public Singleton<WithSetup> {
  public:
    bool registeredDuringSetup = false;

  protected:
    void Awake() override {
        // Must come first, because Instance() returns this only after the base step has registered
        // it.
        Singleton::Awake();
        registeredDuringSetup = Instance() == this;
    }
};

// Forgets the base step: never registered.
class ForgetsBase : public Singleton<ForgetsBase> {
  protected:
    // The empty override replaces Singleton's Awake entirely, so nothing registers the object.
    void Awake() override {}
};

template <typename T>
T* Spawn(const char* name) {
    // Awake has run by the time AddComponent returns, which is why tests read Instance() without a
    // tick.
    return Engine::GameObject::Create(name)->AddComponent<T>();
}

class SingletonTest : public ::testing::Test {
  protected:
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
};

TEST_F(SingletonTest, NoInstanceUntilOneIsCreatedThenThatOne) {
    EXPECT_EQ(Registered::Instance(), nullptr);
    Registered* r = Spawn<Registered>("R");
    EXPECT_EQ(Registered::Instance(), r);
}

TEST_F(SingletonTest, SecondInstanceLogsOnceAndReplacesTheFirstWithoutDestroyingIt) {
    LogCapture log;
    Duplicated* first = Spawn<Duplicated>("first");
    Duplicated* second = Spawn<Duplicated>("second");
    // One error for two spawns: the first found the slot empty.
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(log.Messages().at(0).text, "Existe más de una instancia de Duplicated");
    EXPECT_EQ(Duplicated::Instance(), second);
    EXPECT_TRUE(Engine::IsAlive(first));
    // A deferred Destroy takes effect in a tick, so this would expose one queued for the first
    // instance.
    world.Tick(0.0f);
    EXPECT_TRUE(Engine::IsAlive(first));
}

TEST_F(SingletonTest, TheMessageNamesTheMostDerivedType) {
    LogCapture log;
    Spawn<AudioManager>("a");
    Spawn<AudioManager>("b");
    Spawn<BaseManager>("base");
    // Finds the BaseManager instance in the shared slot and logs the second error, under its own
    // runtime type name.
    Spawn<MostDerivedManager>("derived");
    ASSERT_EQ(log.Count(LogType::Error), 2u);
    EXPECT_EQ(log.Messages().at(0).text, "Existe más de una instancia de AudioManager");
    EXPECT_EQ(log.Messages().at(1).text, "Existe más de una instancia de MostDerivedManager");
}

TEST_F(SingletonTest, DestroyingTheRegisteredObjectIsFinalForTheRun) {
    DestroyedOne* r = Spawn<DestroyedOne>("r");
    Engine::Destroy(r->gameObject());
    EXPECT_EQ(DestroyedOne::Instance(), r);  // until the end of the frame
    world.Tick(0.0f);
    EXPECT_EQ(DestroyedOne::Instance(), nullptr);
    // The destroyed flag is set by now, so this new instance is not registered.
    Spawn<DestroyedOne>("again");
    EXPECT_EQ(DestroyedOne::Instance(), nullptr);
}

TEST_F(SingletonTest, DestroyingAnUnregisteredDuplicateAlsoClearsTheRegistration) {
    Engine::LogCapture log;
    DuplicateKill* first = Spawn<DuplicateKill>("first");
    DuplicateKill* second = Spawn<DuplicateKill>("second");
    // The first instance had already lost the slot to the second, yet its destruction empties the
    // slot while the second lives on.
    Engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(DuplicateKill::Instance(), nullptr);
    EXPECT_TRUE(Engine::IsAlive(second));
}

TEST_F(SingletonTest, TypesKeepSeparateRegistrationsAndFlags) {
    Left* l = Spawn<Left>("l");
    Right* r = Spawn<Right>("r");
    Engine::DestroyImmediate(l->gameObject());
    EXPECT_EQ(Left::Instance(), nullptr);
    EXPECT_EQ(Right::Instance(), r);
}

TEST_F(SingletonTest, SubclassSetupRunsAfterRegistrationAndForgettingTheBaseStepNeverRegisters) {
    WithSetup* w = Spawn<WithSetup>("w");
    EXPECT_TRUE(w->registeredDuringSetup);
    Spawn<ForgetsBase>("f");
    EXPECT_EQ(ForgetsBase::Instance(), nullptr);
}

TEST(SingletonRunTest, ANewWorldIsANewRun) {
    {
        Engine::World first{std::make_unique<Engine::ManualRealClock>()};
        // Sets the destroyed flag for this World only; the same type registers again in the next
        // one.
        Engine::DestroyImmediate(Spawn<Registered>("x")->gameObject());
        EXPECT_EQ(Registered::Instance(), nullptr);
    }
    Engine::World second{std::make_unique<Engine::ManualRealClock>()};
    Registered* r = Spawn<Registered>("y");
    EXPECT_EQ(Registered::Instance(), r);
}

TEST(SingletonRunTest, AnInnerWorldDoesNotSeeTheOuterWorldsInstance) {
    Engine::World outer{std::make_unique<Engine::ManualRealClock>()};
    Left* kept = Spawn<Left>("outer");
    {
        Engine::World inner{std::make_unique<Engine::ManualRealClock>()};
        // The inner World is the current one while it exists, so the outer instance is invisible
        // here.
        EXPECT_EQ(Left::Instance(), nullptr);
        LogCapture log;
        Left* own = Spawn<Left>("inner");
        EXPECT_EQ(log.Count(LogType::Error), 0u);  // not a second instance of this run
        EXPECT_EQ(Left::Instance(), own);
    }
    EXPECT_TRUE(Engine::IsAlive(kept));
}

}  // namespace
