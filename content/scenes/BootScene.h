#pragma once

#include <string_view>

namespace Game::Content {

// The scene the game starts with. It holds every manager, created in the order the managers rely on:
// the document manager first (the player record is made from its tuning sheet), then the tween and tutorial
// managers; the event system delivers pointer input to the screens; the ad driver comes after the managers.
inline constexpr std::string_view kBootSceneName = "Boot";

// Registers the boot scene's builder in the scene table (idempotent).
void RegisterBootScene();

}  // namespace Game::Content
