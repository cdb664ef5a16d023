/*
 * Keeps a table from screen scene name to view class beside the engine's scene table.
 * RegisterScreenScene writes both, and ScreenSceneViewType reads the first.
 */
#include "content/scenes/ScreenScenes.h"

#include <functional>
#include <map>

#include "content/screens/GameHUDScene.h"
#include "content/screens/TextEffectTemplates.h"

namespace Game::Content {

namespace {

// The static is made on first call, so registration works however early it runs; std::less<>
// allows lookup by string_view without building a string.
std::map<std::string, const std::type_info*, std::less<>>& ViewTypes() {
    static std::map<std::string, const std::type_info*, std::less<>> table;
    return table;
}

}  // namespace

// The view table copies the name before the scene table takes it by move; swapped, the key would
// be a moved-from string. Registering a name again replaces its view class.
void RegisterScreenScene(std::string name, const std::type_info& viewType, Engine::SceneBuilder builder) {
    ViewTypes()[name] = &viewType;
    Engine::SceneRegistry::Register(std::move(name), std::move(builder));
}

// Uses find, not the index operator, so asking for an unknown name adds no entry.
const std::type_info* ScreenSceneViewType(std::string_view name) {
    auto it = ViewTypes().find(name);
    return it == ViewTypes().end() ? nullptr : it->second;
}

void RegisterScreenScenes() {
    RegisterGameHUDScene();
    // The race HUD's text effects, and the pattern cursor's, which the circuit screen pools.
    RegisterTextEffectTemplates();
}

}  // namespace Game::Content
