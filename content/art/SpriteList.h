#pragma once

#include <string>
#include <vector>

#include "content/art/SpriteEntry.h"

namespace Game::Content {

// How the sprites are packed: the atlas's width in pixels and the clear gap kept round every sprite.
struct AtlasSettings {
    int width = 1024;
    int padding = 2;
};

// The sprite list as read: the atlas settings, the sprites that are well formed, in file order, and one
// message for each problem found (a sprite with a problem is left out).
struct SpriteList {
    AtlasSettings atlas;
    std::vector<SpriteEntry> sprites;
    std::vector<std::string> errors;
};

}  // namespace Game::Content
