#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/art/Bitmap.h"
#include "content/art/SpriteList.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture2D.h"

namespace Game::Content {

// The built-in sprite list in the data table, and the file it is read from.
inline constexpr std::string_view kSpriteListDataName = "Art/Sprites";
inline constexpr std::string_view kSpriteListFile = "art/sprites.json";

// Every sprite of a sprite list painted and packed into one texture. Each sprite (each frame of an
// animation) has its rectangle in the texture, origin bottom left; around it the padding repeats its edge
// pixels once, so filtering at the edge does not pick up a neighbour.
class SpriteAtlas {
  public:
    struct Entry {
        std::string path;
        Engine::Rect rect;
        float pixelsPerUnit = 100;
        Engine::Vector4 border;
    };

    // Nothing, with `error` set, when the sprites do not fit an atlas of the list's width. The sprites are
    // painted on up to `threads` threads; the atlas is the same for any number.
    static std::optional<SpriteAtlas> Build(const SpriteList& list, std::string* error = nullptr,
                                            unsigned threads = 8);
    // One frame of a sprite (frame 0 of a still one), as its recipe paints it.
    static Bitmap PaintSprite(const SpriteEntry& item, int frame);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::shared_ptr<const Engine::Texture2D>& Texture() const { return texture_; }
    // In list order, an animation's frames in frame order.
    const std::vector<Entry>& Entries() const { return entries_; }
    const Entry* Find(std::string_view path) const;

    // Registers every entry in the resource table as a sprite of this atlas's texture.
    void Register() const;

    // Reads the built-in sprite list, paints and registers it: once a process, later calls return the same
    // atlas. Problems in the list are logged as errors and those sprites left out; null when nothing could be
    // painted.
    static const SpriteAtlas* RegisterBuiltIn();

  private:
    SpriteAtlas() = default;

    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<const Engine::Texture2D> texture_;
    std::vector<Entry> entries_;
};

}  // namespace Game::Content
