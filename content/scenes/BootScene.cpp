#include "content/scenes/BootScene.h"

#include <string>

#include "content/audio/AudioClips.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/ui/TutorialManager.h"
#include "framework/ui/TweenManager.h"
#include "game/data/DocumentManager.h"

namespace Game::Content {

void RegisterBootScene() {
    Engine::SceneRegistry::Register(std::string(kBootSceneName), [](Engine::SceneBuildContext&) {
        AudioClips::RegisterBuiltIn();
        Game::Managers::DocumentManager::Create();
        Engine::GameObject::Create("TweenManager")->AddComponent<TessaroPlatform::UI::TweenManager>();
        Engine::GameObject::Create("AudioManager")->AddComponent<TessaroPlatform::Audio::AudioManager>();
        Engine::GameObject::Create("TutorialManager")->AddComponent<TessaroPlatform::UI::TutorialManager>();
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    });
}

}  // namespace Game::Content
