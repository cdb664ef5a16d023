/*
 * Packs glyph pictures into shared textures with a cursor per page: pictures run left to right
 * along a row, and a full row moves the cursor down by its tallest picture. Add picks or makes a
 * page, writes the pixels, then advances the cursor. The slot it returns holds a plain pointer to
 * a texture the page owns, so it must not outlive the atlas.
 */
#include "engine/backends/GlyphAtlas.h"

#include <algorithm>

#include "engine/render/Texture2D.h"

namespace Engine {

GlyphAtlas::GlyphAtlas() = default;
GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas::Page& GlyphAtlas::NewPage(int size) {
    Page page;
    page.texture = std::make_shared<Texture2D>(size, size);
    page.texture->SetName("Glyph atlas");
    page.texture->SetWrapMode(TextureWrapMode::Clamp);
    pages_.push_back(std::move(page));
    return pages_.back();
}

GlyphAtlas::Slot GlyphAtlas::Add(int width, int height, const std::uint8_t* coverage, int pitch) {
    if (width <= 0 || height <= 0) return {};
    // The extra pixel is the gap to the right and below; the cursor's start at 1 leaves the gap at
    // the left and top edges. The widest picture for a shared page is therefore 1022: 1 + 1023 =
    // 1024.
    const int needW = width + 1;
    const int needH = height + 1;
    Page* page = nullptr;
    if (needW + 1 > kPageSize || needH + 1 > kPageSize) {
        page = &NewPage(std::max(needW, needH) + 1);
    } else {
        // The newest page that has room, on its current row or a new one.
        for (auto it = pages_.rbegin(); it != pages_.rend() && page == nullptr; ++it) {
            Page& p = *it;
            // A page made for one oversized picture is larger than kPageSize, so it takes no
            // others.
            if (p.texture->width() != kPageSize) continue;
            if (p.x + needW > kPageSize) {
                p.x = 1;
                p.y += p.rowHeight;
                p.rowHeight = 0;
            }
            if (p.y + needH <= kPageSize) page = &p;
        }
        if (page == nullptr) page = &NewPage(kPageSize);
    }
    Texture2D& texture = *page->texture;
    const int x0 = page->x;
    const int y0 = page->y;  // from the top of the page
    const int size = texture.height();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* src = coverage + static_cast<std::ptrdiff_t>(row) * pitch;
        const int y = size - 1 - (y0 + row);  // the texture's rows run from the bottom
        for (int col = 0; col < width; ++col)
            texture.SetPixel(x0 + col, y, Color32(255, 255, 255, src[col]));
    }
    texture.Apply();
    page->x += needW;
    page->rowHeight = std::max(page->rowHeight, needH);
    const auto s = static_cast<float>(size);
    Slot slot;
    slot.texture = &texture;
    // The rect starts at the picture's bottom row: with size 1024, y0 1 and height 10, rows fill y
    // 1022 down to 1013, and 1024 - 1 - 10 = 1013.
    slot.uv = Rect(static_cast<float>(x0) / s, static_cast<float>(size - y0 - height) / s,
                   static_cast<float>(width) / s, static_cast<float>(height) / s);
    return slot;
}

}  // namespace Engine
