/*
 * Gives the screen tests a private world, a screen manager and one ordered log of what happens.
 * The fixture points a global at its journal, registers the test scenes, creates the manager and
 * subscribes to its events, so controller hooks and manager events land in the same list in the
 * order they ran. A test loads screens, shows or closes them, advances frames by hand and compares
 * the lines collected since its last look. The journal pointer and the scene map are global, so
 * the fixture sets both up anew for each test.
 */
#pragma once
// Test screens for the screen manager: controllers that write every hook into a journal, a view class per
// test scene, transitions that record what they are given, and a fixture with a manual clock (frames of
// 0.25 s, exact in binary).

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/ScreenController.h"
#include "framework/ui/ScreenManager.h"
#include "framework/ui/ScreenTransition.h"
#include "framework/ui/ScreenView.h"

namespace ScreenTest {

using namespace TessaroPlatform::UI;
using Journal = std::vector<std::string>;

// Points at the journal of the running fixture and owns nothing. It is null outside a fixture's
// life, and Note then drops the line.
inline Journal* g_journal = nullptr;
inline void Note(const std::string& line) {
    if (g_journal != nullptr) g_journal->push_back(line);
}

// The scene each test screen type loads, "TEST_Screen<N>" unless a test names another.
inline std::map<int, std::string>& SceneOverrides() {
    // A function-local static outlives a single test, so an entry set by one test would redirect
    // the next if the fixture did not clear the map.
    static std::map<int, std::string> overrides;
    return overrides;
}

// A controller that journals every hook as "<label>.<hook>".
class RecordingScreen : public ScreenController {
  public:
    PersistenceHint persistence = PersistenceHint::Default;
    std::string sceneOverride;  // read from the moment it is set (the circuit screen's name follows its race)
    std::function<void()> onLoaded;
    // Starts as true and is overwritten in Start, so false proves that Start ran before the view
    // was set, while true alone does not prove that Start ran.
    bool startSawView = true;

    virtual std::string Label() const = 0;
    PersistenceHint Persistence() const override { return persistence; }

    void OnScreenLoaded() override {
        // Written before the callback runs, so that whatever the callback triggers is journaled
        // after the Loaded line.
        Note(Label() + ".Loaded");
        if (onLoaded) onLoaded();
    }
    void OnScreenClose() override { Note(Label() + ".Close"); }
    void OnScreenDestroy() override { Note(Label() + ".Destroy"); }
    void OnScreenActivate() override { Note(Label() + ".Activate"); }
    void OnScreenDeactivate() override { Note(Label() + ".Deactivate"); }
    void OnTransitionBegin(bool in) override { Note(Label() + ".Begin(" + (in ? "in" : "out") + ")"); }
    void OnTransitionEnd(bool in) override { Note(Label() + ".End(" + (in ? "in" : "out") + ")"); }
    void OnControlsActivate(bool on) override { Note(Label() + ".Controls(" + (on ? "on" : "off") + ")"); }

  protected:
    void Start() override { startSawView = View() != nullptr; }
};

// Each N gives a separate type, which lets one class body stand for several screens in calls that
// pick the screen by type, such as Load<S2>().
template <int N>
class TestScreen : public RecordingScreen {
  public:
    std::string Label() const override { return "S" + std::to_string(N); }
    // The screen's own override wins, then the map entry for N, then the default. With neither
    // set, N = 2 gives "TEST_Screen2".
    std::string SceneName() const override {
        if (!sceneOverride.empty()) return sceneOverride;
        auto it = SceneOverrides().find(N);
        return it != SceneOverrides().end() ? it->second : "TEST_Screen" + std::to_string(N);
    }
};

template <int N>
class TestView : public ScreenView {};

// Accepts null because a transition request may lack an incoming or outgoing screen. A controller
// that is not a RecordingScreen is named after its game object.
inline std::string LabelOf(ScreenController* screen) {
    if (screen == nullptr) return "null";
    auto* recording = dynamic_cast<RecordingScreen*>(screen);
    return recording != nullptr ? recording->Label() : screen->gameObject()->name();
}

// Records every (t, lastFrame) it is given and shows or hides its screen as every transition must.
class RecordingTransition : public ScreenTransition {
  public:
    std::vector<std::pair<float, bool>> steps;
    int begins = 0;

    // An incoming screen has to be visible from the start of its transition. An outgoing one is
    // already visible, so nothing is switched for it here.
    void BeginTransition() override {
        ++begins;
        if (IsTransitionIn() && Controller() != nullptr) Controller()->ActivateScreen(true);
    }
    void DoTransition(float t, bool lastFrame) override {
        steps.emplace_back(t, lastFrame);
        // The outgoing screen stays active until the last step. Hiding it earlier would cut off
        // the rest of the transition.
        if (lastFrame && !IsTransitionIn() && Controller() != nullptr) Controller()->ActivateScreen(false);
    }
};

// A screen scene: "ScreenObjects" holding a view object (canvas, view of class TView) with a second canvas
// below it.
template <typename TView>
void RegisterViewScene(const std::string& name) {
    Engine::SceneRegistry::Register(name, [](Engine::SceneBuildContext&) {
        Engine::GameObject* root = Engine::GameObject::Create("ScreenObjects");
        Engine::GameObject* view =
            Engine::GameObject::CreateWith<Engine::RectTransform>("View", root->transform());
        view->AddComponent<Engine::Canvas>();
        view->AddComponent<TView>();
        Engine::GameObject* panel =
            Engine::GameObject::CreateWith<Engine::RectTransform>("Panel", view->transform());
        panel->AddComponent<Engine::Canvas>();
    });
}

// Screens 1 to 6 get well-formed scenes. The two scenes after them are deliberately incomplete,
// for tests of loads that cannot find what they need.
inline void RegisterTestScenes() {
    RegisterViewScene<TestView<1>>("TEST_Screen1");
    RegisterViewScene<TestView<2>>("TEST_Screen2");
    RegisterViewScene<TestView<3>>("TEST_Screen3");
    RegisterViewScene<TestView<4>>("TEST_Screen4");
    RegisterViewScene<TestView<5>>("TEST_Screen5");
    RegisterViewScene<TestView<6>>("TEST_Screen6");
    // The root has the expected name but there is no view component anywhere below it.
    Engine::SceneRegistry::Register("TEST_NoView", [](Engine::SceneBuildContext&) {
        Engine::GameObject* root = Engine::GameObject::Create("ScreenObjects");
        Engine::GameObject::Create("Content", root->transform());
    });
    // The scene has an object, but none called "ScreenObjects".
    Engine::SceneRegistry::Register(
        "TEST_NoRoot", [](Engine::SceneBuildContext&) { Engine::GameObject::Create("SomethingElse"); });
}

using S1 = TestScreen<1>;
using S2 = TestScreen<2>;
using S3 = TestScreen<3>;
using S4 = TestScreen<4>;
using S5 = TestScreen<5>;
using S6 = TestScreen<6>;

// %g drops trailing zeros, so 0.25 becomes "0.25" and 1 becomes "1", where std::to_string would
// give "1.000000". This keeps the expected journal lines short.
inline std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

class ScreenFixture : public ::testing::Test {
  protected:
    ScreenFixture() {
        // Set before the manager exists, so that nothing it triggers can be lost.
        g_journal = &journal;
        SceneOverrides().clear();
        RegisterTestScenes();
        manager = Engine::GameObject::Create("ScreenManager")->AddComponent<ScreenManager>();
        manager->OnScreenLoadRequest.Add(
            [](ScreenController* s) { Note("ev.LoadRequest(" + LabelOf(s) + ")"); });
        manager->OnScreenLoadFinish.Add(
            [](ScreenController* s) { Note("ev.LoadFinish(" + LabelOf(s) + ")"); });
        manager->OnScreenUnloadRequest.Add(
            [](ScreenController* s) { Note("ev.UnloadRequest(" + LabelOf(s) + ")"); });
        manager->OnScreenTransitionRequest.Add(
            [](ScreenController* in, ScreenController* out, float d, bool close) {
                // A show of S1 with nothing going out and a duration of 0.5 reads
                // "ev.Request(S1,null,0.5,show)".
                Note("ev.Request(" + LabelOf(in) + "," + LabelOf(out) + "," + Number(d) + "," +
                     (close ? "close" : "show") + ")");
            });
        manager->OnScreenTransitionBegin.Add([](ScreenController* s, bool in) {
            Note("ev.Begin(" + LabelOf(s) + "," + (in ? "in" : "out") + ")");
        });
        manager->OnScreenTransitionEnd.Add([](ScreenController* s, bool in) {
            Note("ev.End(" + LabelOf(s) + "," + (in ? "in" : "out") + ")");
        });
        // Captures the fixture because the flag is read at each event, so a test can turn progress
        // lines on midway. They are off by default to keep them out of the other comparisons.
        manager->OnScreenTransitionProgress.Add([this](ScreenController* s, bool in, float t) {
            if (recordProgress)
                Note("ev.Progress(" + LabelOf(s) + "," + (in ? "in" : "out") + "," + Number(t) + ")");
        });
    }
    // The journal is declared after the world and is therefore destroyed before it. Clearing the
    // pointer here keeps hooks that run while the world is torn down from writing into a dead
    // vector.
    ~ScreenFixture() override { g_journal = nullptr; }

    void Frame(float dt = 0.25f) { world.Tick(dt); }

    // Requests the screen and runs frames until it has loaded.
    template <typename T>
    T* Load(bool showLoadingScreen = false) {
        T* screen = manager->LoadAsyncOrGetScreen<T>(showLoadingScreen);
        EXPECT_NE(screen, nullptr);
        // Stops after six frames, 1.5 s of clock time, so a load that never completes fails the
        // expectation below instead of hanging the test.
        for (int i = 0; i < 6 && screen != nullptr && !manager->HasScreenFinishedLoading(screen); ++i)
            Frame();
        EXPECT_TRUE(manager->HasScreenFinishedLoading(screen));
        return screen;
    }

    // A show without transitions.
    bool Show(ScreenController* screen, int channel, ShowMode mode = ShowMode::Push) {
        // Resting position 0, 0, a duration of zero and no transition objects.
        return manager->ShowScreen(screen, ShowParameters(channel, 0, 0, false, mode, 0));
    }

    Journal Take() {
        Journal out;
        // The swap empties the journal but leaves the vector where it is, so g_journal stays valid
        // and the next Take returns only newer lines.
        out.swap(journal);
        return out;
    }

    // Bottom of the stack first: pushing a and then b gives {a, b}.
    std::vector<ScreenController*> Stack(int channel) const { return manager->GetChannelStack(channel); }

    // Declared first so that it exists before the constructor creates game objects and outlives
    // the other members.
    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    Journal journal;
    ScreenManager* manager = nullptr;
    bool recordProgress = false;
};

}  // namespace ScreenTest
