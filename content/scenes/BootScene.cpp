/*
 * Puts the boot scene's builder in the scene table. When the builder runs, it registers the
 * built-in audio clips, creates the document manager, and then makes one named game object for
 * each remaining manager, the event system, the ad driver and the two bindings. The statement
 * order is the creation order and so part of the behaviour: move a line only after checking what
 * the objects around it need. The race manager and the ad driver are also given settings once
 * their components exist.
 */
#include "content/scenes/BootScene.h"

#include <string>

#include "content/audio/AudioClips.h"
#include "content/circuits/FinishLineTemplate.h"
#include "content/effects/RaceEffectTemplates.h"
#include "content/scenes/SceneLayers.h"
#include "engine/core/GameObject.h"
#include "engine/platform/GameConfig.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/core/Bindings/AudioManagerBindings.h"
#include "framework/core/Bindings/InstanceManagerBindings.h"
#include "framework/core/Instancing/InstanceManager.h"
#include "framework/ui/ScreenManager.h"
#include "framework/ui/TutorialManager.h"
#include "framework/ui/TweenManager.h"
#include "game/data/DocumentManager.h"
#include "game/race/RaceManager.h"
#include "game/services/AdsManagerTMX.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/LocalNotificationsManager.h"
#include "game/services/UserManager.h"

namespace Game::Content {

// Registration only stores the function below; no manager exists until the scene table runs it.
void RegisterBootScene() {
    Engine::SceneRegistry::Register(std::string(kBootSceneName), [](Engine::SceneBuildContext&) {
        AudioClips::RegisterBuiltIn();
        // The document manager comes from its own factory, while the managers after it are
        // components added to objects created here.
        Game::Managers::DocumentManager::Create();
        // The player record is made from the tuning sheet; analytics describes the player from it.
        Engine::GameObject::Create("UserManager")->AddComponent<Game::Managers::UserManager>();
        // The pointer is kept because the setters below fill in the race manager after it has been
        // added; its constructor cannot read any of these values.
        auto* race = Engine::GameObject::Create("RaceManager")->AddComponent<Game::RaceManager>();
        // This takes the mask form, kPatternLayerMask, not the layer number 9 that kPatternLayer
        // holds.
        race->SetLayerMaskPattern(kPatternLayerMask);
        // The three templates are handed over as paths, through constants shared with the template
        // headers, so a path changed there needs no edit here.
        race->SetPrefabFinishLine(std::string(kFinishLineTemplatePath));
        race->SetPrefabSkidParticles(std::string(kSkidParticlesTemplatePath));
        race->SetPrefabSkidMark(std::string(kSkidMarkTemplatePath));
        race->SetLensDirtMaterial(Engine::Material::Create("Effects/LensDirt"));
        Engine::GameObject::Create("AnalyticsManager")->AddComponent<Game::Managers::AnalyticsManager>();
        Engine::GameObject::Create("LocalNotificationsManager")
            ->AddComponent<Game::Managers::LocalNotificationsManager>();
        Engine::GameObject::Create("ScreenManager")->AddComponent<TessaroPlatform::UI::ScreenManager>();
        Engine::GameObject::Create("InstanceManager")
            ->AddComponent<TessaroPlatform::Instancing::InstanceManager>();
        Engine::GameObject::Create("TweenManager")->AddComponent<TessaroPlatform::UI::TweenManager>();
        Engine::GameObject::Create("AudioManager")->AddComponent<TessaroPlatform::Audio::AudioManager>();
        Engine::GameObject::Create("TutorialManager")->AddComponent<TessaroPlatform::UI::TutorialManager>();
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        // The ad driver takes its app id at creation, after the builder has set it.
        auto* ads =
            Engine::GameObject::Create("AdsManagerTMX")->AddComponent<Game::Services::AdsManagerTMX>();
        // The driver class names its own setting key, and the id is read from the game
        // configuration when the scene is built.
        ads->SetAppIdAndroid(Engine::GameConfig::Get(Game::Services::AdsManagerTMX::kAppIdSetting));
        // The bindings subscribe to the screen manager at their first frame, and first frames run in creation
        // order: they come after the managers and before anything that loads a screen.
        Engine::GameObject::Create("InstanceManagerBindings")
            ->AddComponent<TessaroPlatform::Bindings::InstanceManagerBindings>();
        Engine::GameObject::Create("AudioManagerBindings")
            ->AddComponent<TessaroPlatform::Bindings::AudioManagerBindings>();
    });
}

}  // namespace Game::Content
