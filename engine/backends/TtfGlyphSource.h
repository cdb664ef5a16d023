#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/backends/FontFiles.h"
#include "engine/backends/GlyphAtlas.h"
#include "engine/backends/TtfFontFace.h"
#include "engine/ui/GlyphSource.h"

namespace Engine {

// The window backend's fonts: the DejaVu faces on the system, opened at each pixel size a text asks for
// and kept, with their glyphs in one atlas.
class TtfGlyphSource : public IGlyphSource {
  public:
    TtfGlyphSource();
    ~TtfGlyphSource() override;
    TtfGlyphSource(const TtfGlyphSource&) = delete;
    TtfGlyphSource& operator=(const TtfGlyphSource&) = delete;

    // Finds the font files; false, with a message, when the fonts are missing.
    bool Open(std::string& error);

    IFontFace* Face(std::string_view font, Text::FontStyle style, int pixelSize) override;
    std::size_t faceCount() const { return faces_.size(); }
    const GlyphAtlas& atlas() const { return atlas_; }

  private:
    static std::uint64_t Key(FontFamily family, Text::FontStyle style, int pixelSize) {
        return (static_cast<std::uint64_t>(family) << 40) | (static_cast<std::uint64_t>(style) << 32) |
               static_cast<std::uint32_t>(pixelSize);
    }

    bool ttfStarted_ = false;
    FontFiles files_;
    GlyphAtlas atlas_;
    std::unordered_map<std::uint64_t, std::unique_ptr<TtfFontFace>> faces_;
};

}  // namespace Engine
