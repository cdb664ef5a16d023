/*
 * Turns a string into placed glyph rectangles in three stages that hand over through member
 * buffers: Decode fills characters_ with code points and colours, BreakLines cuts them into index
 * ranges in lines_, and Layout aligns those lines and fills glyphs_. Breaking and measuring read
 * characters_, so Decode has to run before them. Best fit decodes once and then breaks the same
 * characters again at each trial size, which leaves lines_ holding the last trial until Layout
 * breaks them anew. Pens and widths are in face pixels; the finished boxes are divided back into
 * the rectangle's units.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Utf8.h"

namespace Engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB", "#RRGGBBAA" or one of a few names; false for anything else.
bool ParseTagColor(std::string_view value, Color32& out) {
    // Quotes come off only as a matching pair, and the length test keeps a lone quote from
    // counting as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#' && (value.size() == 7 || value.size() == 9)) {
        std::uint8_t channels[4] = {0, 0, 0, 255};
        // Seven characters give three channels and leave alpha at 255; nine give four. "#FF8000"
        // becomes 255, 128, 0, 255.
        for (std::size_t i = 0; i * 2 + 1 < value.size(); ++i) {
            const int hi = HexDigit(value[1 + i * 2]);
            const int lo = HexDigit(value[2 + i * 2]);
            // A bad digit returns before out is written, so the caller's colour is untouched.
            if (hi < 0 || lo < 0) return false;
            channels[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        out = Color32(channels[0], channels[1], channels[2], channels[3]);
        return true;
    }
    struct Named {
        std::string_view name;
        Color32 color;
    };
    static constexpr Named kNames[] = {
        {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},       {"red", {255, 0, 0, 255}},
        {"green", {0, 128, 0, 255}},     {"blue", {0, 0, 255, 255}},      {"yellow", {255, 255, 0, 255}},
        {"cyan", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}}, {"orange", {255, 165, 0, 255}},
        {"grey", {128, 128, 128, 255}},  {"gray", {128, 128, 128, 255}}};
    for (const Named& n : kNames) {
        if (n.name == value) {
            out = n.color;
            return true;
        }
    }
    return false;
}

}  // namespace

// The text and font are views into the Text's own strings, so the settings must not outlive the
// Text or be used after its strings change.
TextLayoutSettings TextLayoutSettings::Of(const Text& text, Color32 color) {
    TextLayoutSettings s;
    s.text = text.text();
    s.font = text.font();
    s.style = text.fontStyle();
    s.fontSize = text.fontSize();
    s.alignment = text.alignment();
    s.horizontalOverflow = text.horizontalOverflow();
    s.verticalOverflow = text.verticalOverflow();
    s.lineSpacing = text.lineSpacing();
    s.richText = text.supportRichText();
    s.bestFit = text.resizeTextForBestFit();
    s.minSize = text.resizeTextMinSize();
    s.maxSize = text.resizeTextMaxSize();
    s.color = color;
    return s;
}

void TextLayout::Decode(const TextLayoutSettings& settings) {
    characters_.clear();
    colorStack_.clear();
    // The base colour stays at the bottom for the whole pass, so back() below has an element to
    // read.
    colorStack_.push_back(settings.color);
    const std::string_view text = settings.text;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = bytes + text.size();
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (settings.richText && c == '<') {
            // A "<" with no ">" after it falls through and is kept as an ordinary character. With
            // a ">", the whole span is skipped, whether or not the tag is known.
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                Color32 tagColor;
                if (tag.rfind("color=", 0) == 0 && ParseTagColor(tag.substr(6), tagColor)) {
                    // The tag sets the colour; the graphic's alpha (and its groups') still applies.
                    tagColor.a = static_cast<std::uint8_t>(
                        std::lround(tagColor.a * static_cast<float>(settings.color.a) / 255.0f));
                    // For example, a tag alpha of 128 under a settings alpha of 128 is pushed as
                    // 64.
                    colorStack_.push_back(tagColor);
                } else if (tag == "/color" && colorStack_.size() > 1) {
                    colorStack_.pop_back();
                }
                i = close + 1;
                continue;
            }
        }
        // A byte that starts no valid sequence becomes one replacement character and uses up one
        // byte, so decoding picks up again at the next byte and the loop moves on.
        char32_t code = kReplacement;
        std::size_t length = 1;
        if (bytes[i] < 0x80) {
            code = static_cast<unsigned char>(c);
        } else if (const std::size_t n = Utf8::SequenceLength(bytes + i, end); n > 0) {
            length = n;
            // The mask keeps the payload bits of the lead byte: five, four or three for sequences
            // of two, three or four bytes. Each later byte adds six more, so C3 A9 gives (3 << 6)
            // | 0x29 = 0xE9.
            const std::uint32_t lead = bytes[i] & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
            std::uint32_t value = lead;
            for (std::size_t k = 1; k < n; ++k)
                value = (value << 6) | (bytes[i + k] & 0x3F);
            code = value;
        }
        i += length;
        // Dropping the carriage return makes "\r\n" a single line break.
        if (code == '\r') continue;
        // As a space, a tab is also a place to wrap and is left out of the width at a line's end.
        if (code == '\t') code = ' ';
        characters_.push_back({code, colorStack_.back()});
    }
}

// Adds up advances, plus kerning between neighbours inside the range only, so a line's first
// character is not kerned against the line before. Only the width leaves out the end spaces; the
// line's index range may still hold them.
float TextLayout::Measure(IFontFace& face, std::size_t begin, std::size_t end) {
    // Spaces at the end take no room.
    while (end > begin && characters_[end - 1].code == ' ')
        --end;
    float pen = 0;
    for (std::size_t k = begin; k < end; ++k) {
        if (k > begin) pen += face.Kerning(characters_[k - 1].code, characters_[k].code);
        pen += face.Glyph(characters_[k].code).advance;
    }
    return pen;
}

// The outer loop takes one "\n"-separated paragraph at a time and the inner loop cuts it into
// lines. At least one line is pushed even for empty text, which Fits relies on when it subtracts
// one from the count; "a\n" gives two lines, the second empty.
void TextLayout::BreakLines(IFontFace& face, float maxWidth) {
    lines_.clear();
    const std::size_t n = characters_.size();
    std::size_t paragraph = 0;
    for (;;) {
        std::size_t hardEnd = paragraph;
        while (hardEnd < n && characters_[hardEnd].code != '\n')
            ++hardEnd;
        std::size_t start = paragraph;
        for (;;) {
            std::size_t breakAt = hardEnd;
            if (maxWidth >= 0) {
                float pen = 0;
                std::size_t lastSpace = start;  // a space after some characters of this line
                for (std::size_t k = start; k < hardEnd; ++k) {
                    const char32_t code = characters_[k].code;
                    const float advance = face.Glyph(code).advance +
                                          (k > start ? face.Kerning(characters_[k - 1].code, code) : 0.0f);
                    // A space may run past the edge without causing a break. One at the very start
                    // of a line is not recorded, since breaking there would leave an empty line.
                    if (code == ' ') {
                        if (k > start) lastSpace = k;
                    } else if (pen + advance > maxWidth + 0.01f && k > start) {
                        // Breaks at the last space, or before this character when the line has
                        // none. With advances of 10, no kerning and a width of 30, "ab cde" breaks
                        // at the space when "c" would reach 40, while "abcd" breaks before "d".
                        // Requiring k > start puts at least one character on each line, so even a
                        // zero width ends the loop.
                        breakAt = lastSpace > start ? lastSpace : k;
                        break;
                    }
                    pen += advance;
                }
            }
            lines_.push_back({start, breakAt, Measure(face, start, breakAt)});
            if (breakAt >= hardEnd) break;
            start = breakAt;
            // The spaces at the break are skipped so that the next line does not begin indented.
            while (start < hardEnd && characters_[start].code == ' ')
                ++start;
            if (start >= hardEnd) break;
        }
        if (hardEnd >= n) break;
        paragraph = hardEnd + 1;
    }
}

// Follows the same pen as Measure but looks at the glyph boxes, so left can be negative. Glyphs
// with no texture or width are passed over, and left and right are written only when the result is
// true.
bool TextLayout::InkExtent(IFontFace& face, const Line& line, float& left, float& right) {
    bool any = false;
    float pen = 0;
    for (std::size_t k = line.begin; k < line.end; ++k) {
        if (k > line.begin) pen += face.Kerning(characters_[k - 1].code, characters_[k].code);
        const GlyphInfo& g = face.Glyph(characters_[k].code);
        if (g.texture != nullptr && g.box.width > 0) {
            left = any ? std::min(left, pen + g.box.x) : pen + g.box.x;
            right = any ? std::max(right, pen + g.box.x + g.box.width) : pen + g.box.x + g.box.width;
            any = true;
        }
        pen += g.advance;
    }
    return any;
}

IFontFace* TextLayout::FaceFor(const TextLayoutSettings& settings, int size, float pixelsPerUnit,
                               IGlyphSource& source) {
    // The negated comparison also turns away a NaN scale.
    if (size <= 0 || !(pixelsPerUnit > 0)) return nullptr;
    // Size 14 at 1.5 pixels per unit asks for 21 pixels. A positive size that rounds to 0 still
    // asks for 1.
    const long pixels = std::lround(static_cast<float>(size) * pixelsPerUnit);
    return source.Face(settings.font, settings.style, static_cast<int>(std::clamp(pixels, 1L, 4096L)));
}

// Tests one size against the characters already decoded, replacing lines_ as it goes. The height
// is checked whatever the vertical overflow mode.
bool TextLayout::Fits(const TextLayoutSettings& settings, const Rect& rect, float pixelsPerUnit,
                      IGlyphSource& source, int size) {
    IFontFace* face = FaceFor(settings, size, pixelsPerUnit, source);
    if (face == nullptr) return false;
    const float width = rect.width * pixelsPerUnit;
    const float height = rect.height * pixelsPerUnit;
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    BreakLines(*face, wrap ? width : -1.0f);
    const float advance = face->lineSkip() * settings.lineSpacing;
    // The descent is subtracted as a signed value: an ascent of 12 and a descent of -3 make a box
    // of 15.
    const float box = face->ascent() - face->descent();
    // The last line adds only its box, not a full advance: three lines with an advance of 18 and a
    // box of 15 need 2 * 18 + 15 = 51 pixels. Half a pixel of slack absorbs rounding.
    if (static_cast<float>(lines_.size() - 1) * advance + box > height + 0.5f) return false;
    // Wrapped lines need this too, since a single character can be wider than the rectangle.
    return std::all_of(lines_.begin(), lines_.end(),
                       [width](const Line& l) { return l.width <= width + 0.5f; });
}

int TextLayout::BestFitSize(const TextLayoutSettings& settings, const Rect& rect, float pixelsPerUnit,
                            IGlyphSource& source) {
    Decode(settings);
    // Limits given in the wrong order are swapped.
    const int lo = std::min(settings.minSize, settings.maxSize);
    const int hi = std::max(settings.minSize, settings.maxSize);
    if (Fits(settings, rect, pixelsPerUnit, source, hi)) return hi;
    // The largest fitting size lies in [good, bad).
    int good = lo;
    int bad = hi;
    // The search needs a fitting lower end and a failing upper end. The upper one has just failed,
    // so only the lower one remains to be tested.
    if (!Fits(settings, rect, pixelsPerUnit, source, lo)) return lo;
    // Halving assumes that if a size fits, the smaller ones do too. Between 10 and 40 with 23 as
    // the answer, it tries 25 (no), 17, 21 and 23 (yes), then 24 (no), and returns 23.
    while (bad - good > 1) {
        const int mid = good + (bad - good) / 2;
        (Fits(settings, rect, pixelsPerUnit, source, mid) ? good : bad) = mid;
    }
    return good;
}

bool TextLayout::Layout(const TextLayoutSettings& settings, const Rect& rect, float pixelsPerUnit,
                        IGlyphSource& source, int size) {
    glyphs_.clear();
    lineCount_ = 0;
    if (size < 0)
        size = settings.bestFit ? BestFitSize(settings, rect, pixelsPerUnit, source) : settings.fontSize;
    sizeUsed_ = size;
    // Needed even after a best fit, because that step is skipped when a size is passed in or best
    // fit is off.
    Decode(settings);
    IFontFace* face = FaceFor(settings, size, pixelsPerUnit, source);
    // A size of 0 counts as a successful layout of nothing; a positive size without a face is a
    // failure.
    if (face == nullptr) return size <= 0;

    const float width = rect.width * pixelsPerUnit;
    const float height = rect.height * pixelsPerUnit;
    BreakLines(*face, settings.horizontalOverflow == HorizontalWrapMode::Wrap ? width : -1.0f);
    const float advance = face->lineSkip() * settings.lineSpacing;
    const float ascent = face->ascent();
    const float box = ascent - face->descent();

    std::size_t kept = lines_.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        kept = 0;
        // Line k ends at k * advance + box. With an advance of 18, a box of 15 and a height of 50,
        // the ends are 15, 33 and 51, so two lines are kept. A rectangle too low for one line
        // keeps none.
        while (kept < lines_.size() && static_cast<float>(kept) * advance + box <= height + 0.5f)
            ++kept;
    }
    lineCount_ = kept;
    if (kept == 0) return true;

    // Pixels from the rectangle's top-left corner, right and down; whole pixels for the pen.
    const float block = static_cast<float>(kept - 1) * advance + box;
    // With overflow allowed the block can be taller than the rectangle and the difference
    // negative: a height of 50, a block of 70 and a fraction of 0.5 start it 10 pixels above the
    // top.
    const float top = std::round((height - block) * VerticalFractionFromTop(settings.alignment));
    const float along = HorizontalFraction(settings.alignment);
    for (std::size_t i = 0; i < kept; ++i) {
        const Line& line = lines_[i];
        // Each baseline is rounded from the exact sum, so rounding errors do not add up: with an
        // advance of 18.4 the third line lies 37 pixels below the first from a whole start, not
        // 36.
        const float baseline = std::round(top + ascent + static_cast<float>(i) * advance);
        float pen = std::round((width - line.width) * along);
        // A glyph's ink may reach past its pen (a "T" starts a pixel left of it): a line whose ink fits is
        // moved to keep it inside the rectangle.
        float inkLeft = 0;
        float inkRight = 0;
        if (InkExtent(*face, line, inkLeft, inkRight) && inkRight - inkLeft <= width + 0.5f) {
            if (pen + inkLeft < 0) {
                pen = std::ceil(-inkLeft);
            } else if (pen + inkRight > width) {
                // Rounding down here, and up in the case above, keeps the pen on a whole pixel
                // without pushing ink back over the edge. At a width of 100 with ink ending at
                // 98.5, a pen of 3 moves to 1.
                pen = std::floor(width - inkRight);
            }
        }
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const Character& ch = characters_[k];
            if (k > line.begin) pen += face->Kerning(characters_[k - 1].code, ch.code);
            const GlyphInfo& g = face->Glyph(ch.code);
            if (g.texture != nullptr && g.box.width > 0 && g.box.height > 0) {
                const float left = pen + g.box.x;
                // Here y grows downward and the glyph's box.y is its top above the baseline, while
                // the rectangle's y grows upward. That is why the placed box takes its lower edge
                // from yMax minus the glyph's bottom.
                const float down = baseline - g.box.y;
                PlacedGlyph placed;
                placed.box = Rect(rect.xMin() + left / pixelsPerUnit,
                                  rect.yMax() - (down + g.box.height) / pixelsPerUnit,
                                  g.box.width / pixelsPerUnit, g.box.height / pixelsPerUnit);
                placed.uv = g.uv;
                placed.texture = g.texture;
                placed.color = ch.color;
                glyphs_.push_back(placed);
            }
            // Glyphs without a picture still move the pen, which is how spaces take room.
            pen += g.advance;
        }
    }
    return true;
}

}  // namespace Engine
