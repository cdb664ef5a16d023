#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Rect.h"

namespace Engine {

class Texture;
class Texture2D;

// Pages of glyph pictures: white pixels whose alpha is the glyph's coverage, packed row by row into
// textures of kPageSize pixels square (a picture too big for a page gets a page of its own). Each picture
// keeps a transparent pixel around it, so bilinear sampling never bleeds a neighbour in.
class GlyphAtlas {
  public:
    static constexpr int kPageSize = 1024;

    struct Slot {
        const Texture* texture = nullptr;
        Rect uv;
    };

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Copies a coverage picture of width x height (rows top first, `pitch` bytes apart) into a page.
    Slot Add(int width, int height, const std::uint8_t* coverage, int pitch);
    std::size_t pageCount() const { return pages_.size(); }

  private:
    struct Page {
        std::shared_ptr<Texture2D> texture;
        int x = 1;
        int y = 1;
        int rowHeight = 0;
    };
    Page& NewPage(int size);

    std::vector<Page> pages_;
};

}  // namespace Engine
