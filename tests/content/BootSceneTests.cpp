// The boot scene: every manager exists after it loads, created in the order the managers rely on.
#include "content/scenes/BootScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "framework/ui/TutorialManager.h"
#include "framework/ui/TweenManager.h"
#include "game/data/DocumentManager.h"
#include "game/services/AdsManagerTMX.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

TEST(BootScene, LoadsEveryManagerInDependencyOrder) {
    Engine::Testing::ScopedDataDirs dirs;
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    Game::Content::RegisterBootScene();
    auto op = Engine::SceneManager::Get().LoadSceneAsync(Game::Content::kBootSceneName);
    ASSERT_NE(op, nullptr);
    for (int i = 0; i < 3 && !op->isDone(); ++i)
        world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(op->isDone());

    auto* documents = Game::Managers::DocumentManager::Instance();
    auto* tweens = TessaroPlatform::UI::TweenManager::Instance();
    auto* tutorials = TessaroPlatform::UI::TutorialManager::Instance();
    ASSERT_NE(documents, nullptr);
    ASSERT_NE(tweens, nullptr);
    ASSERT_NE(tutorials, nullptr);
    EXPECT_NE(world.FindObjectOfType<Engine::EventSystem>(), nullptr);
    // Instance ids grow with creation: the document manager comes first.
    EXPECT_LT(documents->GetInstanceID(), tweens->GetInstanceID());
    EXPECT_LT(tweens->GetInstanceID(), tutorials->GetInstanceID());
    EXPECT_FALSE(documents->CarClassesList().empty());
    EXPECT_EQ(tweens->gameObject()->scene(), world.FindScene(Game::Content::kBootSceneName));

    // The ad driver comes after the managers, with the mediation app hash of the game's settings; at its
    // first frame it moved to the kept scene.
    auto* ads = Game::Services::AdsManagerTMX::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_LT(world.FindObjectOfType<Engine::EventSystem>()->GetInstanceID(), ads->GetInstanceID());
    EXPECT_EQ(ads->AppId().size(), 24u);
    EXPECT_EQ(ads->AppId().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(ads->gameObject()->scene(), world.dontDestroyOnLoadScene());
}

}  // namespace
