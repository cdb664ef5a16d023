/*
 * Turns characters of one opened font into cached GlyphInfo records. Glyph looks in the cache and
 * calls Rasterize on a miss; Rasterize renders the character with SDL_ttf, trims it to its ink,
 * stores that in the shared atlas and records where it sits relative to the pen and baseline. The
 * atlas must outlive the face, and SDL_ttf must still be running when the face is destroyed,
 * because the destructor closes the font.
 */
#include "engine/backends/TtfFontFace.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/backends/GlyphAtlas.h"

namespace Engine {

// Takes ownership of the font. The metrics are read once, after Open has set the style.
TtfFontFace::TtfFontFace(TTF_Font* font, int pixelSize, GlyphAtlas& atlas)
    : font_(font), pixelSize_(pixelSize), atlas_(atlas) {
    ascent_ = static_cast<float>(TTF_FontAscent(font_));
    descent_ = static_cast<float>(TTF_FontDescent(font_));
    lineSkip_ = static_cast<float>(TTF_FontLineSkip(font_));
}

TtfFontFace::~TtfFontFace() {
    TTF_CloseFont(font_);
}

std::unique_ptr<TtfFontFace> TtfFontFace::Open(const std::string& path, int pixelSize,
                                               Text::FontStyle synthesize, GlyphAtlas& atlas,
                                               std::string& error) {
    // At 72 dots per inch a point is a pixel.
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (font == nullptr) {
        error = "cannot open the font " + path + ": " + TTF_GetError();
        return nullptr;
    }
    int style = TTF_STYLE_NORMAL;
    if (synthesize == Text::FontStyle::Bold || synthesize == Text::FontStyle::BoldAndItalic)
        style |= TTF_STYLE_BOLD;
    if (synthesize == Text::FontStyle::Italic || synthesize == Text::FontStyle::BoldAndItalic)
        style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font, style);
    TTF_SetFontKerning(font, 1);
    return std::unique_ptr<TtfFontFace>(new TtfFontFace(font, pixelSize, atlas));
}

// ASCII sits in a flat array with a ready bit each, everything else in a hash map. Both keep their
// elements in place as more are added, so the returned reference stays valid for the face's
// lifetime. Failed and empty results are cached too and not tried again.
const GlyphInfo& TtfFontFace::Glyph(char32_t character) {
    if (character < 128) {
        if (!asciiReady_[character]) {
            ascii_[character] = Rasterize(character);
            asciiReady_[character] = true;
        }
        return ascii_[character];
    }
    auto it = others_.find(character);
    if (it == others_.end()) it = others_.emplace(character, Rasterize(character)).first;
    return it->second;
}

float TtfFontFace::Kerning(char32_t left, char32_t right) {
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, left, right));
}

GlyphInfo TtfFontFace::Rasterize(char32_t character) {
    // The fallback goes through Glyph, so the substitute is rasterized once and its atlas slot is
    // shared by the characters that lack a glyph. The recursion ends: U+FFFD is tried only if the
    // font has it, and a missing '?' gives an empty glyph.
    if (!TTF_GlyphIsProvided32(font_, character)) {
        // Missing characters show as the replacement character, or a question mark.
        if (character != 0xFFFD && TTF_GlyphIsProvided32(font_, 0xFFFD)) return Glyph(0xFFFD);
        if (character != '?') return Glyph('?');
        return {};
    }
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int advance = 0;
    GlyphInfo info;
    if (TTF_GlyphMetrics32(font_, character, &minX, &maxX, &minY, &maxY, &advance) != 0) return info;
    // Set before rendering, so a glyph whose picture fails still moves the pen.
    info.advance = static_cast<float>(advance);
    SDL_Surface* cell = TTF_RenderGlyph32_Blended(font_, character, SDL_Color{255, 255, 255, 255});
    if (cell == nullptr) return info;
    // The cell is the font's height tall with the baseline at the ascent, its left edge at the pen (or at
    // the glyph's ink where that starts left of the pen). Only the ink goes into the atlas.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(cell, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(cell);
    if (argb == nullptr) return info;
    SDL_LockSurface(argb);
    // The bounds start inside out, so a cell with no ink, such as a space, fails the test after
    // the loop and keeps only its advance.
    int x0 = argb->w;
    int x1 = -1;
    int y0 = argb->h;
    int y1 = -1;
    auto alphaAt = [argb](int x, int y) {
        const auto* row =
            static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
        std::uint32_t pixel = 0;
        // In this packed format alpha is the top byte of the 32-bit value on either byte order;
        // copying the bytes out avoids a misaligned read.
        SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
        return static_cast<std::uint8_t>(pixel >> 24);
    };
    for (int y = 0; y < argb->h; ++y) {
        for (int x = 0; x < argb->w; ++x) {
            if (alphaAt(x, y) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 >= x0 && y1 >= y0) {
        const int w = x1 - x0 + 1;
        const int h = y1 - y0 + 1;
        std::vector<std::uint8_t> coverage;
        coverage.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                coverage.push_back(alphaAt(x0 + x, y0 + y));
        }
        // The rows are packed without padding, so the pitch equals the width.
        const GlyphAtlas::Slot slot = atlas_.Add(w, h, coverage.data(), w);
        info.texture = slot.texture;
        info.uv = slot.uv;
        // x is the ink's left edge from the pen, y its top edge above the baseline. With ascent 20
        // and first ink row 6, y is 14; with minX -2 and ink from column 0, x is -2.
        info.box = Rect(static_cast<float>(x0 + std::min(0, minX)), ascent_ - static_cast<float>(y0),
                        static_cast<float>(w), static_cast<float>(h));
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return info;
}

}  // namespace Engine
