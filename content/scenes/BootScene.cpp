#include "content/scenes/BootScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/GameConfig.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "framework/ui/TutorialManager.h"
#include "framework/ui/TweenManager.h"
#include "game/data/DocumentManager.h"
#include "game/services/AdsManagerTMX.h"

namespace Game::Content {

void RegisterBootScene() {
    Engine::SceneRegistry::Register(std::string(kBootSceneName), [](Engine::SceneBuildContext&) {
        Game::Managers::DocumentManager::Create();
        Engine::GameObject::Create("TweenManager")->AddComponent<TessaroPlatform::UI::TweenManager>();
        Engine::GameObject::Create("TutorialManager")->AddComponent<TessaroPlatform::UI::TutorialManager>();
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        // The ad driver takes its app id at creation, after the builder has set it.
        auto* ads =
            Engine::GameObject::Create("AdsManagerTMX")->AddComponent<Game::Services::AdsManagerTMX>();
        ads->SetAppIdAndroid(Engine::GameConfig::Get(Game::Services::AdsManagerTMX::kAppIdSetting));
    });
}

}  // namespace Game::Content
