#pragma once

#include <string_view>

namespace Game::Content {

// The scene the game starts with. It holds every manager, created in the order the managers rely on:
// the document manager first (the player record is made from its tuning sheet), then the tween, audio and
// tutorial managers; the event system delivers pointer input to the screens. Loading it registers the
// built-in clips first, so the audio manager finds them.
inline constexpr std::string_view kBootSceneName = "Boot";

// Registers the boot scene's builder in the scene table (idempotent).
void RegisterBootScene();

}  // namespace Game::Content
