// The controller and view bases: defaults, activation, the view's lists and its input switches.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/LoadingProgressUpdate.h"
#include "tests/framework/ui/ScreenTestSupport.h"

namespace ScreenTest {
namespace {

// A controller that overrides nothing but its scene.
class PlainScreen : public ScreenController {
  public:
    std::string SceneName() const override { return "TEST_Screen1"; }
};

// Works without a screen manager: the tests call the view and controller methods themselves and so
// see the effect of each call alone.
class ScreenViewTest : public ::testing::Test {
  protected:
    ScreenViewTest() {
        view = Engine::GameObject::CreateWith<Engine::RectTransform>("View")->AddComponent<TestView<1>>();
        Engine::Transform* root = view->transform();
        // The view's object and a hidden child each have a canvas, a control and a toggle below; a second
        // control on one object is not listed.
        Add(view->gameObject());
        hidden = Engine::GameObject::CreateWith<Engine::RectTransform>("Hidden", root);
        Add(hidden);
        // The second control on this object. The lists are expected to hold two controls in all,
        // not three.
        hidden->AddComponent<TessaroPlatform::UI::ControlInput>();
        hidden->SetActive(false);
        Engine::GameObject* button = Engine::GameObject::CreateWith<Engine::RectTransform>("Button", root);
        button->AddComponent<Engine::Button>();
        // Has a button but no control input, so it is absent from the control list until a test
        // registers it.
        plainButton = button;
        // Runs last, when the hierarchy is complete and Hidden is already inactive, so the lists
        // are checked against inactive objects too.
        view->OnFinishedLoading(nullptr);
    }
    static void Add(Engine::GameObject* object) {
        object->AddComponent<Engine::Canvas>();
        object->AddComponent<TessaroPlatform::UI::ControlInput>();
        Engine::GameObject::CreateWith<Engine::RectTransform>("Toggle", object->transform())
            ->AddComponent<Engine::Toggle>();
    }

    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
    ScreenView* view = nullptr;
    Engine::GameObject* hidden = nullptr;
    Engine::GameObject* plainButton = nullptr;
};

TEST_F(ScreenViewTest, ScreensWithoutOverridesHaveNoMusicAndFollowTheDefaultPersistence) {
    auto* screen = Engine::GameObject::Create("Screen")->AddComponent<PlainScreen>();
    EXPECT_EQ(screen->AudioName(), "");
    // The bundle has a default although the audio name is empty, so a screen that only names its
    // music gets it from "main".
    EXPECT_EQ(screen->AudioBundleName(), "main");
    EXPECT_TRUE(screen->AudioLoop());
    EXPECT_FALSE(screen->AudioOverrides());
    EXPECT_EQ(screen->AudioVolume(), 1.0f);
    EXPECT_EQ(screen->Persistence(), PersistenceHint::Default);
    EXPECT_EQ(screen->View(), nullptr);
    screen->OnGameObjectCreated(hidden);  // no view: nothing happens
}

// Notes whether its object was active when each hook ran.
class ActivationProbe : public PlainScreen {
  public:
    Journal seen;
    void OnScreenActivate() override { seen.push_back(std::string("Activate, active=") + Active()); }
    void OnScreenDeactivate() override { seen.push_back(std::string("Deactivate, active=") + Active()); }

  private:
    const char* Active() const { return gameObject()->activeSelf() ? "yes" : "no"; }
};

TEST_F(ScreenViewTest, ActivationBracketsTheVisiblePeriodWithTheHooks) {
    auto* screen = Engine::GameObject::Create("Screen")->AddComponent<ActivationProbe>();
    screen->ActivateScreen(false);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    screen->ActivateScreen(true);
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    // Both hooks see an active object: Deactivate runs before the object is switched off and
    // Activate after it is switched on. Hook code can therefore rely on an active object in either
    // case.
    EXPECT_EQ(screen->seen, (Journal{"Deactivate, active=yes", "Activate, active=yes"}));
}

TEST_F(ScreenViewTest, TheListsHoldTheFirstCanvasControlAndToggleOfEachObjectInactiveOnesIncluded) {
    EXPECT_EQ(view->GetCanvasList().size(), 2u);
    EXPECT_EQ(view->ControlInputs().size(), 2u);
    EXPECT_EQ(view->Toggles().size(), 2u);
    // The view's own entry comes first and the child's second. The blocking test below relies on
    // this order when it uses indexes 0 and 1.
    EXPECT_EQ(view->ControlInputs()[1]->gameObject(), hidden);

    auto* screen = Engine::GameObject::Create("Screen")->AddComponent<PlainScreen>();
    // The controller passes created and released objects on to its view, so it needs the view
    // before the calls below can have an effect.
    screen->SetView(view);
    Engine::GameObject* later = Engine::GameObject::Create("Later", view->transform());
    later->AddComponent<TessaroPlatform::UI::ControlInput>();
    Engine::GameObject::Create("Inner", later->transform())
        ->AddComponent<TessaroPlatform::UI::ControlInput>();
    screen->OnGameObjectCreated(later);
    // The two from the fixture plus Later and Inner: the whole subtree of the created object is
    // searched, not just its top.
    EXPECT_EQ(view->ControlInputs().size(), 4u);
    // Takes both entries off the list but leaves the objects and their components in place, which
    // is why the recompute at the end finds them again.
    screen->OnGameObjectReleased(later);
    EXPECT_EQ(view->ControlInputs().size(), 2u);

    TessaroPlatform::UI::ControlInput* created = view->RegisterAndCreateControlInput(plainButton);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(view->ControlInputs().size(), 3u);
    view->UnregisterAndDestroyControlInput(plainButton);
    EXPECT_EQ(view->ControlInputs().size(), 2u);
    // The list shrinks at once, but the component is looked for only after a tick, which gives a
    // deferred destruction time to happen.
    world.Tick(0.25f);
    EXPECT_EQ(plainButton->GetComponent<TessaroPlatform::UI::ControlInput>(), nullptr);

    view->RecomputeRegisteredControlInputs();
    EXPECT_EQ(view->ControlInputs().size(), 4u) << "the view's, the hidden one's, Later's and Inner's";
}

TEST_F(ScreenViewTest, BlockingRemembersTheFirstStateOfEachItemAndRestoringGivesItBack) {
    // Bound by reference, so the entry registered below shows up in these names as well.
    auto& controls = view->ControlInputs();
    auto& toggles = view->Toggles();
    controls[1]->SetEnabled(false);
    toggles[1]->SetInteractable(false);
    view->RegisterControlInput(view->gameObject());  // lists the view's own control a second time
    // When the block reaches the second entry of the view's control, that control is already off.
    // Storing this state over the first one would leave it off after the restore.
    view->BlockInput();
    for (const auto& control : controls)
        EXPECT_FALSE(control->Enabled());
    for (const auto& toggle : toggles)
        EXPECT_FALSE(toggle->interactable());
    view->RestoreBlockedInput();
    EXPECT_TRUE(controls[0]->Enabled()) << "listed twice, restored to its first state";
    EXPECT_FALSE(controls[1]->Enabled());
    EXPECT_TRUE(toggles[0]->interactable());
    EXPECT_FALSE(toggles[1]->interactable());

    // Without a block first, everything is switched on.
    view->RestoreBlockedInput();
    // Control 1 was off before the block and is on now: the first restore used up the remembered
    // states, so nothing tells the second one to keep it off.
    EXPECT_TRUE(controls[1]->Enabled());
    EXPECT_TRUE(toggles[1]->interactable());

    // Switches the items off without a block, for controls and toggles alike.
    view->SetControlsInputActive(false);
    EXPECT_FALSE(controls[0]->Enabled());
    EXPECT_FALSE(toggles[0]->interactable());
}

TEST_F(ScreenViewTest, ButtonHelpersRefuseObjectsWithoutAButton) {
    EXPECT_FALSE(ScreenView::SetInteractableButton(hidden, false));
    EXPECT_FALSE(ScreenView::SetInteractableButton(nullptr, false));
    EXPECT_FALSE(ScreenView::IsButtonInteractable(hidden));
    EXPECT_TRUE(ScreenView::IsButtonInteractable(plainButton));
    // The result says that a button was found and set, not what its new state is: it is true here
    // although the button is being switched off.
    EXPECT_TRUE(ScreenView::SetInteractableButton(plainButton, false));
    EXPECT_FALSE(ScreenView::IsButtonInteractable(plainButton));
}

class FirstReport : public TessaroPlatform::UI::LoadingProgressUpdate {
  public:
    std::vector<float> reports;
    void OnLoadingProgressUpdate(float progress) override { reports.push_back(progress); }
};

TEST_F(ScreenViewTest, TheLoadingComponentReportsZeroAtItsFirstFrame) {
    auto* bar = Engine::GameObject::Create("Loading")->AddComponent<FirstReport>();
    // Nothing is reported when the component is added, so code that sets the bar up after
    // AddComponent still precedes the first report.
    EXPECT_TRUE(bar->reports.empty());
    world.Tick(0.25f);
    // The second frame shows that the zero is reported once and not at each tick.
    world.Tick(0.25f);
    EXPECT_EQ(bar->reports, (std::vector<float>{0.0f}));
}

}  // namespace
}  // namespace ScreenTest
