// The screen table, loading, the loading screen and unloading.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "framework/ui/LoadingProgressUpdate.h"
#include "tests/framework/ui/ScreenTestSupport.h"

namespace ScreenTest {
namespace {

using LoadingTest = ScreenFixture;

TEST_F(LoadingTest, ARequestRegistersTheScreenAtOnceAndLoadsItsSceneOnce) {
    S1* screen = manager->LoadAsyncOrGetScreen<S1>();
    ASSERT_NE(screen, nullptr);
    // The screen object is registered before its scene exists, so the repeated request finds it
    // and sends no second load event.
    EXPECT_EQ(manager->LoadAsyncOrGetScreen<S1>(), screen)
        << "a second request before the load is the same screen";
    EXPECT_EQ(Take(), (Journal{"ev.LoadRequest(S1)"}));
    EXPECT_EQ(manager->GetScreen<S1>(), screen);
    EXPECT_EQ(screen->View(), nullptr);
    EXPECT_EQ(screen->gameObject()->name(), "TEST_Screen1");
    EXPECT_EQ(screen->transform()->parent(), manager->RootScreens()->transform());
    EXPECT_EQ(manager->RootScreens()->name(), "Screens");
    // The object has to be active during the load for its controller to run, hence it counts as
    // visible. It is hidden once loading has finished, as checked below.
    EXPECT_TRUE(manager->IsScreenVisible<S1>()) << "its object is active while it loads";
    EXPECT_TRUE(manager->AreScreenLoadsPending());
    EXPECT_TRUE(manager->IsInTransitionOrLoadingState());

    // A load takes two frames here, so one frame is not enough.
    Frame();
    EXPECT_FALSE(manager->HasScreenFinishedLoading(screen));
    Frame();  // the scene integrates and the manager adopts it in the same frame
    EXPECT_EQ(Take(), (Journal{"S1.Loaded", "ev.LoadFinish(S1)"}));
    EXPECT_TRUE(manager->HasScreenFinishedLoading(screen));
    EXPECT_FALSE(screen->startSawView) << "the controller's first frame ran while the scene was loading";
    EXPECT_NE(dynamic_cast<TestView<1>*>(screen->View()), nullptr);
    EXPECT_FALSE(manager->IsScreenVisible<S1>());
    EXPECT_FALSE(manager->IsInTransitionOrLoadingState());
    EXPECT_EQ(Engine::SceneManager::Get().pendingLoadCount(), 0u);
    // The view's canvases were listed, the scene root is gone.
    EXPECT_EQ(screen->View()->GetCanvasList().size(), 2u);
    // The scene itself may stay loaded, but its objects now live under the screen, so its list of
    // roots is empty.
    EXPECT_EQ(Engine::SceneManager::Get()
                  .GetRootGameObjects(Engine::SceneManager::Get().GetSceneByName("TEST_Screen1"))
                  .size(),
              0u);
    EXPECT_EQ(manager->GetScreens<S1>()->size(), 1u);
    // No value means the type was never asked for. A type whose screens have all been unloaded
    // gives an empty list instead.
    EXPECT_FALSE(manager->GetScreens<S2>().has_value()) << "a type never registered has no list";
    // Passing an object beneath the screen, not the screen's own, shows that the owner can be
    // found from its contents.
    EXPECT_EQ(ScreenManager::GetObjectScreen(screen->View()->gameObject()), screen);
}

TEST_F(LoadingTest, TwoLoadsCompletingInOneFrameEachAdoptTheirOwnScene) {
    S1* first = manager->LoadAsyncOrGetScreen<S1>();
    S2* second = manager->LoadAsyncOrGetScreen<S2>();
    // The second screen's scene is the first's too: only the scene each load created may be adopted.
    SceneOverrides()[3] = "TEST_Screen1";
    S3* third = manager->LoadAsyncOrGetScreen<S3>();
    Frame();
    Frame();
    ASSERT_TRUE(manager->HasScreenFinishedLoading(first) && manager->HasScreenFinishedLoading(second) &&
                manager->HasScreenFinishedLoading(third));
    EXPECT_NE(dynamic_cast<TestView<1>*>(first->View()), nullptr);
    EXPECT_NE(dynamic_cast<TestView<2>*>(second->View()), nullptr);
    EXPECT_NE(dynamic_cast<TestView<1>*>(third->View()), nullptr);
    EXPECT_NE(first->View(), third->View());
    EXPECT_EQ(first->View()->transform()->parent(), first->transform());
    EXPECT_EQ(third->View()->transform()->parent(), third->transform());
}

TEST_F(LoadingTest, AdoptionKeepsTheWorldPositionOfTheSceneObjects) {
    // The root sits at (10, 20, 0) and the view at (1, 2, 3) within it, so the view's world
    // position is (11, 22, 3). Adoption moves the view under the screen, and keeping its local
    // position would leave it elsewhere.
    Engine::SceneRegistry::Register("TEST_Placed", [](Engine::SceneBuildContext&) {
        Engine::GameObject* root = Engine::GameObject::Create("ScreenObjects");
        root->transform()->SetPosition(Engine::Vector3(10, 20, 0));
        Engine::GameObject* view = Engine::GameObject::Create("View", root->transform());
        view->transform()->SetLocalPosition(Engine::Vector3(1, 2, 3));
        view->AddComponent<TestView<1>>();
    });
    SceneOverrides()[1] = "TEST_Placed";
    S1* screen = Load<S1>();
    EXPECT_EQ(screen->View()->transform()->position(), Engine::Vector3(11, 22, 3));
}

// Reports every progress value it is given.
class ProgressRecorder : public LoadingProgressUpdate {
  public:
    std::vector<float> reports;
    void OnLoadingProgressUpdate(float progress) override { reports.push_back(progress); }
};

TEST_F(LoadingTest, TheLoadingScreenFollowsOnlyFlaggedLoadsAndHidesInTheFrameTheLastOneCompletes) {
    Engine::GameObject* loading = Engine::GameObject::Create("Loading");
    auto* bar = loading->AddComponent<ProgressRecorder>();
    manager->SetLoadingScreenRoot(loading);

    manager->LoadAsyncOrGetScreen<S1>(false);  // two frames
    // Set after the first request, so that load keeps its two frames and the longer time applies
    // to the second.
    Engine::SceneManager::Get().SetLoadFrames(4);
    S2* flagged = manager->LoadAsyncOrGetScreen<S2>(true);  // four frames

    // The raw progress of a load runs up to 0.9 and is divided by that for the bar: 0.225 / 0.9 =
    // 0.25. This frame makes two reports, the initial 0 and 0.25, which is why three frames give
    // four values.
    Frame();  // its first frame reports 0; then 0.225 of 0.9
    EXPECT_TRUE(loading->activeSelf());
    Frame();  // the unflagged load completes; the bar does not see it
    EXPECT_TRUE(loading->activeSelf());
    Frame();
    EXPECT_TRUE(loading->activeSelf());
    const std::vector<float> expected{0.0f, 0.25f, 0.5f, 0.75f};
    ASSERT_EQ(bar->reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(bar->reports[i], expected[i]) << i;
    // The bar gets no final 1: the loading screen is hidden before another report is made, so code
    // that waits for a full bar would not see one.
    Frame();  // the flagged load completes: hidden in the same frame, nothing reported
    EXPECT_TRUE(manager->HasScreenFinishedLoading(flagged));
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_EQ(bar->reports.size(), 4u);

    // A later flagged load shows it again.
    manager->LoadScreenAsync<S3>(true);
    Frame();
    EXPECT_TRUE(loading->activeSelf());
}

TEST_F(LoadingTest, AShowOfAScreenStillLoadingIsDeferredUntilItHasLoaded) {
    S1* screen = manager->LoadAsyncOrGetScreen<S1>();
    Take();
    // The flag for waiting on all loads is false, yet the show is held back because this screen
    // itself has no scene yet. The call still returns true.
    EXPECT_TRUE(manager->ShowScreen(screen, ShowParameters(5, 30, 40, false, ShowMode::Push, 0)));
    EXPECT_TRUE(manager->HasPendingShowScreen(screen));
    EXPECT_EQ(manager->GetInitialScreenPosition(screen), Engine::Vector3(30, 40, 0)) << "recorded at once";
    EXPECT_TRUE(Stack(5).empty());
    Frame();
    Frame();
    // The load is finished completely, including its event, before the deferred show begins, so
    // listeners find the screen loaded when the request arrives.
    EXPECT_EQ(Take(), (Journal{"S1.Loaded", "ev.LoadFinish(S1)", "ev.Request(S1,null,0,show)", "S1.Begin(in)",
                               "S1.Controls(off)", "ev.Begin(S1,in)", "S1.Controls(on)", "S1.End(in)",
                               "ev.End(S1,in)", "S1.Activate"}));
    EXPECT_EQ(Stack(5), (std::vector<ScreenController*>{screen}));
    EXPECT_FALSE(manager->HasPendingShowScreen(screen));
    EXPECT_EQ(screen->transform()->position(), Engine::Vector3(30, 40, 0));
}

TEST_F(LoadingTest, AShowWaitingForAllLoadsRunsInTheFrameTheLastLoadCompletesInTableOrder) {
    S1* shownFirst = Load<S1>();
    S2* shownSecond = Load<S2>();
    // Applies to the load requested next, which therefore outlasts the two frames in which nothing
    // may happen.
    Engine::SceneManager::Get().SetLoadFrames(3);
    S3* slow = manager->LoadAsyncOrGetScreen<S3>();
    Take();
    // Asked in the opposite order: deferred shows run in the screen table's order.
    EXPECT_TRUE(manager->ShowScreen(shownSecond, ShowParameters(10, 0, 0, true, ShowMode::Push, 0)));
    EXPECT_TRUE(manager->ShowScreen(shownFirst, ShowParameters(5, 0, 0, true, ShowMode::Push, 0)));
    EXPECT_TRUE(manager->IsInTransitionOrLoadingState());
    // Both screens are loaded already, but the flag makes them wait for S3 as well, so these two
    // frames leave the journal empty.
    Frame();
    Frame();
    EXPECT_TRUE(Take().empty());
    Frame();  // the slow load completes
    ASSERT_TRUE(manager->HasScreenFinishedLoading(slow));
    const Journal journalled = Take();
    // Picks out the activations in order, since the full journal also holds the transition entries
    // of both shows.
    const std::vector<std::string> activations = [&] {
        std::vector<std::string> found;
        for (const std::string& line : journalled) {
            if (line.ends_with(".Activate")) found.push_back(line);
        }
        return found;
    }();
    EXPECT_EQ(activations, (std::vector<std::string>{"S1.Activate", "S2.Activate"}));
    EXPECT_EQ(journalled.front(), "S3.Loaded");
    EXPECT_FALSE(manager->IsInTransitionOrLoadingState());
}

TEST_F(LoadingTest, AScreenThatUnloadsAlwaysIsForgottenAtItsFinalCloseAndLoadedAnewNextTime) {
    S1* screen = Load<S1>();
    screen->persistence = PersistenceHint::UnloadAlways;
    // A Ref turns false once its object is destroyed, which lets the test tell being forgotten by
    // the manager from being destroyed.
    const Engine::Ref<Engine::GameObject> object = screen->gameObject();
    Show(screen, 5);
    Take();
    ASSERT_TRUE(manager->CloseScreen(5));
    // Unloading happens inside the close: the screen is closed, its unload is announced and it is
    // destroyed before the request with no incoming screen goes out.
    EXPECT_EQ(Take(), (Journal{"S1.Begin(out)", "S1.Controls(off)", "ev.Begin(S1,out)", "S1.Controls(off)",
                               "S1.End(out)", "ev.End(S1,out)", "S1.Deactivate", "S1.Close",
                               "ev.UnloadRequest(S1)", "S1.Destroy", "ev.Request(null,S1,0,close)"}));
    EXPECT_EQ(manager->GetScreen<S1>(), nullptr);
    // The manager disowns the screen at once, while the object lives on until the end of the
    // frame. After the next Frame the pointer may no longer be used.
    EXPECT_FALSE(manager->IsScreenValid(screen));
    EXPECT_TRUE(manager->GetScreens<S1>()->empty()) << "the type stays known, with no screen";
    EXPECT_FALSE(Engine::SceneManager::Get().GetSceneByName("TEST_Screen1").valid());
    EXPECT_TRUE(object) << "destroyed at the end of the frame";
    Frame();
    EXPECT_FALSE(object);
    S1* again = manager->LoadAsyncOrGetScreen<S1>();
    EXPECT_NE(again, nullptr);
    EXPECT_FALSE(manager->HasScreenFinishedLoading(again));
}

TEST_F(LoadingTest, ScreensFollowTheDefaultPersistenceAndStayLoadedByDefault) {
    S1* kept = Load<S1>();
    Show(kept, 5);
    ASSERT_TRUE(manager->CloseScreen(5));
    EXPECT_EQ(manager->LoadAsyncOrGetScreen<S1>(), kept);
    EXPECT_TRUE(manager->HasScreenFinishedLoading(kept));

    // The default is consulted when a screen closes for good and gives way to the screen's own
    // hint: S2 has none set and is unloaded, while S3 asks to be kept and stays.
    manager->SetDefaultPersistence(PersistenceHint::UnloadAlways);
    S2* unloaded = Load<S2>();
    S3* keepsItself = Load<S3>();
    keepsItself->persistence = PersistenceHint::KeepAlways;
    Show(unloaded, 5);
    ASSERT_TRUE(manager->CloseScreen(5));
    Show(keepsItself, 5);
    ASSERT_TRUE(manager->CloseScreen(5));
    EXPECT_EQ(manager->GetScreen<S2>(), nullptr);
    EXPECT_EQ(manager->GetScreen<S3>(), keepsItself);
}

TEST_F(LoadingTest, AScreenUnloadsTheSceneItLoadedEvenWhenItsSceneNameChangedSince) {
    RegisterViewScene<TestView<9>>("TEST_OtherCircuit");
    Engine::SceneManager& scenes = Engine::SceneManager::Get();
    // A second scene, loaded apart from the screen. Its name is the one the screen will report
    // later, so unloading by the current name would remove this scene.
    auto other = scenes.LoadSceneAsync("TEST_OtherCircuit");
    S1* circuit = Load<S1>();
    ASSERT_TRUE(other->isDone());
    circuit->persistence = PersistenceHint::UnloadAlways;
    circuit->sceneOverride = "TEST_OtherCircuit";  // its race changed while it was loaded
    Show(circuit, 5);
    // The unload has to use the scene recorded at load time: TEST_Screen1 goes, and the other
    // scene stays loaded.
    ASSERT_TRUE(manager->CloseScreen(5));
    EXPECT_FALSE(scenes.GetSceneByName("TEST_Screen1").valid());
    EXPECT_TRUE(scenes.IsLoaded(other->scene()));
}

TEST_F(LoadingTest, ASceneNameOutsideTheBuiltInTableIsRefusedAndNeverLoaded) {
    for (const char* name : {"../../etc/passwd", "NoSuchScene", ""}) {
        SCOPED_TRACE(name);
        // Created anew for each name, so the count of one error holds for that name alone.
        Engine::LogCapture log;
        SceneOverrides()[1] = name;
        EXPECT_EQ(manager->LoadAsyncOrGetScreen<S1>(), nullptr);
        EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "names no built-in scene"), 1u);
        EXPECT_EQ(manager->GetScreen<S1>(), nullptr);
        // A refused request must leave nothing behind: no child object, no table entry and no
        // pending load that would keep the manager in its loading state.
        EXPECT_EQ(manager->RootScreens()->transform()->childCount(), 0u);
        EXPECT_EQ(Engine::SceneManager::Get().pendingLoadCount(), 0u);
        EXPECT_FALSE(manager->IsInTransitionOrLoadingState());
        // The refused request gave null, and passing that on is turned down without harm, so a
        // caller can hand over the result unchecked.
        EXPECT_FALSE(manager->ShowScreen(nullptr, ShowParameters::Defaults()));
    }
    EXPECT_TRUE(Take().empty()) << "no load request for a refused screen";
}

// ---- A load whose hooks fail still finishes; one whose root is missing is retried without harm.

TEST_F(LoadingTest, AFailingHookIsLoggedAndTheLoadStillCompletesItsBookkeeping) {
    Engine::GameObject* loading = Engine::GameObject::Create("Loading");
    manager->SetLoadingScreenRoot(loading);
    S1* screen = manager->LoadAsyncOrGetScreen<S1>(true);
    int calls = 0;
    // The hook and the listener below both throw, and each error must be caught separately: the
    // listener's message is logged although the hook failed first.
    screen->onLoaded = [&] {
        ++calls;
        throw std::runtime_error("broken screen");
    };
    manager->OnScreenLoadFinish.Add([](ScreenController*) { throw std::runtime_error("broken listener"); });
    // Deferred while the scene loads, so it shows whether the steps after the failing hooks still
    // run.
    manager->ShowScreen(screen, ShowParameters(5, 0, 0, false, ShowMode::Push, 0));
    Engine::LogCapture log;
    // The load ends on the second frame. The two further frames would reveal a load that was left
    // unfinished and tried again.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(calls, 1) << "completed once, not retried every frame";
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "broken screen"), 1u);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "broken listener"), 1u);
    EXPECT_TRUE(manager->HasScreenFinishedLoading(screen));
    EXPECT_EQ(Stack(5), (std::vector<ScreenController*>{screen})) << "its deferred show still ran";
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    EXPECT_FALSE(loading->activeSelf()) << "the loading counter came down";
    EXPECT_FALSE(manager->IsInTransitionOrLoadingState());
}

TEST_F(LoadingTest, ASceneWithoutAViewLoadsWithANullViewAndCanBeShownAndFaded) {
    // The scene has its root but no view component, so the load completes normally and the later
    // show has to cope with a null view.
    SceneOverrides()[1] = "TEST_NoView";
    S1* screen = Load<S1>();
    EXPECT_EQ(screen->View(), nullptr);
    EXPECT_EQ(Take(), (Journal{"ev.LoadRequest(S1)", "S1.Loaded", "ev.LoadFinish(S1)"}));
    auto fade = std::make_shared<RecordingTransition>();
    EXPECT_TRUE(manager->ShowScreen(screen, ShowParameters(5, 0, 0, false, ShowMode::Push, 0.5f, fade)));
    // 0.5 s need four frames; the fifth confirms that the manager has come to rest.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    EXPECT_FALSE(manager->IsInTransitionOrLoadingState());
}

TEST_F(LoadingTest, ASceneWithoutItsRootNeverFinishesButIsReportedOnceAndTakesNoOtherRoot) {
    SceneOverrides()[1] = "TEST_NoRoot";
    Engine::LogCapture log;
    S1* broken = manager->LoadAsyncOrGetScreen<S1>();
    // Starts the broken load one frame earlier, so it is already looking for its root when the
    // healthy scene brings one in. Taking that root would give S1 a view and leave S2 without.
    Frame();
    S2* healthy = manager->LoadAsyncOrGetScreen<S2>();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_FALSE(manager->HasScreenFinishedLoading(broken));
    EXPECT_TRUE(manager->HasScreenFinishedLoading(healthy));
    EXPECT_NE(dynamic_cast<TestView<2>*>(healthy->View()), nullptr);
    EXPECT_EQ(broken->View(), nullptr);
    // The adoption is tried again on later frames, but the error is logged a single time, so the
    // log does not fill up.
    EXPECT_EQ(log.CountContaining(Engine::LogType::Error, "ScreenObjects"), 1u);
    // The load without a root stays pending, so the manager goes on reporting a loading state even
    // though the healthy screen is ready.
    EXPECT_TRUE(manager->IsInTransitionOrLoadingState());
}

}  // namespace
}  // namespace ScreenTest
