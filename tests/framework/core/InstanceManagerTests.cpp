// Copies of object templates under screen roots, pooled per path.
#include "framework/core/Instancing/InstanceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "framework/core/Instancing/Instance.h"
#include "framework/core/Instancing/InstancePool.h"

namespace {

using TessaroPlatform::Instancing::Instance;
using TessaroPlatform::Instancing::InstanceManager;
using TessaroPlatform::Instancing::InstancePool;

// The template factories capture nothing of the fixture, so the recorders reach the running test's
// message list through this pointer. It is null whenever no fixture is alive.
std::vector<std::string>* g_messages = nullptr;

// Writes the messages its copy receives.
class MessageRecorder : public Engine::Component {
  protected:
    void OnMessage(std::string_view message) override {
        // The copy's name goes in front, giving entries such as "Effect:OnPoolInstantiate".
        if (g_messages) g_messages->push_back(gameObject()->name() + ":" + std::string(message));
    }
};

// Reuse must not add a second marker to a copy, so the tests expect 1 for a pooled copy however
// often it was handed out, and 0 for an unpooled one.
std::size_t MarkerCount(const Engine::GameObject* copy) {
    std::vector<Instance*> markers;
    copy->GetComponents<Instance>(markers);
    return markers.size();
}

// Sets up one registered root, three assets and listeners that log each instantiate and release as
// text. Tests then compare whole logs, which checks the order and the absence of extra events at
// once.
class InstanceTest : public ::testing::Test {
  protected:
    InstanceTest() {
        g_messages = &messages;
        Engine::Resources::RegisterTemplate("Test/Effect", [] {
            Engine::GameObject* effect = Engine::GameObject::Create("Effect");
            // A position other than the origin lets the tests tell template values from defaults.
            effect->transform()->SetLocalPosition(Engine::Vector3(1, 2, 3));
            effect->AddComponent<MessageRecorder>();
            return effect;
        });
        Engine::Resources::RegisterTemplate("Test/Inactive", [] {
            Engine::GameObject* inactive = Engine::GameObject::Create("Inactive");
            inactive->SetActive(false);
            return inactive;
        });
        Engine::Resources::RegisterSprite("Test/Sprite", 4, 4);
        manager = Engine::GameObject::Create("InstanceManager")->AddComponent<InstanceManager>();
        root = Engine::GameObject::Create("ScreenRoot");
        // The root stands away from the origin so that local and world positions differ: a copy at
        // local x 1 is at world x 101, and one placed by world position would show local x -99.
        root->transform()->SetPosition(Engine::Vector3(100, 0, 0));
        EXPECT_TRUE(manager->RegisterScene(root));
        manager->OnInstantiate.Add([this](Engine::GameObject* r, Engine::GameObject* c) {
            events.push_back("instantiate " + r->name() + " " + std::to_string(c->GetInstanceID()));
        });
        manager->OnRelease.Add([this](Engine::GameObject* r, Engine::GameObject* c) {
            events.push_back("release " + r->name() + " " + std::to_string(c->GetInstanceID()));
        });
    }
    // Members are destroyed after this body, in reverse order, so the message list goes before the
    // world. Clearing the pointer first keeps a message sent while the world is torn down from
    // reaching a dead list.
    ~InstanceTest() override { g_messages = nullptr; }

    // Makes a pooled request with no asset bundle; a null parent stands for the fixture's root.
    // The last argument would force an unpooled copy.
    Engine::GameObject* Make(Engine::GameObject* under = nullptr, const std::string& path = "Test/Effect") {
        return manager->Instantiate(under ? under : root, std::nullopt, path, false);
    }
    // Dereferences the lookup, so call it only once a pooled request or a pre-cache has created
    // the pool; before that the manager returns null.
    const InstancePool& Pool() const { return *manager->Pool("Test/Effect"); }
    static std::string Id(const Engine::GameObject* o) { return std::to_string(o->GetInstanceID()); }

    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    std::vector<std::string> messages;
    std::vector<std::string> events;
    InstanceManager* manager = nullptr;
    Engine::GameObject* root = nullptr;
};

TEST_F(InstanceTest, APooledCopyIsPlacedUnderItsRootActivatedMarkedAndAnnounced) {
    EXPECT_EQ(manager->PoolRoot()->name(), "Object Pool");
    EXPECT_EQ(manager->PoolRoot()->transform()->parent(), manager->transform());
    Engine::GameObject* copy = Make();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), root->transform());
    EXPECT_EQ(copy->transform()->localPosition(), Engine::Vector3(1, 2, 3)) << "local values of the template";
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(MarkerCount(copy), 1u);
    EXPECT_TRUE(manager->IsTracked(copy));
    EXPECT_EQ(manager->PrefabInstanceCount(root, "Test/Effect"), 1);
    EXPECT_EQ(messages, (std::vector<std::string>{"Effect:OnPoolInstantiate"}));
    EXPECT_EQ(events, (std::vector<std::string>{"instantiate ScreenRoot " + Id(copy)}));
}

TEST_F(InstanceTest, ReleasedCopiesAreParkedAndHandedOutAgainLastParkedFirst) {
    Engine::GameObject* a = Make();
    Engine::GameObject* b = Make();
    messages.clear();
    events.clear();
    EXPECT_TRUE(manager->Release(a));
    EXPECT_TRUE(manager->Release(b));
    // A second release must fail without parking the copy twice, or two later requests would
    // receive the same object. The counts and logs below confirm that it leaves no trace.
    EXPECT_FALSE(manager->Release(b)) << "already parked";
    EXPECT_EQ(manager->ReleasedCount(root), 2u);
    EXPECT_EQ(Pool().ReusableObjectCount(), 2);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), manager->PoolRoot()->transform());
    EXPECT_EQ(messages, (std::vector<std::string>{"Effect:OnPoolRelease", "Effect:OnPoolRelease"}));
    EXPECT_EQ(events,
              (std::vector<std::string>{"release ScreenRoot " + Id(a), "release ScreenRoot " + Id(b)}));

    // Moved while parked, so the check after reuse can tell kept values from a reset to the
    // template's (1, 2, 3).
    a->transform()->SetLocalPosition(Engine::Vector3(7, 8, 9));
    // The parked copies work as a stack: a went in first and b second, so b comes out first.
    EXPECT_EQ(Make(), b);
    EXPECT_EQ(Make(), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), root->transform());
    EXPECT_EQ(a->transform()->localPosition(), Engine::Vector3(7, 8, 9)) << "its local values are kept";
    EXPECT_EQ(MarkerCount(a), 1u);
    // Two copies were made and both were reused, so the count stays at 2 instead of rising to 4.
    EXPECT_EQ(manager->PrefabInstanceCount(root, "Test/Effect"), 2) << "handed out again, not anew";
    EXPECT_EQ(Pool().SlotCount(), 2u);
    EXPECT_EQ(manager->ReleasedCount(root), 0u);
}

TEST_F(InstanceTest, PreCachedCopiesServeTheFirstRequestsAndTheNextOneMakesANewCopy) {
    // Pre-caching makes the copies and parks them straight away, so all three can be reused before
    // anything was requested.
    manager->PreCacheByResources(root, "Test/Effect", 3);
    EXPECT_EQ(Pool().ReusableObjectCount(), 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(Make(), nullptr);
    EXPECT_EQ(Pool().SlotCount(), 3u) << "no new copy for the cached ones";
    ASSERT_NE(Make(), nullptr);
    // With the three parked copies in use, the fourth request finds none left and adds a slot.
    EXPECT_EQ(Pool().SlotCount(), 4u);
}

TEST_F(InstanceTest, ACopyDestroyedDirectlyFreesItsSlotForTheNextNewCopy) {
    Engine::GameObject* first = Make();
    Engine::GameObject* second = Make();
    ASSERT_EQ(Pool().SlotOf(first), 0);
    // Destroyed behind the manager's back, without a release. The manager still has to drop it at
    // once: tracking falls from 2 to 1 before any frame runs.
    Engine::DestroyImmediate(first);
    EXPECT_EQ(manager->TrackedCount(), 1u);
    Engine::GameObject* third = Make();
    // The new copy fills the hole at slot 0 and second keeps slot 1, so the pool still has 2
    // slots. Slot numbers of living copies therefore do not shift.
    EXPECT_EQ(Pool().SlotOf(third), 0);
    EXPECT_EQ(Pool().SlotOf(second), 1);
    EXPECT_EQ(Pool().SlotCount(), 2u);

    // A parked copy destroyed by someone else is not handed out.
    manager->Release(second);
    Engine::DestroyImmediate(second);
    EXPECT_EQ(Pool().ReusableObjectCount(), 0);
    EXPECT_NE(Make(), nullptr);
}

// Any one of three conditions bypasses the pool: the force argument, the switch of the path, or
// the global switch. Such a copy gets no marker, message or event, and the manager does not track
// it.
TEST_F(InstanceTest, UnpooledCopiesAreFreshUntrackedAndDestroyedOnRelease) {
    struct Case {
        const char* why;
        bool force;
        bool pathSwitch;
        bool globalSwitch;
    };
    // Each case turns off one thing only. The forced case leaves both switches on, so force alone
    // explains its result.
    for (const Case& c : {Case{"forced", true, true, true}, Case{"path switch off", false, false, true},
                          Case{"global switch off", false, true, false}}) {
        SCOPED_TRACE(c.why);
        // Both switches are set on every pass because the manager keeps them from the case before.
        manager->EnablePrefabPooling("Test/Effect", c.pathSwitch);
        manager->SetPoolingEnabled(c.globalSwitch);
        messages.clear();
        events.clear();
        Engine::GameObject* copy = manager->Instantiate(root, std::nullopt, "Test/Effect", c.force);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->transform()->parent(), root->transform());
        EXPECT_EQ(copy->transform()->localPosition(), Engine::Vector3(1, 2, 3));
        EXPECT_FALSE(manager->IsTracked(copy));
        EXPECT_EQ(MarkerCount(copy), 0u);
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(events.empty());
        EXPECT_NE(manager->Instantiate(root, std::nullopt, "Test/Effect", c.force), copy)
            << "always a fresh copy";
        const Engine::Ref<Engine::GameObject> handle = copy;
        // False means that the copy was not parked. It is still destroyed, which the handle shows
        // after the next tick.
        EXPECT_FALSE(manager->Release(copy));
        world.Tick(0.25f);
        EXPECT_FALSE(handle);
    }
    // None of the three cases created a pool for the path, since each bypassed pooling.
    EXPECT_EQ(manager->Pool("Test/Effect"), nullptr);
    // A path never configured counts as enabled. The global switch is still off from the last
    // case, so this query reports the path's own switch and not the combined result.
    EXPECT_TRUE(manager->IsPrefabPoolingEnabled("Other/Path"));

    // An unpooled copy keeps the template's active flag.
    Engine::GameObject* inactive = manager->Instantiate(root, std::nullopt, "Test/Inactive", true);
    ASSERT_NE(inactive, nullptr);
    EXPECT_FALSE(inactive->activeSelf());
}

// Failed requests return null instead of throwing. Forcing an unpooled copy does not lift the need
// for a registered root.
TEST_F(InstanceTest, RequestsForAnUnregisteredRootOrAMissingTemplateGiveNull) {
    Engine::GameObject* stranger = Engine::GameObject::Create("Stranger");
    EXPECT_EQ(Make(stranger), nullptr);
    EXPECT_EQ(manager->Instantiate(stranger, std::nullopt, "Test/Effect", true), nullptr);
    EXPECT_EQ(Make(root, "Test/Missing"), nullptr);
    EXPECT_EQ(Make(root, "Test/Sprite"), nullptr) << "an asset that is not an object template";
    EXPECT_EQ(manager->Instantiate(root, std::string("main"), "Test/Effect", false), nullptr)
        << "no asset bundle is ever loaded";
    EXPECT_FALSE(manager->RegisterScene(root)) << "registered already";
    EXPECT_FALSE(manager->UnregisterScene(stranger));
}

// The result of a release tells whether the copy was parked, not whether anything happened: a
// foreign object returns false and is destroyed all the same. Null is accepted and also gives
// false.
TEST_F(InstanceTest, ReleasingSomethingUntrackedDestroysIt) {
    Engine::GameObject* foreign = Engine::GameObject::Create("Foreign");
    const Engine::Ref<Engine::GameObject> handle = foreign;
    EXPECT_FALSE(manager->Release(foreign));
    EXPECT_FALSE(manager->Release(nullptr));
    world.Tick(0.25f);
    EXPECT_FALSE(handle);
}

// A root answers only for copies it has parked. Those in use hang below the root object, which
// unregistering leaves alive.
TEST_F(InstanceTest, UnregisteringARootDestroysExactlyTheCopiesItParked) {
    Engine::GameObject* inUse = Make();
    Engine::GameObject* parked = Make();
    manager->Release(parked);
    const Engine::Ref<Engine::GameObject> inUseHandle = inUse;
    const Engine::Ref<Engine::GameObject> parkedHandle = parked;
    ASSERT_TRUE(manager->UnregisterScene(root));
    EXPECT_FALSE(manager->IsSceneRegistered(root));
    // Checked before the tick: the pool forgets the parked copy at once, while the object itself
    // is only checked after the frame. A request in between must not receive it.
    EXPECT_EQ(Pool().ReusableObjectCount(), 0) << "a copy about to go is never handed out";
    world.Tick(0.25f);
    EXPECT_FALSE(parkedHandle);
    EXPECT_TRUE(inUseHandle) << "copies in use go with their root's hierarchy";
    EXPECT_NE(manager->Pool("Test/Effect"), nullptr) << "pools stay";

    // Its copy in use can no longer be parked: it is destroyed.
    EXPECT_FALSE(manager->Release(inUse));
    world.Tick(0.25f);
    EXPECT_FALSE(inUseHandle);
    EXPECT_EQ(Pool().ReusableObjectCount(), 0);
    // The first call already removed the root, so a repeated one reports false and changes
    // nothing.
    EXPECT_FALSE(manager->UnregisterScene(root));
}

// All roots share the pool of a path, so a parked copy can change owner. The root that last used
// it is then the one whose unregistering destroys it.
TEST_F(InstanceTest, ACopyParkedByOneRootMovesToTheNextRootThatAsksForItsPath) {
    Engine::GameObject* other = Engine::GameObject::Create("OtherRoot");
    manager->RegisterScene(other);
    Engine::GameObject* copy = Make(root);
    manager->Release(copy);
    EXPECT_EQ(Make(other), copy);
    EXPECT_EQ(MarkerCount(copy), 1u);
    // The first root's record has to go with the move; otherwise unregistering it would destroy a
    // copy that the other root uses or has parked.
    EXPECT_EQ(manager->ReleasedCount(root), 0u);
    EXPECT_EQ(manager->PrefabInstanceCount(other, "Test/Effect"), 1);
    EXPECT_EQ(copy->transform()->parent(), other->transform());
    ASSERT_TRUE(manager->Release(copy));
    EXPECT_EQ(manager->ReleasedCount(other), 1u);
    const Engine::Ref<Engine::GameObject> handle = copy;
    // The copy is parked at this point, but by the other root, so this call must not touch it.
    manager->UnregisterScene(root);
    world.Tick(0.25f);
    EXPECT_TRUE(handle) << "it belongs to the other root now";
    manager->UnregisterScene(other);
    world.Tick(0.25f);
    EXPECT_FALSE(handle);
}

// Drives a pool directly, without a manager: insert, release all, request, remove, destroy all,
// end. The slot list and the reusable count must agree after each step.
TEST_F(InstanceTest, ThePoolsUnusedOperationsKeepTheirSlotsConsistent) {
    InstancePool pool;
    EXPECT_EQ(pool.ReusableObjectCount(), 0);
    EXPECT_EQ(pool.RequestPrefab(false), nullptr) << "not initialised";
    // The last part of the path becomes the base of the copies' names, followed by the slot number
    // in two digits: "Test/Effect" and slot 0 give "Effect_00".
    pool.Init(std::nullopt, "Test/Effect");
    Engine::GameObject* a = Engine::GameObject::Create("A");
    Engine::GameObject* b = Engine::GameObject::Create("B");
    b->SetActive(false);
    pool.InsertInstance(a);
    // An inserted object counts as in use: it is activated even if it came in inactive, and it is
    // not reusable until released.
    pool.InsertInstance(b);
    EXPECT_EQ(a->name(), "Effect_00");
    EXPECT_EQ(b->name(), "Effect_01");
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(pool.ReusableObjectCount(), 0);
    pool.ReleaseAll();
    EXPECT_EQ(pool.ReusableObjectCount(), 2);
    EXPECT_TRUE(a->activeSelf()) << "ReleaseAll does not deactivate";
    // Both are reusable here, and b, inserted after a, is handed out first. That leaves a as the
    // only parked copy.
    EXPECT_EQ(pool.RequestPrefab(false), b);
    // Removing the parked copy also takes it off the reusable list, so the count falls from 1 to
    // 0; a second removal no longer finds it.
    EXPECT_TRUE(pool.RemoveElement(a, true));
    EXPECT_EQ(pool.ReusableObjectCount(), 0);
    EXPECT_FALSE(pool.RemoveElement(a, true));
    const Engine::Ref<Engine::GameObject> bHandle = b;
    // The slots are emptied at once, even though b is in use; its handle is checked after the
    // tick.
    pool.DestroyAll();
    EXPECT_EQ(pool.SlotCount(), 0u);
    world.Tick(0.25f);
    EXPECT_FALSE(bHandle);
    pool.End();
    // An ended pool answers like one that was never initialised.
    EXPECT_EQ(pool.RequestPrefab(false), nullptr);
}

}  // namespace
