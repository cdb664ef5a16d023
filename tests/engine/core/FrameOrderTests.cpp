/*
 * Checks the order in which a World runs the lifecycle and per-frame steps of its behaviours, and
 * how the clocks decide the number of fixed steps. Test behaviours append a line to the journal
 * behind g_journal as a step reaches them; a test builds objects, calls Tick with a frame time and
 * compares what Take returns. The fixture points g_journal at its own vector before a test makes
 * any object, and Take empties that vector, so a comparison covers the steps since the last Take.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace Engine;

namespace {

// Set by the fixture for the length of one test and null otherwise. Behaviours reach the journal
// through it because AddComponent creates them without passing anything in.
std::vector<std::string>* g_journal = nullptr;

// Writes every lifecycle step it receives into the shared journal as "<name>.<step>".
class Recorder : public Behaviour {
  public:
    std::string label;
    // The three hooks run after their step has been noted, so what they create or destroy appears
    // later in the journal.
    std::function<void(Recorder*)> onUpdate;
    std::function<void(Recorder*)> onFixed;
    std::function<void(Recorder*)> onStart;

  protected:
    void Note(const char* step) {
        if (g_journal) g_journal->push_back((label.empty() ? name() : label) + "." + step);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(this);
    }
    void FixedUpdate() override {
        Note("FixedUpdate");
        if (onFixed) onFixed(this);
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // The joined string is a temporary that lives until the call to Note returns, so passing its
    // c_str() is valid.
    void OnMessage(std::string_view m) override { Note(("Message:" + std::string(m)).c_str()); }
};

class FrameOrderTest : public ::testing::Test {
  protected:
    FrameOrderTest() : world(std::make_unique<ManualRealClock>()) { g_journal = &journal; }
    // Cleared before the members go: the world is torn down after this body and still runs
    // OnDisable and OnDestroy on what is left, and Note then drops those lines.
    ~FrameOrderTest() override { g_journal = nullptr; }

    // Outside a creation batch AddComponent runs Awake and, on an active object, OnEnable before
    // it returns, so both are already in the journal afterwards.
    Recorder* Make(const std::string& name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent)->AddComponent<Recorder>();
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }

    std::vector<std::string> journal;
    World world;
};

using Steps = std::vector<std::string>;

TEST_F(FrameOrderTest, CreationRunsAwakeAndEnableAtOnceThenFirstFrameRunsTheStepsInOrder) {
    Make("A");
    Make("B");
    EXPECT_EQ(Take(), (Steps{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));

    world.Tick(0.02f);  // exactly one fixed step
    // Start runs for both objects before the first fixed step, and one kind of step goes through
    // both objects before the next kind begins.
    EXPECT_EQ(Take(), (Steps{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                             "A.LateUpdate", "B.LateUpdate"}));
    world.Tick(0.01f);  // less than one step: no fixed update
    EXPECT_EQ(Take(), (Steps{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(FrameOrderTest, ComponentCreatedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Recorder* a = Make("A");
    bool spawned = false;
    a->onUpdate = [&](Recorder*) {
        if (spawned) return;
        spawned = true;
        Make("C");
    };
    world.Tick(0.0f);
    // C wakes inside A's Update but sits out the rest of the frame, LateUpdate included; its Start
    // is left for the next frame.
    EXPECT_EQ(Take(), (Steps{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "C.Awake", "C.OnEnable",
                             "A.LateUpdate"}));
    world.Tick(0.0f);
    EXPECT_EQ(Take(), (Steps{"C.Start", "A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate"}));
}

TEST_F(FrameOrderTest, ComponentCreatedInStartIsStartedInTheSameStep) {
    Recorder* a = Make("A");
    a->onStart = [&](Recorder*) { Make("D"); };
    Take();
    world.Tick(0.0f);
    // D joins the pending starts while they are being run, so by the time Update begins it takes
    // part like A.
    EXPECT_EQ(Take(), (Steps{"A.Start", "D.Awake", "D.OnEnable", "D.Start", "A.Update", "D.Update",
                             "A.LateUpdate", "D.LateUpdate"}));
}

TEST_F(FrameOrderTest, InactiveObjectAwakesButWaitsForActivationToEnableAndStart) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    Recorder* child = Make("C", parent->transform());
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    // Awake ran at creation, but under an inactive parent the child gets neither OnEnable nor
    // Start, and this frame adds nothing.
    world.Tick(0.02f);
    EXPECT_EQ(Take(), (Steps{"C.Awake"}));

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Steps{"C.OnEnable"}));
    world.Tick(0.0f);
    EXPECT_EQ(Take(), (Steps{"C.Start", "C.Update", "C.LateUpdate"}));

    child->SetEnabled(false);
    world.Tick(0.02f);
    EXPECT_EQ(Take(), (Steps{"C.OnDisable"}));
    child->SetEnabled(true);
    parent->SetActive(false);
    EXPECT_EQ(Take(), (Steps{"C.OnEnable", "C.OnDisable"}));
}

TEST_F(FrameOrderTest, DestroyTakesEffectAtEndOfFrameForTheWholeSubtree) {
    Recorder* a = Make("A");
    Recorder* b = Make("B", a->transform());
    Ref<Recorder> ra = a;
    Ref<GameObject> rb = b->gameObject();
    // Destroy from within Update lets the frame finish: A and its child still get LateUpdate, then
    // OnDisable runs through the whole subtree before the first OnDestroy.
    a->onUpdate = [](Recorder* self) { Destroy(self->gameObject()); };
    Take();
    world.Tick(0.0f);
    EXPECT_EQ(Take(), (Steps{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
                             "A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy"}));
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_TRUE(ra.IsDestroyed());
    EXPECT_EQ(world.objectCount(), 0u);
    world.Tick(0.0f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(FrameOrderTest, DelayedAndImmediateDestruction) {
    Recorder* a = Make("A");
    Ref<GameObject> ra = a->gameObject();
    Destroy(a->gameObject(), 0.05f);
    // The delay counts game time: 0.02 and 0.04 are short of 0.05, and the third Tick passes it.
    world.Tick(0.02f);
    world.Tick(0.02f);
    EXPECT_TRUE(ra);
    world.Tick(0.02f);  // 0.06 s of game time
    EXPECT_FALSE(ra);

    Recorder* c = Make("C");
    Take();
    DestroyImmediate(c->gameObject());
    // Both steps have run by the time DestroyImmediate returns; no Tick is needed.
    EXPECT_EQ(Take(), (Steps{"C.OnDisable", "C.OnDestroy"}));

    // A component alone.
    Recorder* d = Make("D");
    GameObject* host = d->gameObject();
    Take();
    Destroy(d);
    EXPECT_EQ(host->GetComponent<Recorder>(), d);  // still there until the end of the frame
    world.Tick(0.0f);
    EXPECT_EQ(host->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(IsAlive(host));
}

TEST_F(FrameOrderTest, TimeScaleZeroStopsFixedStepsAndGameTime) {
    Make("A");
    world.Tick(0.02f);
    Take();
    Time::SetTimeScale(0);
    const float before = Time::time();
    world.Tick(0.1f);
    EXPECT_EQ(Take(), (Steps{"A.Update", "A.LateUpdate"}));
    EXPECT_EQ(Time::time(), before);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
}

TEST_F(FrameOrderTest, ZeroFixedStepNeverSpins) {
    Make("A");
    // A step of zero can never use up the frame's time, so the world must run no fixed step at all
    // rather than loop.
    Time::SetFixedDeltaTime(0);
    world.Tick(0.3f);
    world.Tick(0.3f);
    const Steps s = Take();
    EXPECT_EQ(std::count(s.begin(), s.end(), "A.FixedUpdate"), 0);
    Time::SetFixedDeltaTime(0.1f);
    world.Tick(0.1f);
    const Steps t = Take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "A.FixedUpdate"), 1);  // the zero-step frames banked nothing
}

TEST_F(FrameOrderTest, FixedStepsFollowTheAccumulatorAndChangesApplyFromTheNextStep) {
    Recorder* a = Make("A");
    std::vector<float> dts;
    a->onFixed = [&](Recorder*) {
        dts.push_back(Time::deltaTime());
        if (dts.size() == 1) Time::SetFixedDeltaTime(0.01f);
    };
    world.Tick(0.05f);
    // 0.02 first; then the new 0.01 step three times for the remaining 0.03.
    ASSERT_EQ(dts.size(), 4u);
    EXPECT_FLOAT_EQ(dts[0], 0.02f);
    EXPECT_FLOAT_EQ(dts[1], 0.01f);

    dts.clear();
    Time::SetFixedDeltaTime(0.02f);
    a->onFixed = [&](Recorder*) {
        dts.push_back(Time::deltaTime());
        Time::SetTimeScale(0);  // no further step this frame
    };
    world.Tick(0.1f);
    // 0.1 s has room for five steps of 0.02, but the scale is looked at again after the first.
    EXPECT_EQ(dts.size(), 1u);
}

TEST_F(FrameOrderTest, FrameTimeIsCappedAndFixedStepsBounded) {
    Recorder* a = Make("A");
    int steps = 0;
    a->onFixed = [&](Recorder*) { ++steps; };
    world.Tick(5.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 3.0f);
    EXPECT_EQ(steps, 16);  // floor((1/3) / 0.02)
    EXPECT_EQ(Time::frameCount(), 1u);
}

TEST_F(FrameOrderTest, AFixedStepLongerThanTheFrameCapStillRunsAtMostOncePerFrame) {
    Recorder* a = Make("A");
    std::vector<float> dts;
    a->onFixed = [&](Recorder*) { dts.push_back(Time::deltaTime()); };
    Time::SetMaximumDeltaTime(0.25f);
    Time::SetFixedDeltaTime(0.5f);  // max / fixed < 1: the cap is still one step
    std::vector<std::size_t> stepsAfter;
    for (int i = 0; i < 4; ++i) {
        world.Tick(1.0f);  // capped to 0.25 s
        stepsAfter.push_back(dts.size());
    }
    // The bank grows by 0.25 a frame and a step costs 0.5: 0.25 gives none, 0.5 one, then 0.25
    // again none and 0.5 the second.
    EXPECT_EQ(stepsAfter, (std::vector<std::size_t>{0, 1, 1, 2}));
    EXPECT_EQ(dts, (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(FrameOrderTest, SendMessageReachesEveryComponentWithoutReceiver) {
    Recorder* a = Make("A");
    a->gameObject()->AddComponent<Recorder>()->label = "A2";
    Take();
    // Sent through one component, the message reaches both recorders on its object in the order
    // they were added.
    a->SendMessage("OnPoolInstantiate");
    EXPECT_EQ(Take(), (Steps{"A.Message:OnPoolInstantiate", "A2.Message:OnPoolInstantiate"}));
}

TEST_F(FrameOrderTest, CreationBatchHoldsCreationStepsUntilItCloses) {
    {
        CreationBatch batch;
        Recorder* a = Make("A");
        // Works because the batch holds Awake back: outside one it would already have been noted
        // under the name A.
        a->label = "first";
        Make("B", a->transform());
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(Take(), (Steps{"first.Awake", "first.OnEnable", "B.Awake", "B.OnEnable"}));
}

TEST_F(FrameOrderTest, ShutdownRunsDisableAndDestroyStepsForEverything) {
    {
        // This world is current while it lives. Leaving the scope destroys it, which disables
        // everything before destroying anything, and makes the outer world current again.
        World inner(std::make_unique<ManualRealClock>());
        Make("X");
        Make("Y", World::Current()->Find("X")->transform());
        Take();
    }
    EXPECT_EQ(Take(), (Steps{"X.OnDisable", "Y.OnDisable", "X.OnDestroy", "Y.OnDestroy"}));
    EXPECT_EQ(World::Current(), &world);
}

// Records whether its partner's handle still read as alive during its destruction step.
class PartnerProbe : public Behaviour {
  public:
    Ref<Behaviour> partner;
    bool partnerAliveInDestroy = false;
    // Points at a flag in the test, since the probe itself is gone when the result is checked.
    // Null means no report.
    bool* out = nullptr;

  protected:
    void OnDestroy() override {
        if (out) *out = static_cast<bool>(partner);
    }
};

TEST_F(FrameOrderTest, DestructionStepsRunBeforeAnyMemoryIsFreed) {
    // Two roots destroyed in one pass: the later one's destruction step still sees the earlier one alive.
    bool seen = false;
    auto* a = GameObject::Create("A")->AddComponent<PartnerProbe>();
    // B hangs under A, so one Destroy call takes both, and A's OnDestroy comes before B's. If A's
    // memory were released straight after its own step, B's handle would no longer read as alive.
    auto* b = GameObject::Create("B", a->transform())->AddComponent<PartnerProbe>();
    b->partner = a;
    b->out = &seen;
    Destroy(a->gameObject());
    world.Tick(0.0f);
    EXPECT_TRUE(seen);
}

TEST_F(FrameOrderTest, UnusableClockValuesReadAsZeroAndNeverPoisonTheClocks) {
    Make("A");
    Take();
    Time::SetTimeScale(std::nanf(""));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::SetTimeScale(1);
    // A NaN step counts as zero, so the following Tick runs no fixed step but still moves time to
    // 0.1, the value checked further down.
    Time::SetFixedDeltaTime(std::nanf(""));
    world.Tick(0.1f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.0f);
    Time::SetFixedDeltaTime(0.02f);
    // NaN and negative frame times count as zero, which keeps the accumulated clocks at 0.1; a NaN
    // added once would stay in them for good.
    world.Tick(std::nanf(""));
    world.Tick(-1.0f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::time(), 0.1f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.1f);
    Time::SetMaximumDeltaTime(-1.0f);
    world.Tick(0.1f);
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.0f);
    Time::SetMaximumDeltaTime(1.0f / 3.0f);
    world.Tick(0.02f);
    const Steps s = Take();
    // The one step comes from the last Tick of 0.02; nothing was left over from the frames before
    // it.
    EXPECT_EQ(std::count(s.begin(), s.end(), "A.FixedUpdate"), 1);
    EXPECT_TRUE(std::isfinite(Time::time()));
}

// Behaviours that override only some of the per-frame steps, in the ways a subclass may declare them.
class Journaled : public Behaviour {
  public:
    std::string label;
    std::function<void()> onUpdate;

  protected:
    // The types built on this note per-frame steps and nothing else, so Awake, OnEnable and Start
    // never show up in a StepListTest journal.
    void Note(const char* step) const {
        if (g_journal) g_journal->push_back(label + "." + step);
    }
};

class UpdateOnly : public Journaled {
  protected:
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate();
    }
};

class LateOnly : public Journaled {
  public:
    void LateUpdate() override { Note("LateUpdate"); }  // public: still an override
};

class FixedOnly : public Journaled {
  private:
    void FixedUpdate() override { Note("FixedUpdate"); }  // private: still an override
};

class EveryStep : public UpdateOnly {
  protected:
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
};

class InheritsUpdate : public UpdateOnly {};  // the override of its base counts
class NoStep : public Journaled {};

class StepListTest : public FrameOrderTest {
  protected:
    template <typename T>
    T* Add(const std::string& label) {
        T* b = GameObject::Create(label)->AddComponent<T>();
        b->label = label;
        return b;
    }
};

TEST_F(StepListTest, ABehaviourTakesPartOnlyInTheStepsItsTypeOverrides) {
    for (int i = 0; i < 50; ++i)
        Add<NoStep>("idle");
    Add<UpdateOnly>("U");
    Add<LateOnly>("L");
    Add<FixedOnly>("F");
    Add<EveryStep>("E");
    Add<InheritsUpdate>("I");
    EXPECT_EQ(world.fixedUpdateCount(), 2u);  // F, E
    EXPECT_EQ(world.updateCount(), 3u);       // U, E, I
    EXPECT_EQ(world.lateUpdateCount(), 2u);   // L, E
    EXPECT_EQ(world.behaviourCount(), 55u);

    world.Tick(0.02f);
    EXPECT_EQ(Take(), (Steps{"F.FixedUpdate", "E.FixedUpdate", "U.Update", "E.Update", "I.Update",
                             "L.LateUpdate", "E.LateUpdate"}));
}

TEST_F(StepListTest, OrderStaysCreationOrderWhenListsMixAndChangeDuringAFrame) {
    UpdateOnly* a = Add<UpdateOnly>("A");
    Add<LateOnly>("B");
    EveryStep* c = Add<EveryStep>("C");
    Ref<UpdateOnly> d = Add<UpdateOnly>("D");
    Add<NoStep>("idle");
    Add<EveryStep>("E");
    world.Tick(0.02f);
    EXPECT_EQ(Take(), (Steps{"C.FixedUpdate", "E.FixedUpdate", "A.Update", "C.Update", "D.Update", "E.Update",
                             "B.LateUpdate", "C.LateUpdate", "E.LateUpdate"}));

    // Mid-frame: C destroys D at once (a hole in the list being walked), A adds a behaviour that steps from
    // the next frame on, after everything made before it.
    c->onUpdate = [&] { DestroyImmediate(d->gameObject()); };
    a->onUpdate = [&] {
        Add<EveryStep>("late");
        a->onUpdate = nullptr;
    };
    world.Tick(0.0f);
    // D is skipped and E still gets its turn, so removal must not shift the entries being walked.
    // The newcomer misses LateUpdate as well as Update.
    EXPECT_EQ(Take(),
              (Steps{"A.Update", "C.Update", "E.Update", "B.LateUpdate", "C.LateUpdate", "E.LateUpdate"}));
    // The hook reaches through D's handle, which has nothing behind it any more, so it must not
    // run again.
    c->onUpdate = nullptr;
    world.Tick(0.02f);
    EXPECT_EQ(Take(),
              (Steps{"C.FixedUpdate", "E.FixedUpdate", "late.FixedUpdate", "A.Update", "C.Update", "E.Update",
                     "late.Update", "B.LateUpdate", "C.LateUpdate", "E.LateUpdate", "late.LateUpdate"}));
    EXPECT_EQ(world.updateCount(), 4u);  // A, C, E, late: the hole is gone
}

// Throws from its creation step.
class FailsToAwake : public Behaviour {
  protected:
    void Awake() override { throw std::runtime_error("no"); }
};

TEST_F(FrameOrderTest, AFailingCreationStepInABatchStillLetsTheRestOfTheBatchBeCreated) {
    // As scene integration does it: the failure reaches the caller of EndCreationBatch.
    world.BeginCreationBatch();
    GameObject::Create("bad")->AddComponent<FailsToAwake>();
    Make("after");
    // The exception comes out after the remaining entry has had its steps, as the journal below
    // shows.
    EXPECT_THROW(world.EndCreationBatch(), std::runtime_error);
    EXPECT_EQ(Take(), (Steps{"after.Awake", "after.OnEnable"}));
}

}  // namespace
