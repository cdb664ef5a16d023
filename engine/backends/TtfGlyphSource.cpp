/*
 * Hands out font faces by family, style and pixel size, opening each on first request and keeping
 * it until the source is destroyed. Open must succeed in starting SDL_ttf before Face gives
 * anything but null. All faces share one atlas.
 */
#include "engine/backends/TtfGlyphSource.h"

#include <SDL_ttf.h>

#include "engine/core/Log.h"

namespace Engine {

TtfGlyphSource::TtfGlyphSource() = default;

TtfGlyphSource::~TtfGlyphSource() {
    // The faces close their fonts as they go, which must happen while SDL_ttf is still running.
    faces_.clear();
    if (ttfStarted_) TTF_Quit();
}

bool TtfGlyphSource::Open(std::string& error) {
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            error = std::string("SDL2_ttf does not start: ") + TTF_GetError();
            return false;
        }
        ttfStarted_ = true;
    }
    return files_.Locate(error);
}

IFontFace* TtfGlyphSource::Face(std::string_view font, Text::FontStyle style, int pixelSize) {
    if (!ttfStarted_ || pixelSize <= 0) return nullptr;
    const FontFamily family = FontFiles::FamilyOf(font);
    const std::uint64_t key = Key(family, style, pixelSize);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    const FontFiles::Resolved file = files_.Resolve(family, style);
    std::string error;
    // A style is synthesized only when the resolved file does not already carry it; otherwise a
    // bold file would be emboldened again.
    std::unique_ptr<TtfFontFace> face = TtfFontFace::Open(
        *file.path, pixelSize, file.styled ? Text::FontStyle::Normal : style, atlas_, error);
    if (!face) Log::Error(error);
    // A face that cannot open stays absent: its texts draw nothing, and the error is logged once.
    return faces_.emplace(key, std::move(face)).first->second.get();
}

}  // namespace Engine
