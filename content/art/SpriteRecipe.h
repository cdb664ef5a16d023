#pragma once

#include <string>
#include <utility>
#include <vector>

#include "content/art/Painter.h"
#include "content/art/SpriteEntry.h"
#include "engine/math/Color.h"

namespace Game::Content {

// How one kind of sprite is painted, and the settings the sprite list may give it. Each setting has a
// default, so a list entry names only what it changes.
struct SpriteRecipe {
    // Paints frame `frame` (0 for a still sprite) of `item` into a transparent bitmap of its size.
    using PaintFn = void (*)(Painter& painter, const SpriteEntry& item, int frame);

    // A colour role's default: a colour, or (when `sameAs` names another role) whatever that role is.
    struct ColorSetting {
        std::string role;
        Engine::Color color;
        std::string sameAs;
    };
    struct WordSetting {
        std::string name;
        std::vector<std::string> allowed;  // the first is the default
    };

    std::string kind;
    PaintFn paint = nullptr;
    bool animated = false;
    std::vector<ColorSetting> colors;
    std::vector<std::pair<std::string, float>> numbers;
    std::vector<WordSetting> words;
};

}  // namespace Game::Content
