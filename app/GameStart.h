#pragma once

#include <memory>

#include "app/CommandLine.h"
#include "content/ads/StandInAdNetwork.h"
#include "content/art/SpriteAtlas.h"
#include "engine/scene/SceneManager.h"

namespace App {

// The game started in the current world as drift starts it: English texts, the device bridge's UI thread,
// the desktop's stand-in ad network, the sprites painted, every scene and template registered and the boot
// scene's load requested. Ending it stops the bridge's thread and forgets its classes; the world's own
// shutdown comes after.
class GameStart {
  public:
    // `closeAdsWhenCountdownEnds`: the stand-in's cards close themselves (headless, where nobody clicks).
    GameStart(const CommandLine& cmd, bool closeAdsWhenCountdownEnds);
    ~GameStart();
    GameStart(const GameStart&) = delete;
    GameStart& operator=(const GameStart&) = delete;

    const std::shared_ptr<Game::Content::StandInAdNetwork>& adNetwork() const { return adNetwork_; }
    const Engine::AsyncOperation& boot() const { return *boot_; }
    // The painted sprites (null when nothing could be painted) and how long the painting took.
    const Game::Content::SpriteAtlas* atlas() const { return atlas_; }
    double paintMilliseconds() const { return paintMs_; }

  private:
    std::shared_ptr<Game::Content::StandInAdNetwork> adNetwork_;
    const Game::Content::SpriteAtlas* atlas_ = nullptr;
    double paintMs_ = 0;
    std::shared_ptr<Engine::AsyncOperation> boot_;
};

}  // namespace App
