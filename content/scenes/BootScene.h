#pragma once

#include <string_view>

namespace Game::Content {

// The scene the game starts with. It holds every manager, created in the order the managers rely on:
// the document manager first (the player record is made from its tuning sheet), the user manager, the race
// manager (with the pattern layer and the finish line, skid smoke and skid mark templates), analytics
// (which describes the player), local notifications, then the screen, tween, instance, audio and tutorial
// managers; the event system delivers pointer input to the screens; the ad driver comes after the managers;
// the bindings, which subscribe to the screen manager in their first frame, come after every manager and
// before anything that loads a screen. Loading it registers the built-in clips first, so the audio manager
// finds them.
inline constexpr std::string_view kBootSceneName = "Boot";

// Registers the boot scene's builder in the scene table (idempotent).
void RegisterBootScene();

}  // namespace Game::Content
