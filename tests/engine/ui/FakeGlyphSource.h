#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"
#include "engine/ui/GlyphSource.h"

namespace Engine::UiTest {

// A font of simple proportions at any pixel size p: every character advances p / 2 pixels, its picture fills
// the advance less one pixel and rises 0.7 p above the baseline; ascent 0.8 p, descent -0.2 p, line skip p.
// Spaces have no picture; a "T"'s starts one pixel left of its pen. Kerning pulls "AV" together by one pixel.
class FakeFace : public IFontFace {
  public:
    FakeFace(int pixelSize, const Texture* texture) : p_(static_cast<float>(pixelSize)), texture_(texture) {}
    float ascent() const override { return 0.8f * p_; }
    float descent() const override { return -0.2f * p_; }
    float lineSkip() const override { return p_; }
    const GlyphInfo& Glyph(char32_t c) override {
        GlyphInfo& g = glyphs_[c];
        g.advance = p_ / 2;
        if (c != U' ') {
            g.box = Rect(c == U'T' ? -1.0f : 0.0f, 0.7f * p_, p_ / 2 - 1, 0.7f * p_);
            g.uv = Rect(0, 0, 1, 1);
            g.texture = texture_;
        }
        return g;
    }
    float Kerning(char32_t left, char32_t right) override {
        return left == U'A' && right == U'V' ? -1.0f : 0.0f;
    }

  private:
    float p_;
    const Texture* texture_;
    std::map<char32_t, GlyphInfo> glyphs_;
};

class FakeGlyphSource : public IGlyphSource {
  public:
    IFontFace* Face(std::string_view font, Text::FontStyle, int pixelSize) override {
        lastFont = std::string(font);
        lastPixelSize = pixelSize;
        auto& face = faces_[pixelSize];
        if (!face) face = std::make_unique<FakeFace>(pixelSize, &texture);
        return face.get();
    }
    std::string lastFont;
    int lastPixelSize = 0;
    Texture2D texture{1, 1};

  private:
    std::map<int, std::unique_ptr<FakeFace>> faces_;
};

}  // namespace Engine::UiTest
