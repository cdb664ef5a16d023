/*
 * Checks the engine's object model, events and log with GoogleTest. Tests that need objects run on
 * a fixture that owns a fresh World, build a small hierarchy through static calls such as
 * GameObject::Create, change it, and then read poses, lookups, handles or object counts. Destroy
 * and UnloadScene take effect when world.Tick runs, while DestroyImmediate acts at once, so the
 * order of those calls and the assertions matters. The lifetime cases plug callbacks into
 * component lifecycle steps to change the hierarchy while the engine is still walking it. Log
 * listeners and the echo setting are reached through static calls, so tests that change them put
 * them back before ending.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

using namespace Engine;

namespace {

// Compares by distance, strictly below eps, because rotations and matrix products round. Tests
// that need identical values compare with == instead.
bool Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    return (a - b).magnitude() < eps;
}

// These two carry no behaviour; they exist so that a lookup by the base type can be shown to
// return a derived component.
class Marker : public Behaviour {};
class SpecialMarker : public Marker {};

namespace Deep::Inner {
// Sits in a nested namespace and takes a template argument, so its full name has both a qualifier
// and an argument list for the short name to drop.
template <typename T>
class Generic : public Behaviour {};
}  // namespace Deep::Inner

// GoogleTest constructs the fixture anew for each test, so objects and scenes do not carry over.
// The World is destroyed after the test body's locals, so a component still alive at that point
// must not reach back into them.
class ObjectModelTest : public ::testing::Test {
  protected:
    World world{std::make_unique<ManualRealClock>()};
};

TEST_F(ObjectModelTest, ReparentingKeepsWorldPoseOrLocalValues) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});

    GameObject* kept = GameObject::Create("Kept");
    kept->transform()->SetPosition({1, 2, 3});
    // With true the world pose stays and the local values are recomputed. Here the offset (-9, 2,
    // 3) is turned back by 90 degrees and halved, giving local position (-1.5, 1, -4.5) and local
    // scale 0.5, which is why lossyScale still reads 1.
    kept->transform()->SetParent(parent->transform(), true);
    EXPECT_TRUE(Near(kept->transform()->position(), {1, 2, 3}));
    EXPECT_TRUE(Near(kept->transform()->lossyScale(), {1, 1, 1}));

    GameObject* local = GameObject::Create("Local");
    local->transform()->SetLocalPosition({0, 0, 1});
    local->transform()->SetParent(parent->transform(), false);
    EXPECT_TRUE(Near(local->transform()->localPosition(), {0, 0, 1}));
    // Forward (0,0,1) turned 90 degrees about Y is +X, scaled by 2, offset by the parent.
    EXPECT_TRUE(Near(local->transform()->position(), {12, 0, 0}));
    EXPECT_TRUE(Near(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1}));

    // A cycle is refused.
    LogCapture log;
    // Local is already a child of P, so this would close a loop. P must stay a root, exactly one
    // error must be logged, and both children must remain attached.
    parent->transform()->SetParent(local->transform());
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_EQ(parent->transform()->childCount(), 2u);
    EXPECT_EQ(parent->transform()->Find("Local"), local->transform());
}

TEST_F(ObjectModelTest, AWorldPoseStampChangesWithItsChainOnly) {
    // Caches keyed on a transform's world stamp (its world matrix, a collider's world box) must see every
    // change of the chain above it, and only those.
    Transform* grand = GameObject::Create("Grand")->transform();
    Transform* parent = GameObject::Create("Parent", grand)->transform();
    Transform* leaf = GameObject::Create("Leaf", parent)->transform();
    Transform* other = GameObject::Create("Other")->transform();
    const Matrix4x4 before = leaf->localToWorldMatrix();
    std::uint64_t stamp = leaf->worldPoseStamp();

    other->SetLocalPosition({5, 0, 0});
    // Other becomes a sibling of Parent under Grand. Gaining a child alters Grand's child list but
    // not the chain above Leaf, so Leaf's stamp must stay the same.
    other->SetParent(grand, false);
    EXPECT_EQ(leaf->worldPoseStamp(), stamp);
    EXPECT_EQ(leaf->localToWorldMatrix(), before);

    // Stores the new stamp as it compares, so each call reports only what happened since the
    // previous call. Calling it twice after one change would give false the second time.
    auto changed = [&] {
        const std::uint64_t now = leaf->worldPoseStamp();
        const bool moved = now != stamp;
        stamp = now;
        return moved;
    };
    grand->SetLocalPosition({0, 3, 0});
    EXPECT_TRUE(changed());
    EXPECT_TRUE(Near(leaf->position(), {0, 3, 0}));
    parent->SetLocalScale({2, 2, 2});
    EXPECT_TRUE(changed());
    parent->SetParent(other, false);  // a new chain: Other sits at (5, 0, 0) under Grand
    EXPECT_TRUE(changed());
    // Other's (5, 0, 0) plus Grand's (0, 3, 0). Parent's scale of 2 has no effect here because
    // Leaf's local position is zero.
    EXPECT_TRUE(Near(leaf->position(), {5, 3, 0}));
    // Grand already has this position, and a new stamp is still expected: the stamp follows the
    // write, not a difference in value. It also shows that Leaf now hears of changes through
    // Other, the new link in its chain.
    grand->SetLocalPosition({0, 3, 0});
    EXPECT_TRUE(changed());
    // With false the local values are kept, so Leaf, whose local position is zero, lands at the
    // origin once it has no parent.
    leaf->SetParent(nullptr, false);
    EXPECT_TRUE(changed());
    EXPECT_TRUE(Near(leaf->position(), {0, 0, 0}));
}

TEST_F(ObjectModelTest, KeptWorldRotationAndInverseFollowEveryChangeOfTheChain) {
    // The kept values must be exactly what a fresh computation gives after each change above the leaf.
    Transform* grand = GameObject::Create("Grand")->transform();
    Transform* parent = GameObject::Create("Parent", grand)->transform();
    Transform* leaf = GameObject::Create("Leaf", parent)->transform();
    Transform* other = GameObject::Create("Other")->transform();
    other->SetLocalRotation(Quaternion::Euler({0, 90, 0}));
    // Recomputes each value from its sources and compares with exact equality, so a kept value
    // that is stale or was built by a different order of operations fails. The trace text names
    // the step, since all failures come from the same lines.
    auto expectFresh = [&](const char* step) {
        SCOPED_TRACE(step);
        const Quaternion r = leaf->parent() != nullptr ? leaf->parent()->rotation() * leaf->localRotation()
                                                       : leaf->localRotation();
        const Quaternion kept = leaf->rotation();
        EXPECT_TRUE(kept.x == r.x && kept.y == r.y && kept.z == r.z && kept.w == r.w);
        const Matrix4x4 toWorld = leaf->localToWorldMatrix();
        EXPECT_EQ(leaf->worldToLocalMatrix(), toWorld.inverse());
        EXPECT_EQ(leaf->worldDeterminant(), toWorld.determinant());
    };
    expectFresh("first read");
    grand->SetLocalRotation(Quaternion::Euler({0, 30, 0}));
    expectFresh("grandparent turned");
    parent->SetLocalScale({2, 2, 2});
    expectFresh("parent scaled");
    leaf->SetLocalPosition({1, 0, 0});
    expectFresh("leaf moved");
    parent->SetParent(other, false);
    expectFresh("parent moved under another chain");
    // This round trip has to come before the scale of 0 below, because a flattened transform has
    // no true inverse to bring the point back.
    EXPECT_TRUE(Near(leaf->InverseTransformPoint(leaf->TransformPoint({1, 2, 3})), {1, 2, 3}));
    // A zero on one axis makes the matrix singular. The kept inverse must still equal whatever
    // inverse() returns for such a matrix, and the determinant must be exactly 0.
    parent->SetLocalScale({0, 2, 2});
    expectFresh("parent flattened");
    EXPECT_EQ(leaf->worldDeterminant(), 0.0f);
    leaf->SetParent(nullptr, false);
    expectFresh("leaf made a root");
}

TEST_F(ObjectModelTest, ComponentLookupsFindDerivedTypesAndRespectActivity) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    auto* special = b->AddComponent<SpecialMarker>();
    EXPECT_EQ(b->GetComponent<Marker>(), special);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), special);
    EXPECT_EQ(special->GetComponent<Transform>(), b->transform());
    b->SetActive(false);
    // Lookups from outside skip inactive objects unless true is passed. GetComponent on the object
    // itself does not filter by activity.
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(true), special);
    EXPECT_EQ(b->GetComponent<Marker>(), special);  // on an inactive object too
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>(true), special);
    EXPECT_EQ(Find("B"), nullptr);
    b->SetActive(true);
    EXPECT_EQ(Find("B"), b);
    EXPECT_EQ(FindObjectOfType<SpecialMarker>(), special);
}

TEST_F(ObjectModelTest, TypeNamesAreShortAndMostDerived) {
    GameObject* a = GameObject::Create("A");
    // Held as a Component pointer on purpose: the name must come from the object's dynamic type,
    // not from the pointer's type.
    Component* c = a->AddComponent<SpecialMarker>();
    EXPECT_EQ(c->TypeName(), "SpecialMarker");
    EXPECT_EQ(a->AddComponent<Deep::Inner::Generic<int>>()->TypeName(), "Generic");
}

TEST_F(ObjectModelTest, DontDestroyOnLoadMovesTheRootOutOfItsSceneAndUnloadDestroysTheRest) {
    SceneHandle level = world.CreateScene("Level");
    // New objects go into the active scene, so this must precede the Create calls for them to
    // belong to Level.
    world.SetActiveScene(level);
    GameObject* keep = GameObject::Create("Keep");
    GameObject* child = GameObject::Create("Child", keep->transform());
    GameObject* gone = GameObject::Create("Gone");
    EXPECT_EQ(child->scene(), level);
    DontDestroyOnLoad(child);  // the whole hierarchy goes
    EXPECT_EQ(keep->scene(), world.dontDestroyOnLoadScene());
    EXPECT_EQ(child->scene(), world.dontDestroyOnLoadScene());
    // The handle is needed because the raw pointer would dangle after the Tick below and could not
    // be tested.
    Ref<GameObject> gref = gone;
    world.UnloadScene(level);
    EXPECT_TRUE(gref);  // at the end of the frame
    world.Tick(0.0f);
    EXPECT_FALSE(gref);
    EXPECT_EQ(Find("Keep"), keep);
    EXPECT_FALSE(world.FindScene("Level").valid());
}

TEST_F(ObjectModelTest, HandlesReadAsGoneAfterDestructionOnly) {
    GameObject* a = GameObject::Create("A");
    Ref<Marker> m = a->AddComponent<Marker>();
    Ref<GameObject> r = a;
    // Destroy only schedules the removal, so both handles stay true until the Tick. The
    // component's handle dies together with its object.
    Destroy(a);
    EXPECT_TRUE(r);
    EXPECT_TRUE(m);
    world.Tick(0.0f);
    EXPECT_FALSE(r);
    EXPECT_FALSE(m);
    EXPECT_EQ(m.get(), nullptr);
    // A handle that was never assigned is not reported as destroyed, which lets callers tell
    // "none" from "gone".
    Ref<Marker> empty;
    EXPECT_FALSE(empty.IsDestroyed());
    EXPECT_TRUE(m.IsDestroyed());
}

TEST_F(ObjectModelTest, DereferencingADeadHandleStopsDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is a debug-build assertion";
#else
    // In this style the death-test child process runs the test again from its start instead of
    // continuing from a fork, which suits a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Ref<Marker> marker = GameObject::Create("A")->AddComponent<Marker>();
    Ref<GameObject> object = marker->gameObject();
    EXPECT_EQ(marker->gameObject(), object.get());  // alive: both dereferences work
    EXPECT_EQ(&*object, object.get());
    DestroyImmediate(object);
    EXPECT_EQ(marker.get(), nullptr);  // asking stays safe
    EXPECT_FALSE(object);
    // EXPECT_DEATH matches its second argument against the dying process's error output, so these
    // texts are tied to the wording of the assertion message.
    EXPECT_DEATH(static_cast<void>(marker->gameObject()), "destroyed object");
    EXPECT_DEATH(static_cast<void>((*object).name()), "destroyed object");
    Ref<Marker> none;
    EXPECT_DEATH(static_cast<void>(none->enabled()), "destroyed object, or to none");
#endif
}

// Other stores the negated value, so the sign in got shows which method ran and the sequence shows
// the order of calls.
struct Listener {
    std::vector<int> got;
    void On(int v) { got.push_back(v); }
    void Other(int v) { got.push_back(-v); }
};

TEST(EventTest, IdentityBasedAddRemoveAndSnapshotRaise) {
    Event<int> ev;
    Listener a, b;
    ev.Add(&a, &Listener::On);
    ev.Add(&a, &Listener::Other);
    ev.Add(&b, &Listener::On);
    // A subscription is identified by object and method together. Neither b's On nor a's Other
    // matches this pair, so both must survive.
    ev.Remove(&b, &Listener::Other);  // absent: nothing happens
    ev.Raise(1);
    EXPECT_EQ(a.got, (std::vector<int>{1, -1}));
    EXPECT_EQ(b.got, (std::vector<int>{1}));

    ev.Remove(&a, &Listener::On);
    ev.Raise(2);
    EXPECT_EQ(a.got, (std::vector<int>{1, -1, -2}));

    // The remove-then-add idiom keeps a handler once.
    ev.AddOnce(&b, &Listener::On);
    ev.AddOnce(&b, &Listener::On);
    ev.Raise(3);
    EXPECT_EQ(std::count(b.got.begin(), b.got.end(), 3), 1);
}

// Subscribes to an event; tells when it is called and when its memory goes.
class Subscriber : public Behaviour {
  public:
    // Must be set before the event is raised, because OnRaised increments through it without a
    // check. By contrast freed may stay null.
    int* calls = nullptr;
    bool* freed = nullptr;
    ~Subscriber() override {
        if (freed) *freed = true;
    }
    void OnRaised(bool) { ++*calls; }
};

TEST_F(ObjectModelTest, AnEventRaisedOutsideAnyEngineCallFreesWhatItsHandlersDestroyOnlyOnceItEnds) {
    // As the window backend raises focus and pause: outside any frame. The first handler destroys an object
    // at once whose component comes later in the snapshot.
    Event<bool> focus;
    int calls = 0;
    bool freed = false;
    bool freedDuringRaise = false;
    GameObject* target = GameObject::Create("Target");
    Subscriber* later = target->AddComponent<Subscriber>();
    later->calls = &calls;
    later->freed = &freed;
    // The order of these three handlers is the test: the first destroys the target, the second
    // belongs to the destroyed component, and the third looks at freed while the raise is still
    // running.
    focus.Add([&](bool) { DestroyImmediate(target); });
    focus.Add(later, &Subscriber::OnRaised);
    focus.Add([&](bool) { freedDuringRaise = freed; });
    focus.Raise(true);
    EXPECT_EQ(calls, 1);  // the snapshot still calls it, on memory that is still there
    EXPECT_FALSE(freedDuringRaise);
    EXPECT_TRUE(freed);  // freed when the raise returned
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST(EventTest, HandlersThatAddOrRemoveDuringARaiseTakeEffectNextTime) {
    Event<> ev;
    std::vector<std::string> calls;
    // Both tokens are declared first because the first handler captures them by reference. It
    // reads them only during Raise, when both have been assigned.
    Event<>::Token second = 0;
    Event<>::Token self = 0;
    self = ev.Add([&] {
        calls.push_back("self");
        ev.Remove(self);    // removes itself
        ev.Remove(second);  // and a later handler: the snapshot still calls it this time
        ev.Add([&] { calls.push_back("late"); });
    });
    second = ev.Add([&] { calls.push_back("second"); });
    ev.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "second"}));
    calls.clear();
    ev.Raise();
    // The first raise removed both original handlers and added one more without calling it, so
    // only that one is left. It was added once, because the handler adding it had removed itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST(LogTest, ListenersGetEveryMessageAndMayLogThemselves) {
    LogCapture capture;
    int nested = 0;
    auto id = Log::AddListener([&](const LogMessage& m) {
        if (m.text == "outer") {
            ++nested;
            Log::Warning("from listener");  // written, not re-delivered: no recursion
        }
    });
    Log::Error("outer");
    // The listener holds a reference to nested, so it has to be removed before the test returns.
    Log::RemoveListener(id);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(capture.CountContaining(LogType::Error, "outer"), 1u);
    // The nested warning reaches no listener, the capture included, so the count is 0 even though
    // Log::Warning was called.
    EXPECT_EQ(capture.Count(LogType::Warning), 0u);
}

TEST(LogTest, SafeFromManyThreads) {
    LogCapture capture;
    Log::SetEcho(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                Log::Info("worker line");
        });
    }
    for (auto& t : threads)
        t.join();
    Log::SetEcho(true);
    // 8 threads times 200 lines. A lost or doubled delivery would change the total; the joins
    // above ensure that all writers have finished.
    EXPECT_EQ(capture.CountContaining(LogType::Log, "worker line"), 1600u);
}

// Runs a hook from one lifecycle step, for the lifetime cases below.
class Hooked : public Behaviour {
  public:
    // Static because Awake can run inside AddComponent, before the caller has a pointer on which
    // to set a hook. It is shared by all instances, so it must be cleared after use.
    static inline std::function<void(Hooked*)> onAwake;
    // Set per instance after AddComponent returns. Tests that need it for the first enable
    // therefore add the component while the object is inactive and activate it afterwards.
    std::function<void(Hooked*)> onEnable;
    std::function<void(Hooked*)> onDisable;
    std::function<void(Hooked*)> onDestroy;
    int enables = 0;
    int disables = 0;
    int destroys = 0;

  protected:
    void Awake() override {
        if (onAwake) onAwake(this);
    }
    void OnEnable() override {
        // The counter goes up before the hook, so a hook sees the current step included. The hook
        // comes last because it may destroy this component, after which no member may be touched;
        // the other steps keep the same order.
        ++enables;
        if (onEnable) onEnable(this);
    }
    void OnDisable() override {
        ++disables;
        if (onDisable) onDisable(this);
    }
    void OnDestroy() override {
        ++destroys;
        if (onDestroy) onDestroy(this);
    }
};

class LifetimeTest : public ObjectModelTest {
  protected:
    // Runs before the base fixture destroys the World, so no hook stays behind with references to
    // locals of a finished test.
    ~LifetimeTest() override { Hooked::onAwake = nullptr; }
};

TEST_F(LifetimeTest, ABehaviourThatDestroysItsObjectInAwakeComesBackAsNull) {
    Hooked::onAwake = [](Hooked* self) { DestroyImmediate(self->gameObject()); };
    GameObject* go = GameObject::Create("Doomed");
    Ref<GameObject> ref = go;
    EXPECT_EQ(go->AddComponent<Hooked>(), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifetimeTest, DestroyingTheObjectFromOnEnableDuringActivationIsSafe) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    auto* first = go->AddComponent<Hooked>();
    // A second component gives the activation something left to visit after the first one has
    // destroyed the object they share.
    go->AddComponent<Hooked>();
    first->onEnable = [](Hooked* self) { DestroyImmediate(self->gameObject()); };
    Ref<GameObject> ref = go;
    go->SetActive(true);
    EXPECT_FALSE(ref);
}

TEST_F(LifetimeTest, AComponentThatDestroysItselfInOnEnableDoesNotHideTheNextOne) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    auto* first = go->AddComponent<Hooked>();
    Ref<Hooked> second = go->AddComponent<Hooked>();
    first->onEnable = [](Hooked* self) { DestroyImmediate(self); };
    go->SetActive(true);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->enables, 1);
    EXPECT_TRUE(second->isActiveAndEnabled());

    // The same during destruction: the next component still gets its disable step.
    auto* third = go->AddComponent<Hooked>();
    Ref<Hooked> fourth = go->AddComponent<Hooked>();
    // Starting at -1 separates "OnDestroy never ran" from "ran without a disable step", which
    // would give 0. The expected 1 means a single OnDisable came before OnDestroy.
    int fourthDisables = -1;
    fourth->onDestroy = [&](Hooked* self) { fourthDisables = self->disables; };
    second->onDisable = [](Hooked* self) { DestroyImmediate(self); };
    (void)third;
    DestroyImmediate(go);
    EXPECT_EQ(fourthDisables, 1);
}

TEST_F(LifetimeTest, ACreationStepMayDestroyAComponentStillWaitingInTheBatch) {
    GameObject* victim = nullptr;
    // Captures victim by reference because it is still null here and is filled in later inside the
    // batch. The name check keeps the victim's own Awake from destroying anything.
    Hooked::onAwake = [&](Hooked* self) {
        if (self->name() == "killer") DestroyImmediate(victim);
    };
    {
        // The batch holds back creation steps until its scope ends. Only then does the killer's
        // Awake run, when the victim exists and its component is still queued. The one object left
        // is the killer.
        CreationBatch batch;
        GameObject::Create("killer")->AddComponent<Hooked>();
        victim = GameObject::Create("victim");
        victim->AddComponent<Hooked>();
    }
    EXPECT_EQ(world.objectCount(), 1u);
}

// Adds nothing to Transform; its distinct type lets dynamic_cast confirm that the object kept the
// transform it was created with.
class WideTransform : public Transform {};

TEST_F(LifetimeTest, ADerivedTransformMadeInsideABatchLeavesNothingDangling) {
    GameObject* go = nullptr;
    {
        CreationBatch batch;
        go = GameObject::CreateWith<WideTransform>("ui", nullptr);
        go->AddComponent<Hooked>();
    }
    EXPECT_NE(dynamic_cast<WideTransform*>(go->transform()), nullptr);
    EXPECT_EQ(go->GetComponent<Hooked>()->enables, 1);
}

TEST_F(LifetimeTest, DestroyingAnAncestorFromADestructionStepIsSafe) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    auto* h = child->AddComponent<Hooked>();
    child->AddComponent<Hooked>();
    // Destroys the parent while its child is already being destroyed, so destruction re-enters the
    // same child from above. The second component leaves work pending at that moment.
    h->onDestroy = [parent](Hooked*) { DestroyImmediate(parent); };
    DestroyImmediate(child);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifetimeTest, ObjectsMovedOutOrAddedDuringDestructionLeaveNoDanglingLinks) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Root");
    GameObject* leaving = GameObject::Create("Leaving", root->transform());
    auto* h = leaving->AddComponent<Hooked>();
    // Moves the object out of the subtree in the middle of the subtree's destruction. It is still
    // destroyed, and Outside must not keep a link to it.
    h->onDisable = [outside](Hooked* self) { self->transform()->SetParent(outside->transform()); };
    auto* r = root->AddComponent<Hooked>();
    Ref<GameObject> late;
    r->onDestroy = [&late](Hooked* self) { late = GameObject::Create("Late", self->transform()); };
    DestroyImmediate(root);
    // The subtree as it was when destruction began is gone, and so is what was put under it meanwhile.
    EXPECT_EQ(outside->transform()->childCount(), 0u);
    EXPECT_FALSE(late);
    // Only Outside remains; the scene's root list is checked as well, since a stale entry there
    // would not show in the object count.
    EXPECT_EQ(world.objectCount(), 1u);
    EXPECT_EQ(world.GetScene(world.activeScene())->roots.size(), 1u);
}

TEST_F(ObjectModelTest, UnloadingTheActiveSceneMakesAnotherLoadedSceneActive) {
    SceneHandle level = world.CreateScene("Level");
    world.UnloadScene(world.activeScene());
    // The switch to the other scene is visible right after UnloadScene, before the Tick that
    // completes the unload.
    EXPECT_EQ(world.activeScene(), level);
    world.Tick(0.0f);
    EXPECT_EQ(GameObject::Create("X")->scene(), level);
}

// Item is not a template itself but its qualified name contains Box's arguments, so the short name
// has to look past an argument list in the middle.
template <typename T>
struct Box {
    struct Item {};
};

TEST_F(ObjectModelTest, TypeNamesOfClassesNestedInTemplates) {
    EXPECT_EQ(ShortTypeName(typeid(Deep::Inner::Generic<int>)), "Generic");
    struct Local {};
    EXPECT_EQ(ShortTypeName(typeid(Local)), "Local");
    EXPECT_EQ(ShortTypeName(typeid(Box<int>::Item)), "Item");
    // The argument itself contains "::", so cutting at the last "::" without regard to the
    // brackets would give "Item>" instead of "Box".
    EXPECT_EQ(ShortTypeName(typeid(Box<Box<int>::Item>)), "Box");
}

TEST(LogTest, RemovingAListenerWaitsForItsDeliveryOnOtherThreads) {
    std::atomic<bool> inside{false};
    std::atomic<bool> removed{false};
    std::atomic<bool> sawRemoved{false};
    auto id = Log::AddListener([&](const LogMessage& m) {
        if (m.text != "slow") return;
        inside = true;
        // Give RemoveListener time to return early if it does not wait.
        for (int i = 0; i < 200 && !removed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawRemoved = removed.load();
    });
    Log::SetEcho(false);
    std::thread writer([] { Log::Info("slow"); });
    // Removal must start while the listener is running. Without this wait it could come before the
    // delivery, and the test would pass without proving anything.
    while (!inside)
        std::this_thread::yield();
    Log::RemoveListener(id);
    removed = true;
    writer.join();
    Log::SetEcho(true);
    EXPECT_FALSE(sawRemoved);  // the listener had finished before RemoveListener returned
}

TEST(LogTest, AThrowingListenerDoesNotStopDelivery) {
    LogCapture capture;
    // Throws only for "first", so the second message shows that logging and delivery to the
    // capture carry on after a listener has failed.
    auto id = Log::AddListener([](const LogMessage& m) {
        if (m.text == "first") throw std::runtime_error("listener failed");
    });
    Log::SetEcho(false);
    EXPECT_NO_THROW(Log::Info("first"));
    Log::Info("second");
    Log::SetEcho(true);
    Log::RemoveListener(id);
    EXPECT_TRUE(capture.Contains("second"));
}

}  // namespace
