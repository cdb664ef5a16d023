/*
 * Runs scene loads and unloads through real frames of a World and checks which step happened in
 * which frame. The fixture registers a small scene, "TestLevel", and its components, the test's
 * own pollers and the load callbacks write into one step list reached through g_steps. A test
 * requests a load, calls world.Tick once per frame, and compares the list with the exact order
 * expected. With the frame count left at its default, a load requested between frames completes in
 * the second tick. Take empties the list, so a comparison covers just the steps since the previous
 * one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

using namespace Engine;

namespace {

using Steps = std::vector<std::string>;
// Points at the running fixture's list and is null outside one; the components write through it
// because they hold no reference to the fixture.
Steps* g_steps = nullptr;

// Drops the step when no fixture has installed its list, which is the case while a fixture's world
// is being torn down.
void Note(const std::string& s) {
    if (g_steps) g_steps->push_back(s);
}

// Journals its creation, enable and first-frame steps.
class Marker : public Behaviour {
  protected:
    void Awake() override { Note(name() + ".Awake"); }
    void OnEnable() override { Note(name() + ".OnEnable"); }
    void Start() override { Note(name() + ".Start"); }
    void OnDestroy() override { Note(name() + ".OnDestroy"); }
};

// Runs a callback in every Update.
class Poller : public Behaviour {
  public:
    // An empty callback is skipped, so a test sets just the one it needs, and may do so after
    // AddComponent has returned.
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;

  protected:
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate();
    }
};

// What a creation step saw: its field, the active scene, and how much of its scene was already built.
class Probe : public Behaviour {
  public:
    int value = 0;
    // Differs both from the default 0 and from the 7 a builder assigns, so it tells "Awake has not
    // run" from "Awake ran too early".
    int seenValue = -1;
    bool sawOwnSceneActive = false;
    std::size_t rootsSeen = 0;

  protected:
    void Awake() override {
        seenValue = value;
        sawOwnSceneActive = World::Get().activeScene() == gameObject()->scene();
        // A count taken at this moment: it reaches 2 in the "Probed" scene only if the builder
        // created its second root before this Awake ran.
        rootsSeen = World::Get().GetScene(gameObject()->scene())->roots.size();
    }
};

class SceneManagerTest : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the world exists when the scene is registered.
    // The same name is registered again for each test of the fixture, so Register has to accept a
    // repeat.
    SceneManagerTest() : world(std::make_unique<ManualRealClock>()) {
        g_steps = &steps;
        SceneRegistry::Register("TestLevel", [](SceneBuildContext&) {
            // Without a parent this becomes the scene's one root; "Level" hangs below it, which is
            // why a loaded copy reports a single root object.
            GameObject* root = GameObject::Create("ScreenObjects");
            GameObject::Create("Level", root->transform())->AddComponent<Marker>();
        });
    }
    // The body runs before the members are destroyed, so the OnDestroy of markers still alive in
    // the world finds a null pointer and writes nothing.
    ~SceneManagerTest() override { g_steps = nullptr; }

    // Swapping leaves the member itself in place and empty, so g_steps stays valid for the next
    // steps.
    Steps Take() {
        Steps out;
        out.swap(steps);
        return out;
    }

    Steps steps;
    World world;
};

TEST_F(SceneManagerTest, LoadIntegratesInStepTwoOfItsLastFrameBeforeFirstFrameStepsAndUpdates) {
    SceneManager& scenes = SceneManager::Get();
    std::shared_ptr<AsyncOperation> op;
    Poller* poller = GameObject::Create("Poller")->AddComponent<Poller>();
    // Runs in each frame but requests the load just once; the test and the callback share op by
    // reference.
    poller->onUpdate = [&] {
        if (!op) {
            op = scenes.LoadSceneAsync("TestLevel", LoadSceneMode::Additive);
            Note("requested");
        }
        // std::to_string prints a bool as 0 or 1 and a float with six decimals, hence "p=0.450000"
        // below.
        Note("Update done=" + std::to_string(op->isDone()) + " p=" + std::to_string(op->progress()));
    };
    scenes.sceneLoaded.Add([&](SceneHandle s, LoadSceneMode mode) {
        Note("loaded " + scenes.SceneName(s) + (mode == LoadSceneMode::Additive ? " additive" : " single"));
    });

    world.Tick(0.02f);  // frame 1: requested in Update; nothing happens in this frame
    EXPECT_EQ(Take(), (Steps{"requested", "Update done=0 p=0.000000"}));
    world.Tick(0.02f);  // frame 2: first of two frames
    EXPECT_EQ(Take(), (Steps{"Update done=0 p=0.450000"}));
    world.Tick(0.02f);  // frame 3: integration, then the scene's first-frame steps, then Update sees it done
    // Awake and OnEnable come before the loaded callback and Start after it, so a callback can
    // still prepare objects ahead of their Start.
    EXPECT_EQ(Take(), (Steps{"Level.Awake", "Level.OnEnable", "loaded TestLevel additive", "Level.Start",
                             "Update done=1 p=1.000000"}));
    EXPECT_EQ(scenes.pendingLoadCount(), 0u);
    world.Tick(0.02f);
    EXPECT_EQ(Take(), (Steps{"Update done=1 p=1.000000"}));
}

TEST_F(SceneManagerTest, ProgressAdvancesOncePerFrameAndTheFrameCountIsConfigurable) {
    SceneManager& scenes = SceneManager::Get();
    scenes.SetLoadFrames(4);
    auto op = scenes.LoadSceneAsync("TestLevel");
    // Entry 0 is read before any tick, so entry i holds the state after i frames.
    std::vector<float> progress{op->progress()};
    std::vector<bool> done{op->isDone()};
    // One tick more than the load needs, to show that a finished operation keeps its values.
    for (int i = 0; i < 5; ++i) {
        world.Tick(0.02f);
        progress.push_back(op->progress());
        done.push_back(op->isDone());
    }
    // Waiting frames share the first 0.9: one of four gives 0.9 * 1 / 4 = 0.225, two 0.45, three
    // 0.675. The fourth integrates the scene and jumps to 1.
    const std::vector<float> expected{0.0f, 0.225f, 0.45f, 0.675f, 1.0f, 1.0f};
    ASSERT_EQ(progress.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(progress[i], expected[i]) << "after frame " << i;
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, false, true, true}));

    // One frame is the least: such a load still waits for the next frame.
    scenes.SetLoadFrames(0);
    EXPECT_EQ(scenes.loadFrames(), 1);
    auto quick = scenes.LoadSceneAsync("TestLevel");
    EXPECT_FALSE(quick->isDone());
    world.Tick(0.02f);
    EXPECT_TRUE(quick->isDone());
    EXPECT_EQ(scenes.sceneCount(), 3);  // Main and two copies
}

TEST_F(SceneManagerTest, EachOperationNamesTheSceneItCreatedEvenForTwoLoadsOfOneName) {
    SceneManager& scenes = SceneManager::Get();
    auto first = scenes.LoadSceneAsync("TestLevel");
    auto second = scenes.LoadSceneAsync("TestLevel");
    // An unknown name still yields an operation to hold, but its scene handle stays invalid.
    auto unknown = scenes.LoadSceneAsync("NoSuchScene");
    world.Tick(0.02f);
    EXPECT_FALSE(first->scene().valid()) << "no scene before integration";
    world.Tick(0.02f);
    ASSERT_TRUE(first->isDone() && second->isDone());
    ASSERT_TRUE(first->scene().valid());
    ASSERT_TRUE(second->scene().valid());
    EXPECT_NE(first->scene(), second->scene());
    // A lookup by name gives the earlier of two copies, so the operation is the way to reach the
    // later one.
    EXPECT_EQ(scenes.GetSceneByName("TestLevel"), first->scene());
    for (const auto& op : {first, second}) {
        const std::vector<GameObject*> roots = scenes.GetRootGameObjects(op->scene());
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_EQ(roots[0]->scene(), op->scene());
    }
    EXPECT_FALSE(unknown->scene().valid());
}

TEST_F(SceneManagerTest, LoadRequestedDuringIntegrationWaitsForALaterFrame) {
    SceneManager& scenes = SceneManager::Get();
    // With one frame per load, the first tick integrates the first scene and so raises the
    // callback that requests the second.
    scenes.SetLoadFrames(1);
    std::shared_ptr<AsyncOperation> second;
    scenes.sceneLoaded.Add([&](SceneHandle, LoadSceneMode) {
        // The second load raises this callback too; without the check it would replace second with
        // a new, unfinished operation and the last expectation would fail.
        if (!second) second = scenes.LoadSceneAsync("TestLevel");
    });
    auto first = scenes.LoadSceneAsync("TestLevel");
    world.Tick(0.02f);
    ASSERT_TRUE(first->isDone());
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isDone());
    world.Tick(0.02f);
    EXPECT_TRUE(second->isDone());
}

TEST_F(SceneManagerTest, BuilderRunsInTheActiveNewSceneAndCreationStepsSeeTheWholeSceneAndItsFields) {
    // The expectations in this builder run inside the second tick, when the scene is integrated.
    SceneRegistry::Register("Probed", [](SceneBuildContext& ctx) {
        EXPECT_EQ(ctx.world.activeScene(), ctx.scene);
        EXPECT_EQ(ctx.name, "Probed");
        GameObject* root = GameObject::Create("ScreenObjects");
        Probe* probe = root->AddComponent<Probe>();
        EXPECT_EQ(probe->seenValue, -1);  // held back until the builder is done
        probe->value = 7;
        GameObject::Create("Second");
    });
    SceneManager& scenes = SceneManager::Get();
    const SceneHandle main = world.activeScene();
    auto op = scenes.LoadSceneAsync("Probed");
    world.Tick(0.02f);
    world.Tick(0.02f);
    ASSERT_TRUE(op->isDone());

    const SceneHandle loaded = scenes.GetSceneByName("Probed");
    ASSERT_TRUE(loaded.valid());
    EXPECT_EQ(world.activeScene(), main);  // restored
    std::vector<GameObject*> roots = scenes.GetRootGameObjects(loaded);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "ScreenObjects");
    EXPECT_TRUE(roots[0]->activeSelf());
    Probe* probe = roots[0]->GetComponent<Probe>();
    EXPECT_EQ(probe->seenValue, 7);
    EXPECT_TRUE(probe->sawOwnSceneActive);
    EXPECT_EQ(probe->rootsSeen, 2u);
    EXPECT_EQ(scenes.sceneCount(), 2);
    EXPECT_EQ(scenes.GetSceneAt(1), loaded);
}

TEST_F(SceneManagerTest, UnloadDestroysTheScenesObjectsAtTheEndOfTheFrame) {
    SceneManager& scenes = SceneManager::Get();
    auto op = scenes.LoadSceneAsync("TestLevel");
    world.Tick(0.02f);
    world.Tick(0.02f);
    ASSERT_TRUE(op->isDone());
    // Discards the creation steps, so the later comparison sees just the destruction.
    Take();
    // A Ref tests false once its object is destroyed, so it can be asked after the unload, where a
    // raw pointer would dangle.
    Ref<GameObject> level = world.Find("Level");
    ASSERT_TRUE(level);

    std::shared_ptr<AsyncOperation> unload;
    bool aliveInLateUpdate = false;
    // Created in the main scene, which is active again after the additive load, so the unload does
    // not take the poller with it.
    Poller* poller = GameObject::Create("Poller")->AddComponent<Poller>();
    poller->onUpdate = [&] {
        if (!unload) unload = scenes.UnloadSceneAsync("TestLevel");
    };
    poller->onLateUpdate = [&] { aliveInLateUpdate = static_cast<bool>(level); };
    world.Tick(0.02f);  // the poller starts and unloads in its Update
    EXPECT_TRUE(aliveInLateUpdate);
    EXPECT_FALSE(level);
    EXPECT_EQ(Take(), (Steps{"Level.OnDestroy"}));
    ASSERT_TRUE(unload);
    EXPECT_TRUE(unload->isDone());
    EXPECT_FALSE(scenes.GetSceneByName("TestLevel").valid());
    EXPECT_EQ(scenes.sceneCount(), 1);

    LogCapture log;
    // The scene is already gone: the call returns false and logs one warning instead of failing
    // harder.
    EXPECT_FALSE(scenes.UnloadScene("TestLevel"));
    EXPECT_EQ(log.CountContaining(LogType::Warning, "TestLevel"), 1u);
    EXPECT_FALSE(scenes.UnloadScene(world.dontDestroyOnLoadScene()));
}

TEST_F(SceneManagerTest, UnknownSceneIsLoggedAndNeverCompletes) {
    LogCapture log;
    SceneManager& scenes = SceneManager::Get();
    auto op = scenes.LoadSceneAsync("../NoSuchScene");
    // The error is logged by the request itself, before any frame has run.
    EXPECT_EQ(log.CountContaining(LogType::Error, "\"../NoSuchScene\""), 1u);
    int raised = 0;
    scenes.sceneLoaded.Add([&](SceneHandle, LoadSceneMode) { ++raised; });
    for (int i = 0; i < 10; ++i)
        world.Tick(0.02f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.0f);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(scenes.sceneCount(), 1);
}

TEST_F(SceneManagerTest, FailingBuilderIsLoggedAndTheLoadStillCompletes) {
    // Throws after one object was created: that object is kept and gets its first steps, and the
    // previously active scene becomes active again.
    SceneRegistry::Register("Broken", [](SceneBuildContext&) {
        GameObject::Create("Partial")->AddComponent<Marker>();
        throw std::runtime_error("no content");
    });
    LogCapture log;
    auto op = SceneManager::Get().LoadSceneAsync("Broken");
    world.Tick(0.02f);
    world.Tick(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(log.CountContaining(LogType::Error, "no content"), 1u);
    EXPECT_EQ(Take(), (Steps{"Partial.Awake", "Partial.OnEnable", "Partial.Start"}));
    EXPECT_EQ(world.activeScene(), world.scenes().front().handle);
}

TEST_F(SceneManagerTest, SingleLoadReplacesTheLoadedScenesButNotTheKeptOnes) {
    Ref<GameObject> old = GameObject::Create("Old");
    Ref<GameObject> kept = GameObject::Create("Kept");
    DontDestroyOnLoad(kept);
    SceneManager& scenes = SceneManager::Get();
    auto op = scenes.LoadSceneAsync("TestLevel", LoadSceneMode::Single);
    world.Tick(0.02f);
    world.Tick(0.02f);
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(old);
    EXPECT_TRUE(kept);
    // The main scene was replaced, and the scene holding the kept object is not counted.
    EXPECT_EQ(scenes.sceneCount(), 1);
    // A single load makes the new scene active, whereas an additive one gives the active scene
    // back.
    EXPECT_EQ(scenes.SceneName(world.activeScene()), "TestLevel");
}

TEST(SceneManagerWorldTest, EachWorldHasItsOwnManager) {
    {
        World first(std::make_unique<ManualRealClock>());
        SceneRegistry::Register("Empty", [](SceneBuildContext&) {});
        // Left unfinished on purpose: the first world is destroyed at the end of this block with
        // the load still pending.
        SceneManager::Get().LoadSceneAsync("Empty");
        EXPECT_EQ(SceneManager::Get().pendingLoadCount(), 1u);
        EXPECT_EQ(first.FindService<SceneManager>(), &SceneManager::Get());
    }
    World second(std::make_unique<ManualRealClock>());
    // Must be asked before SceneManager::Get below, which creates the manager of the current world
    // on first use.
    EXPECT_EQ(second.FindService<SceneManager>(), nullptr);
    EXPECT_EQ(SceneManager::Get().pendingLoadCount(), 0u);
}

}  // namespace
