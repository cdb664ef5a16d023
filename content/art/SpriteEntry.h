#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Game::Content {

// One sprite of the sprite list (content/data/art/sprites.json) as the painter uses it: the recipe's every
// setting is filled in, from the list or from the recipe's defaults.
struct SpriteEntry {
    std::string path;  // resource path; an animation's frames are "<path>_00", "<path>_01"...
    std::string kind;  // the recipe that paints it
    int width = 0;     // pixels
    int height = 0;
    float pixelsPerUnit = 100;
    Engine::Vector4 slice;  // nine-slice border in pixels: left, bottom, right, top
    int frames = 1;         // more than one only for an animation

    std::map<std::string, Engine::Color, std::less<>> colors;
    std::map<std::string, float, std::less<>> numbers;
    std::map<std::string, std::string, std::less<>> words;

    // The resource paths the sprite is registered under: its path, or for an animation one path per frame.
    std::vector<std::string> ResourcePaths() const;
    // The path of frame `frame` of the animation at `path`: "<path>_00", "<path>_01"...
    static std::string FramePath(std::string_view path, int frame);

    // A setting the recipe declares; asking for one it does not is a programming error (std::logic_error).
    const Engine::Color& ColorOf(std::string_view role) const;
    float NumberOf(std::string_view name) const;
    const std::string& WordOf(std::string_view name) const;
};

}  // namespace Game::Content
