#pragma once

#include <array>
#include <bitset>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/GlyphSource.h"

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier) SDL_ttf's own declaration

namespace Engine {

class GlyphAtlas;

// A TrueType font at one pixel size, opened through SDL2_ttf. Glyphs are rasterized the first time they
// are asked for, cut to their ink and put into the atlas.
class TtfFontFace : public IFontFace {
  public:
    // `synthesize` makes the style from the plain face (for a family without that style's file).
    static std::unique_ptr<TtfFontFace> Open(const std::string& path, int pixelSize,
                                             Text::FontStyle synthesize, GlyphAtlas& atlas,
                                             std::string& error);
    ~TtfFontFace() override;
    TtfFontFace(const TtfFontFace&) = delete;
    TtfFontFace& operator=(const TtfFontFace&) = delete;

    float ascent() const override { return ascent_; }
    float descent() const override { return descent_; }
    float lineSkip() const override { return lineSkip_; }
    const GlyphInfo& Glyph(char32_t character) override;
    float Kerning(char32_t left, char32_t right) override;
    int pixelSize() const { return pixelSize_; }

  private:
    TtfFontFace(TTF_Font* font, int pixelSize, GlyphAtlas& atlas);
    GlyphInfo Rasterize(char32_t character);

    TTF_Font* font_;
    int pixelSize_;
    GlyphAtlas& atlas_;
    float ascent_ = 0;
    float descent_ = 0;
    float lineSkip_ = 0;
    std::array<GlyphInfo, 128> ascii_{};
    std::bitset<128> asciiReady_;
    std::unordered_map<char32_t, GlyphInfo> others_;
};

}  // namespace Engine
