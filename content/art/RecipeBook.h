#pragma once

#include <string_view>
#include <vector>

#include "content/art/SpriteRecipe.h"

namespace Game::Content {

// Every recipe the sprite list can name, by kind.
class RecipeBook {
  public:
    static const std::vector<SpriteRecipe>& All();
    // Null for a kind no recipe paints.
    static const SpriteRecipe* Find(std::string_view kind);
};

// The recipe families, each in its own unit.
std::vector<SpriteRecipe> ShapeRecipes();
std::vector<SpriteRecipe> IconRecipes();
std::vector<SpriteRecipe> UpgradeIconRecipes();
std::vector<SpriteRecipe> EffectRecipes();

}  // namespace Game::Content
