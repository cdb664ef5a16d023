#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/ui/Text.h"

namespace Engine {

// The font families texts are drawn in; a text's font name picks one ("...Mono..." the monospaced one,
// "...Serif..." the serif one, anything else, the empty name included, the sans-serif one).
enum class FontFamily { Sans = 0, Mono = 1, Serif = 2 };

// Where the DejaVu font files are: asked of fontconfig, else looked for at the fixed path of Debian's
// fonts-dejavu-core. The regular sans-serif face must exist; a missing face of another family or style
// falls back to its family's regular face (drawn bold or slanted by the rasterizer) or to the sans-serif one.
class FontFiles {
  public:
    // False, with a message saying what to install, when the regular sans-serif face cannot be found.
    bool Locate(std::string& error);

    static FontFamily FamilyOf(std::string_view fontName);
    // The file for a family and style, after the fallbacks, and whether that file has the style itself (else
    // the rasterizer makes it).
    struct Resolved {
        const std::string* path;
        bool styled;
    };
    Resolved Resolve(FontFamily family, Text::FontStyle style) const;

  private:
    static constexpr std::size_t kFamilies = 3;
    static constexpr std::size_t kStyles = 4;
    std::array<std::array<std::string, kStyles>, kFamilies> files_;
};

}  // namespace Engine
