// The boot scene: every manager exists after it loads, created in the order the managers rely on.
#include "content/scenes/BootScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/core/Bindings/AudioManagerBindings.h"
#include "framework/core/Bindings/InstanceManagerBindings.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/ScreenController.h"
#include "framework/ui/ScreenManager.h"
#include "framework/ui/TutorialManager.h"
#include "framework/ui/TweenManager.h"
#include "game/data/DocumentManager.h"
#include "game/services/AdsManagerTMX.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/LocalNotificationsManager.h"
#include "game/services/UserManager.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

TEST(BootScene, LoadsEveryManagerInDependencyOrder) {
    // Declared before the world, so the directories are still there while the world is torn down.
    Engine::Testing::ScopedDataDirs dirs;
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    Game::Content::RegisterBootScene();
    auto op = Engine::SceneManager::Get().LoadSceneAsync(Game::Content::kBootSceneName);
    ASSERT_NE(op, nullptr);
    // The load is asynchronous and advances with the world's frames; three are allowed, and the
    // assertion after the loop catches a load that needs more.
    for (int i = 0; i < 3 && !op->isDone(); ++i)
        world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(op->isDone());

    auto* documents = Game::Managers::DocumentManager::Instance();
    auto* users = Game::Managers::UserManager::Instance();
    auto* analytics = Game::Managers::AnalyticsManager::Instance();
    auto* notifications =
        world.FindObjectOfType<Game::Managers::LocalNotificationsManager>();  // unregistered
    auto* tweens = TessaroPlatform::UI::TweenManager::Instance();
    auto* audio = TessaroPlatform::Audio::AudioManager::Instance();
    auto* tutorials = TessaroPlatform::UI::TutorialManager::Instance();
    // Checked with ASSERT because the lines below dereference these pointers, and a plain
    // expectation would let the test run on into a null one.
    ASSERT_NE(documents, nullptr);
    ASSERT_NE(users, nullptr);
    ASSERT_NE(analytics, nullptr);
    ASSERT_NE(notifications, nullptr);
    ASSERT_NE(tweens, nullptr);
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(tutorials, nullptr);
    EXPECT_NE(world.FindObjectOfType<Engine::EventSystem>(), nullptr);
    // Instance ids grow with creation, and creation steps run in creation order: the player record is made
    // from the loaded tuning sheet, and analytics describes that player at its first start.
    const std::vector<int> order = {documents->GetInstanceID(), users->GetInstanceID(),
                                    analytics->GetInstanceID(), notifications->GetInstanceID(),
                                    tweens->GetInstanceID(),    audio->GetInstanceID(),
                                    tutorials->GetInstanceID()};
    // The ids are listed in the expected creation order, so a manager created too early or too
    // late breaks the sorting.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // The built-in clips are there for the audio manager to load.
    const auto* menuMusic = Engine::Resources::Load<Engine::AudioClip>("Audio/Music/music_menu_loop_1");
    ASSERT_NE(menuMusic, nullptr);
    EXPECT_TRUE(menuMusic->hasSamples());
    EXPECT_FALSE(documents->CarClassesList().empty());
    // A new player starts with the coins of the tuning sheet, which works only if the sheet was
    // loaded before the record was made.
    EXPECT_EQ(users->UserCoins(), Game::Managers::DocumentManager::GlobalParameters().StartCoins);
    EXPECT_EQ(analytics->CustomDimensions()[2], "CAR_A");
    // The tween manager is still in the boot scene, in contrast to the ad driver below.
    EXPECT_EQ(tweens->gameObject()->scene(), world.FindScene(Game::Content::kBootSceneName));
    // The ad driver comes after the managers, with the mediation app hash of the game's settings; at its
    // first frame it moved to the kept scene.
    auto* ads = Game::Services::AdsManagerTMX::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_LT(world.FindObjectOfType<Engine::EventSystem>()->GetInstanceID(), ads->GetInstanceID());
    // Only the form is checked, 24 lowercase hex digits, so the setting can change without
    // touching this test. An empty id fails on the length.
    EXPECT_EQ(ads->AppId().size(), 24u);
    EXPECT_EQ(ads->AppId().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(ads->gameObject()->scene(), world.dontDestroyOnLoadScene());
    // The store is closed while its directories still exist, as dirs is destroyed only when the
    // test returns.
    Engine::SettingsStore::Instance().Close();
}

// A screen of this test with the menus' music, and a component that does at its first frame what the
// game's start-up will: it loads the sounds and binds the click sounds, then loads and shows a screen.
class BootProbeScreen : public TessaroPlatform::UI::ScreenController {
  public:
    // Must equal the name the test registers with SceneRegistry, or the load finds no scene to
    // build.
    std::string SceneName() const override { return "TEST_BootProbeScreen"; }
    // The same clip that LoadMusic is given in Start, so the controller kept there can show
    // whether this screen's music plays.
    std::string AudioName() const override { return "Audio/Music/music_menu_loop_1"; }
};

class LoadsAScreenAtItsFirstFrame : public Engine::Behaviour {
  public:
    // These members carry what happened in the first frame out to the test body, which can look
    // only after the tick.
    BootProbeScreen* loaded = nullptr;
    TessaroPlatform::Audio::AudioControllerPtr music;
    bool clickHeard = false;

  protected:
    void Start() override {
        using TessaroPlatform::UI::ButtonActionId;
        auto* audio = TessaroPlatform::Audio::AudioManager::Instance();
        // The half volume is a marker: the test reads it back at the end to see that showing the
        // screen kept it.
        music = audio->LoadMusic("Audio/Music/music_menu_loop_1", 0.5f);
        const auto click = audio->LoadSoundFX("Audio/SFX/UI/button", true, 1.0f);
        // Bound before the button is clicked, and for the same action id the button gets below;
        // with another id the click would not match this sound.
        TessaroPlatform::Bindings::AudioManagerBindings::Instance()->RegisterOnGlobalInputClickAudio(
            ButtonActionId::Button, click);
        auto* button =
            Engine::GameObject::Create("Button")->AddComponent<TessaroPlatform::UI::ControlInput>();
        button->SetActionOnClick(ButtonActionId::Button);
        Engine::PointerEventData press;
        // Calls the handler directly with default event data, so no pointer input or event system
        // pass is needed.
        button->OnPointerClick(press);
        // Read at once, in the same frame, because a short sound may have ended by the time the
        // test body looks.
        clickHeard = click->AudioSource()->isPlaying();

        auto* screens = TessaroPlatform::UI::ScreenManager::Instance();
        // The controller comes back before its screen has finished loading, so ShowScreen is
        // called on a pending screen and the test has to wait for it later.
        loaded = screens->LoadAsyncOrGetScreen<BootProbeScreen>();
        screens->ShowScreen(loaded, TessaroPlatform::UI::ShowParameters::Defaults());
    }
};

TEST(BootScene, TheBindingsSubscribeBeforeAnythingCreatedAfterThemLoadsAScreenOrPlaysASound) {
    Engine::Testing::ScopedDataDirs dirs;
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    Game::Content::RegisterBootScene();
    // The builder makes one plain object, which is enough content for the screen's scene to load.
    Engine::SceneRegistry::Register("TEST_BootProbeScreen", [](Engine::SceneBuildContext&) {
        Engine::GameObject::Create("ScreenObjects");
    });
    // The boot scene followed by a component that loads a screen at its first frame.
    const Engine::SceneBuilder boot = *Engine::SceneRegistry::Find(Game::Content::kBootSceneName);
    // The lambda keeps its own copy of the boot builder and runs it first, so Startup is created
    // after everything in the boot scene.
    Engine::SceneRegistry::Register("TEST_BootThenStartup", [boot](Engine::SceneBuildContext& context) {
        boot(context);
        Engine::GameObject::Create("Startup")->AddComponent<LoadsAScreenAtItsFirstFrame>();
    });
    auto op = Engine::SceneManager::Get().LoadSceneAsync("TEST_BootThenStartup");
    for (int i = 0; i < 3 && !op->isDone(); ++i)
        world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(op->isDone());

    auto* screens = TessaroPlatform::UI::ScreenManager::Instance();
    auto* instances = TessaroPlatform::Instancing::InstanceManager::Instance();
    auto* bindings = TessaroPlatform::Bindings::InstanceManagerBindings::Instance();
    ASSERT_NE(screens, nullptr);
    ASSERT_NE(instances, nullptr);
    ASSERT_NE(bindings, nullptr);
    // A lower id means created earlier: the bindings come after both managers they connect.
    EXPECT_LT(screens->GetInstanceID(), bindings->GetInstanceID());
    EXPECT_LT(instances->GetInstanceID(), bindings->GetInstanceID());

    auto* audio = TessaroPlatform::Audio::AudioManager::Instance();
    auto* audioBindings = TessaroPlatform::Bindings::AudioManagerBindings::Instance();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audioBindings, nullptr);
    EXPECT_LT(screens->GetInstanceID(), audioBindings->GetInstanceID());
    EXPECT_LT(audio->GetInstanceID(), audioBindings->GetInstanceID());

    auto* startup = world.FindObjectOfType<LoadsAScreenAtItsFirstFrame>();
    ASSERT_NE(startup, nullptr);
    // Startup comes after both bindings, so their subscriptions should be in place when its Start
    // loads the screen and clicks the button. The two checks after this confirm the effect, not
    // just the order.
    EXPECT_LT(bindings->GetInstanceID(), startup->GetInstanceID());
    EXPECT_LT(audioBindings->GetInstanceID(), startup->GetInstanceID());
    ASSERT_NE(startup->loaded, nullptr);
    EXPECT_TRUE(instances->IsSceneRegistered(startup->loaded->gameObject()))
        << "the screen loaded at the first frame is a scene root: the bindings had subscribed already";
    EXPECT_TRUE(startup->clickHeard)
        << "a click at the first frame plays its sound: the bindings had subscribed";

    // The screen shown at the first frame comes up once loaded, with its music.
    for (int i = 0; i < 4 && !screens->HasScreenFinishedLoading(startup->loaded); ++i)
        world.Tick(1.0f / 60.0f);
    // One more frame after loading has finished, so that the pending show can be carried out
    // before the channel is examined.
    world.Tick(1.0f / 60.0f);
    // Exactly one entry: the screen was shown once, and the boot scene put none of its own on
    // channel 0.
    ASSERT_EQ(screens->GetChannelStack(0).size(), 1u);
    ASSERT_NE(startup->music, nullptr);
    EXPECT_TRUE(startup->music->AudioSource()->isPlaying());
    // Still the volume given to LoadMusic, so starting the screen's music did not reset it.
    EXPECT_FLOAT_EQ(startup->music->AudioSource()->volume(), 0.5f);
}

}  // namespace
