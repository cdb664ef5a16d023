#pragma once

#include <optional>
#include <string_view>

#include "content/art/SpriteList.h"
#include "engine/math/Color.h"

namespace Game::Content {

// Reads the designer's sprite list (content/data/art/sprites.json):
//
//     { "atlas": { "width": 1024, "padding": 2 },
//       "palette": { "gold": "#FFD54F", ... },
//       "sprites": [ { "path": "UI/Sprites/Coin", "kind": "coin", "size": [96, 96],
//                      "colors": { "fill": "gold" }, "outlineWidth": 5 }, ... ] }
//
// A sprite names its resource path, its recipe ("kind") and its size in pixels, and optionally
// "pixelsPerUnit" (100), "slice" (the nine-slice border: one number for all four sides or [left, bottom,
// right, top]), "frames" (the frame count, for an animation and only there: 2 to 64), "colors" (the
// recipe's colour roles, each "#RRGGBB", "#RRGGBBAA" or a palette name) and the recipe's own numbers and
// words by name. Anything else, a setting the recipe does not take, a bad value or a path used twice is an
// error naming the sprite; the other sprites are still read.
class SpriteListReader {
  public:
    static SpriteList Read(std::string_view text);

    // "#RRGGBB" or "#RRGGBBAA" (either case); nothing for anything else.
    static std::optional<Engine::Color> ParseHexColor(std::string_view text);
};

}  // namespace Game::Content
