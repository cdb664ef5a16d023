#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/Sprite.h"

namespace Game::Content {

// The frames of the animation registered at `path` ("<path>_00", "<path>_01"... up to the first one
// missing), for a sprite animator's frame list. Empty when it has no frame.
std::vector<Engine::Sprite*> LoadSpriteFrames(std::string_view path);

}  // namespace Game::Content
