/*
 * Brings the game up in the current world and takes down the bridge again at the end. The order
 * counts: the UI thread runs before the ad network is installed, and the scenes are registered
 * before the boot scene is requested by name.
 */
#include "app/GameStart.h"

#include <chrono>

#include "content/circuits/CircuitScenes.h"
#include "content/race/RaceContent.h"
#include "content/scenes/BootScene.h"
#include "content/scenes/ScreenScenes.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Localization.h"

namespace App {

GameStart::GameStart(const CommandLine& cmd, bool closeAdsWhenCountdownEnds) {
    Engine::Localization::SetLanguage("English");
    // The ad plug-in's calls run on the device's UI thread, apart from the game's, as on a phone.
    Engine::AndroidBridge::StartUiThread();
    adNetwork_ = Game::Content::StandInAdNetwork::Install(
        *Game::Content::StandInAdNetwork::ModeFromName(cmd.ads), closeAdsWhenCountdownEnds);
    // The clock spans the sprite atlas alone, not the registrations after it.
    const auto paintStart = std::chrono::steady_clock::now();
    atlas_ = Game::Content::SpriteAtlas::RegisterBuiltIn();
    paintMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - paintStart).count();
    Game::Content::RegisterBootScene();
    Game::Content::RegisterScreenScenes();
    Game::Content::RegisterCircuitScenes();
    Game::Content::RegisterRaceContent();
    // This only requests the load; RaceLaunch polls the operation from frame to frame.
    boot_ = Engine::SceneManager::Get().LoadSceneAsync(Game::Content::kBootSceneName,
                                                       Engine::LoadSceneMode::Additive);
}

GameStart::~GameStart() {
    // The thread stops first, so it is no longer running when the classes are unregistered.
    Engine::AndroidBridge::StopUiThread();
    Engine::AndroidBridge::UnregisterAll();
}

}  // namespace App
