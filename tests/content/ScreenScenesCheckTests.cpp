// Every screen scene the game names is a built-in scene that the screen manager can adopt: an active root
// "ScreenObjects" holding exactly one view, of the screen's own view class. Screens not built yet are listed
// in kScreenScenesNotBuiltYet and skipped; the check tightens as each lands.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/art/SpriteAtlas.h"
#include "content/circuits/CircuitScenes.h"
#include "content/scenes/BootScene.h"
#include "content/scenes/ScreenScenes.h"
#include "content/sheets/CircuitNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "framework/ui/ScreenView.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

using TessaroPlatform::UI::ScreenView;

// Every scene name the game loads as a screen: the menus and race screens, and the circuits the races name.
std::vector<std::string_view> GameScreenScenes() {
    // Joins the menu and race screens with the circuits' scenes. The views point into the two
    // tables, so no name is copied, and a scene named by two circuits would be listed twice.
    std::vector<std::string_view> names(Game::Content::kScreenSceneNames.begin(),
                                        Game::Content::kScreenSceneNames.end());
    for (const auto& circuit : Game::Content::kCircuitNames)
        names.push_back(circuit.Scene);
    return names;
}

bool NotBuiltYet(std::string_view name) {
    const auto& list = Game::Content::kScreenScenesNotBuiltYet;
    return std::find(list.begin(), list.end(), name) != list.end();
}

class ScreenScenesCheck : public ::testing::Test {
  protected:
    // The screens' own first frames may use the managers, as in the game: the boot scene is loaded first.
    static void SetUpTestSuite() {
        dirs_ = new Engine::Testing::ScopedDataDirs();
        world_ = new Engine::World(std::make_unique<Engine::ManualRealClock>());
        Game::Content::RegisterBootScene();
        // The screens' sprites, as the game paints them before anything loads.
        Game::Content::SpriteAtlas::RegisterBuiltIn();
        Game::Content::RegisterScreenScenes();
        Game::Content::RegisterCircuitScenes();
        // The registrations come before this load. The loop ticks until the load is done, five
        // frames at most, and does not assert that it finished.
        auto boot = Engine::SceneManager::Get().LoadSceneAsync(Game::Content::kBootSceneName);
        for (int i = 0; i < 5 && !boot->isDone(); ++i)
            world_->Tick(1.0f / 60.0f);
    }
    static void TearDownTestSuite() {
        delete world_;
        delete dirs_;
    }

    // What is wrong with the screen scene, found by loading it as the screen manager does; empty when
    // nothing is.
    static std::vector<std::string> ProblemsOf(std::string_view name) {
        // A missing view class is noted and the check goes on, since the scene's structure can
        // still be examined. An unknown name, or a load not done within five frames, returns at
        // once because there is nothing to examine.
        std::vector<std::string> problems;
        if (!Engine::SceneRegistry::Contains(name)) return {"no built-in scene has this name"};
        const std::type_info* viewType = Game::Content::ScreenSceneViewType(name);
        if (viewType == nullptr) problems.emplace_back("registered without its view class");

        Engine::SceneManager& scenes = Engine::SceneManager::Get();
        auto op = scenes.LoadSceneAsync(name);
        for (int i = 0; i < 5 && !op->isDone(); ++i)
            world_->Tick(1.0f / 60.0f);
        if (!op->isDone()) return {"it does not load"};

        std::vector<Engine::GameObject*> roots;
        for (Engine::GameObject* root : scenes.GetRootGameObjects(op->scene())) {
            if (root->name() == "ScreenObjects") roots.push_back(root);
        }
        // Each branch relies on the ones before it: roots[0] is used once exactly one root is
        // known, and the view once exactly one view is. So at most one problem of structure is
        // reported per scene, the first one met.
        if (roots.size() != 1) {
            problems.push_back(std::to_string(roots.size()) + " root objects named \"ScreenObjects\"");
        } else if (!roots[0]->activeSelf()) {
            problems.emplace_back("its \"ScreenObjects\" root is inactive");
        } else {
            std::vector<ScreenView*> views;
            // Passing true takes in inactive objects. The search covers the root itself as well,
            // so a view sitting there is counted too and has to be told apart by its object.
            roots[0]->GetComponentsInChildren<ScreenView>(views, true);
            if (views.size() != 1) {
                problems.push_back(std::to_string(views.size()) + " views under its root");
            } else if (views.front()->gameObject() == roots[0]) {
                problems.emplace_back("its view is on the root, which the screen manager does not keep");
            } else if (const ScreenView& view = *views.front();
                       viewType != nullptr && typeid(view) != *viewType) {
                // typeid on the reference gives the view's actual class and the match is exact, so
                // even a class derived from the registered one is refused. Without a registered
                // class the comparison is skipped, as that was already noted above.
                problems.push_back("its view is " + views.front()->TypeName() + ", not " +
                                   Engine::ShortTypeName(*viewType));
            }
        }
        // Unloads the scene and runs a frame before returning, so that screens do not pile up in
        // the shared world as one name after another is checked.
        scenes.UnloadScene(op->scene());
        world_->Tick(1.0f / 60.0f);
        return problems;
    }

    static inline Engine::Testing::ScopedDataDirs* dirs_ = nullptr;
    static inline Engine::World* world_ = nullptr;
};

// Two empty view classes that differ in type alone: the test scenes are registered with
// CheckedView, and OtherView serves as the wrong class.
class CheckedView : public ScreenView {};
class OtherView : public ScreenView {};

// A scene with the given roots; each root is (name, active, views under it).
struct Root {
    const char* name;
    bool active;
    int checkedViews;
    int otherViews;
};
// Turns the description into a builder. The lambda keeps its own copy of the roots, as it runs
// when the scene is loaded, after the caller's list is gone.
Engine::SceneBuilder Build(const std::vector<Root>& roots) {
    return [roots](Engine::SceneBuildContext&) {
        for (const Root& r : roots) {
            Engine::GameObject* root = Engine::GameObject::Create(r.name);
            Engine::GameObject* holder = Engine::GameObject::Create("Views", root->transform());
            holder->SetActive(false);  // views are found on inactive objects too
            for (int i = 0; i < r.checkedViews; ++i)
                Engine::GameObject::Create("View", holder->transform())->AddComponent<CheckedView>();
            for (int i = 0; i < r.otherViews; ++i)
                Engine::GameObject::Create("Other", holder->transform())->AddComponent<OtherView>();
            root->SetActive(r.active);
        }
    };
}

TEST_F(ScreenScenesCheck, TheCheckPassesAGoodScreenSceneAndNamesEachFaultOfABadOne) {
    Game::Content::RegisterScreenScene<CheckedView>("TEST_GoodScreen",
                                                    Build({{"ScreenObjects", true, 1, 0}}));
    EXPECT_EQ(ProblemsOf("TEST_GoodScreen"), std::vector<std::string>{});

    struct Case {
        const char* scene;
        Engine::SceneBuilder builder;  // null: not registered at all
        bool withViewClass;
        std::string problem;
    };
    // Each row breaks one rule and expects exactly one message, so setting off a second check
    // would fail too. TEST_TwoViewsScreen holds a CheckedView and an OtherView: the count of 2
    // ends the chain, and the class is not compared.
    const Case cases[] = {
        {"TEST_MissingScreen", nullptr, true, "no built-in scene has this name"},
        {"TEST_NoRootScreen", Build({{"Objects", true, 1, 0}}), true,
         "0 root objects named \"ScreenObjects\""},
        {"TEST_TwoRootsScreen", Build({{"ScreenObjects", true, 1, 0}, {"ScreenObjects", true, 0, 0}}), true,
         "2 root objects named \"ScreenObjects\""},
        {"TEST_InactiveRootScreen", Build({{"ScreenObjects", false, 1, 0}}), true,
         "its \"ScreenObjects\" root is inactive"},
        {"TEST_NoViewScreen", Build({{"ScreenObjects", true, 0, 0}}), true, "0 views under its root"},
        {"TEST_ViewOnRootScreen",
         [](Engine::SceneBuildContext&) {
             // Built by hand because Build puts its views under a child holder and cannot place
             // one on the root.
             Engine::GameObject::Create("ScreenObjects")->AddComponent<CheckedView>();
         },
         true, "its view is on the root, which the screen manager does not keep"},
        {"TEST_TwoViewsScreen", Build({{"ScreenObjects", true, 1, 1}}), true, "2 views under its root"},
        {"TEST_WrongViewScreen", Build({{"ScreenObjects", true, 0, 1}}), true,
         "its view is OtherView, not CheckedView"},
        {"TEST_UntypedScreen", Build({{"ScreenObjects", true, 1, 0}}), false,
         "registered without its view class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // The two registrations differ in the view class: this one records CheckedView, the next
        // leaves ScreenSceneViewType null. With a null builder neither runs and the name stays
        // unknown.
        if (c.builder && c.withViewClass) Game::Content::RegisterScreenScene<CheckedView>(c.scene, c.builder);
        if (c.builder && !c.withViewClass) Engine::SceneRegistry::Register(c.scene, c.builder);
        EXPECT_EQ(ProblemsOf(c.scene), std::vector<std::string>{c.problem});
    }
}

TEST_F(ScreenScenesCheck, EveryBuiltScreenSceneOfTheGameCanBeAdopted) {
    for (std::string_view name : GameScreenScenes()) {
        if (NotBuiltYet(name)) continue;
        EXPECT_EQ(ProblemsOf(name), std::vector<std::string>{}) << name;
    }
}

TEST_F(ScreenScenesCheck, TheScreensNotBuiltYetAreGameScreensStillMissing) {
    const std::vector<std::string_view> game = GameScreenScenes();
    std::set<std::string_view> seen;
    for (std::string_view name : Game::Content::kScreenScenesNotBuiltYet) {
        // insert gives false in second when the name is already in the set, so in a list A, B, A
        // the third entry fails.
        EXPECT_TRUE(seen.insert(name).second) << name << " is listed twice";
        EXPECT_NE(std::find(game.begin(), game.end(), name), game.end())
            << name << " is no screen of the game";
        // The test above skips the listed screens, so one that gained a view class would go
        // unchecked. Having a registered view class is what counts as built here.
        EXPECT_EQ(Game::Content::ScreenSceneViewType(name), nullptr)
            << name << " is built now: take it off kScreenScenesNotBuiltYet so that the check covers it";
    }
}

}  // namespace
