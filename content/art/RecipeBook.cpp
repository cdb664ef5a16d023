/*
 * Gathers the recipe families into one list, built on first use and then kept unchanged, and
 * searches it by kind.
 */
#include "content/art/RecipeBook.h"

namespace Game::Content {

const std::vector<SpriteRecipe>& RecipeBook::All() {
    static const std::vector<SpriteRecipe> all = [] {
        std::vector<SpriteRecipe> recipes;
        for (auto family : {ShapeRecipes, IconRecipes, UpgradeIconRecipes, EffectRecipes}) {
            for (SpriteRecipe& r : family())
                recipes.push_back(std::move(r));
        }
        return recipes;
    }();
    return all;
}

const SpriteRecipe* RecipeBook::Find(std::string_view kind) {
    // Scans in family order, so the first of two equal kinds wins.
    for (const SpriteRecipe& r : All()) {
        if (r.kind == kind) return &r;
    }
    return nullptr;
}

}  // namespace Game::Content
