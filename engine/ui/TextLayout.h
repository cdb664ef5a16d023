#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/GlyphSource.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"

namespace Engine {

// What a text asks of its layout.
struct TextLayoutSettings {
    std::string_view text;
    std::string_view font;
    Text::FontStyle style = Text::FontStyle::Normal;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool richText = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    Color32 color;

    static TextLayoutSettings Of(const Text& text, Color32 color);
};

// One character placed: its picture's rectangle in the text's own space (canvas units), where the picture is
// in its texture, and its colour.
struct PlacedGlyph {
    Rect box;
    Rect uv;
    const Texture* texture = nullptr;
    Color32 color;
};

// Lays a text out in its rectangle. Lines break at "\n" and, when wrapping, before the word that would cross
// the right edge (a word wider than the rectangle breaks between characters); spaces at a line's end take no
// room. Lines follow each other by the font's line skip times the line spacing; the first baseline lies the
// font's ascent below the top of the block, and the block (first line's top to the last line's bottom) is
// placed in the rectangle by the alignment, each line by its own width (a line whose ink fits the rectangle
// is moved to keep its ink inside, where a glyph reaches past its pen). With Truncate, lines whose bottom
// would fall below the rectangle are left out. Rich text: markup between "<" and ">" draws nothing;
// <color=#RRGGBB>, <color=#RRGGBBAA> and a few names colour what follows up to </color>.
//
// Glyphs are made at the pixel size the text is shown at (size x pixels per unit, rounded), and pen positions
// are kept on whole pixels, so unscaled text stays sharp. Storage is reused from call to call.
class TextLayout {
  public:
    // Lays `settings` out at `size` (a font size in canvas units; negative: the settings' own, or the best
    // fit's) in `rect`. False, with nothing placed, when the source has no face for it.
    bool Layout(const TextLayoutSettings& settings, const Rect& rect, float pixelsPerUnit,
                IGlyphSource& source, int size = -1);
    // The largest size from the settings' minimum to their maximum at which the text fits in `rect` (every
    // line inside it, and no line wider than it when it does not wrap); the minimum when none fits.
    int BestFitSize(const TextLayoutSettings& settings, const Rect& rect, float pixelsPerUnit,
                    IGlyphSource& source);

    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
    // Of the last layout: the size used and the lines drawn.
    int sizeUsed() const { return sizeUsed_; }
    std::size_t lineCount() const { return lineCount_; }

  private:
    struct Character {
        char32_t code;
        Color32 color;
    };
    struct Line {
        std::size_t begin;
        std::size_t end;
        float width;
    };
    void Decode(const TextLayoutSettings& settings);
    // Breaks the decoded characters into lines for `face`; `maxWidth` in pixels (negative: no wrapping).
    void BreakLines(IFontFace& face, float maxWidth);
    float Measure(IFontFace& face, std::size_t begin, std::size_t end);
    // Where the line's ink starts and ends from its pen's start; false for a line without ink.
    bool InkExtent(IFontFace& face, const Line& line, float& left, float& right);
    IFontFace* FaceFor(const TextLayoutSettings& settings, int size, float pixelsPerUnit,
                       IGlyphSource& source);
    bool Fits(const TextLayoutSettings& settings, const Rect& rect, float pixelsPerUnit, IGlyphSource& source,
              int size);

    std::vector<Character> characters_;
    std::vector<Line> lines_;
    std::vector<Color32> colorStack_;
    std::vector<PlacedGlyph> glyphs_;
    int sizeUsed_ = 0;
    std::size_t lineCount_ = 0;
};

}  // namespace Engine
