/*
 * Finds the DejaVu font files on the system and picks one for a requested family and style. Locate
 * fills the files_ table once per family and style, asking fontconfig first through Match and then
 * trying a fixed directory. Resolve only reads that table, so it depends on an earlier successful
 * Locate. FamilyOf reduces a free-form font name to one of the three families.
 */
#include "engine/backends/FontFiles.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Engine {

namespace {

constexpr std::string_view kFixedDirectory = "/usr/share/fonts/truetype/dejavu/";

struct FamilyNames {
    const char* fontconfig;
    std::array<const char*, 4> files;  // Normal, Bold, Italic, BoldAndItalic
};
// The row order must follow the FontFamily values and the file order the Text::FontStyle values,
// because Locate and Resolve turn both into plain indexes. Row 0 also has to stay Sans, the family
// used as the fallback.
constexpr std::array<FamilyNames, 3> kFamilyNames{{
    {"DejaVu Sans",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
    {"DejaVu Sans Mono",
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
    {"DejaVu Serif",
     {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}},
}};

bool IsBold(Text::FontStyle s) {
    return s == Text::FontStyle::Bold || s == Text::FontStyle::BoldAndItalic;
}
bool IsItalic(Text::FontStyle s) {
    return s == Text::FontStyle::Italic || s == Text::FontStyle::BoldAndItalic;
}

// The file fontconfig matches for the family and style, when it is that family's own TrueType file.
std::string Match(FcConfig* config, const char* family, Text::FontStyle style) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, IsBold(style) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, IsItalic(style) ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
    // Fontconfig expects both substitution steps before a match: the first applies the configured
    // rules, the second fills in properties still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    if (found != nullptr) {
        // These strings belong to the found pattern, so the path is copied before that pattern is
        // destroyed. Any slant other than roman counts as italic, which admits both the oblique
        // Sans files and the italic Serif ones.
        FcChar8* file = nullptr;
        FcChar8* foundFamily = nullptr;
        int weight = 0;
        int slant = 0;
        // Fontconfig answers its best guess for anything; only the family asked for, in the style asked for,
        // counts.
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(found, FC_FAMILY, 0, &foundFamily) == FcResultMatch &&
            FcPatternGetInteger(found, FC_WEIGHT, 0, &weight) == FcResultMatch &&
            FcPatternGetInteger(found, FC_SLANT, 0, &slant) == FcResultMatch &&
            std::string_view(reinterpret_cast<const char*>(foundFamily)) == family &&
            (weight >= FC_WEIGHT_BOLD) == IsBold(style) && (slant != FC_SLANT_ROMAN) == IsItalic(style)) {
            path = reinterpret_cast<const char*>(file);
            // Other font formats count as not found, which lets Locate try the fixed directory.
            if (!path.ends_with(".ttf")) path.clear();
        }
        FcPatternDestroy(found);
    }
    return path;
}

}  // namespace

// The order of the tests matters: "DejaVu Sans Mono" is Mono although it contains "sans", and
// "sans-serif" is Sans although it contains "serif". Unknown and empty names also give Sans.
FontFamily FontFiles::FamilyOf(std::string_view fontName) {
    std::string lower(fontName);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("mono") != std::string::npos) return FontFamily::Mono;
    if (lower.find("serif") != std::string::npos && lower.find("sans") == std::string::npos)
        return FontFamily::Serif;
    return FontFamily::Sans;
}

bool FontFiles::Locate(std::string& error) {
    // Loads a private configuration, destroyed below. If it cannot be loaded, every lookup goes
    // straight to the fixed directory.
    FcConfig* config = FcInitLoadConfigAndFonts();
    for (std::size_t f = 0; f < kFamilies; ++f) {
        for (std::size_t s = 0; s < kStyles; ++s) {
            const auto style = static_cast<Text::FontStyle>(s);
            std::string path =
                config != nullptr ? Match(config, kFamilyNames[f].fontconfig, style) : std::string();
            if (path.empty()) {
                const std::string fixed = std::string(kFixedDirectory) + kFamilyNames[f].files[s];
                // With an error code the file test returns false for a missing or unreadable path
                // instead of throwing.
                std::error_code ec;
                if (std::filesystem::is_regular_file(fixed, ec)) path = fixed;
            }
            // Stored even when empty: an empty entry marks a missing file for Resolve, and a
            // repeated Locate replaces old results.
            files_[f][s] = std::move(path);
        }
    }
    if (config != nullptr) FcConfigDestroy(config);
    // Only the normal Sans file is required, since Resolve can fall back to it from any other gap.
    if (files_[0][0].empty()) {
        error = "the DejaVu Sans font was not found (neither through fontconfig nor in " +
                std::string(kFixedDirectory) +
                "): install Debian's fonts-dejavu-core (scripts/install-deps does)";
        return false;
    }
    return true;
}

// The flag tells whether the chosen file itself has the requested style. If Serif Bold is missing
// but Serif Normal exists, the result is Serif Normal with false; with neither, it is Sans Bold
// with true. The family is thus kept before the style. The result holds the address of an entry in
// files_, so it must not outlive this object.
FontFiles::Resolved FontFiles::Resolve(FontFamily family, Text::FontStyle style) const {
    const auto s = static_cast<std::size_t>(style);
    const auto& own = files_[static_cast<std::size_t>(family)];
    const auto& sans = files_[0];
    if (!own[s].empty()) return {&own[s], true};
    if (!own[0].empty()) return {&own[0], style == Text::FontStyle::Normal};
    if (!sans[s].empty()) return {&sans[s], true};
    return {&sans[0], style == Text::FontStyle::Normal};
}

}  // namespace Engine
