#pragma once

#include <string_view>

#include "engine/math/Rect.h"
#include "engine/ui/Text.h"

namespace Engine {

class Texture;

// One character of a font at one pixel size: how far it moves the pen, where its picture sits (pixels,
// `box.x` from the pen to the picture's left edge, `box.y` from the baseline up to its top edge, and its
// size) and where the picture is in its texture (0..1, rows from the bottom). A character without ink (a
// space) has an empty box and no texture.
struct GlyphInfo {
    float advance = 0;
    Rect box;
    Rect uv;
    const Texture* texture = nullptr;
};

// A font at one pixel size: its vertical metrics in pixels and its characters. A character the font lacks
// reads as its replacement character.
class IFontFace {
  public:
    virtual ~IFontFace() = default;
    // Baseline to the top of the tallest characters, and to the bottom of the lowest (negative).
    virtual float ascent() const = 0;
    virtual float descent() const = 0;
    // Baseline to baseline.
    virtual float lineSkip() const = 0;
    virtual const GlyphInfo& Glyph(char32_t character) = 0;
    // The pen's extra move between two characters (usually 0 or negative).
    virtual float Kerning(char32_t left, char32_t right) = 0;
};

// Where texts get their fonts: a face for a font name, a style and a size in whole pixels, or null when
// there is none. The window backend's comes from the fonts on the system; tests give their own.
class IGlyphSource {
  public:
    virtual ~IGlyphSource() = default;
    virtual IFontFace* Face(std::string_view font, Text::FontStyle style, int pixelSize) = 0;
};

}  // namespace Engine
