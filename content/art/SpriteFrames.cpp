/*
 * Gathers an animation's sprites by building the names of frame 0, 1, 2 and so on, stopping at the
 * first that the resource table lacks.
 */
#include "content/art/SpriteFrames.h"

#include "content/art/SpriteEntry.h"
#include "engine/scene/Resources.h"

namespace Game::Content {

std::vector<Engine::Sprite*> LoadSpriteFrames(std::string_view path) {
    std::vector<Engine::Sprite*> frames;
    for (int f = 0;; ++f) {
        const std::string name = SpriteEntry::FramePath(path, f);
        if (!Engine::Resources::Contains<Engine::Sprite>(name)) break;
        frames.push_back(Engine::Resources::LoadSprite(name));
    }
    return frames;
}

}  // namespace Game::Content
