/*
 * Reads the designer's pattern look from JSON text and checks it before it is used. The JsonFields
 * specialisations map the keys onto the nested records, and Read fills a PatternLook through them.
 * CheckColors and then CheckSizes go over the result, each returning an empty string when content
 * or a message that names the offending key. The limits matter to the mesh building, which takes
 * its sizes from the look without testing them again.
 */
#include "content/pattern/PatternLook.h"

#include <array>
#include <tuple>
#include <utility>

#include "content/circuits/CircuitData.h"
#include "engine/core/Json.h"

// The colours stay as text in the record. CheckColors lists the same nine members again, so a
// colour added here must be added there to be checked.
template <>
struct Engine::JsonFields<Game::Content::PatternColors> {
    using T = Game::Content::PatternColors;
    static constexpr auto fields = std::make_tuple(
        JsonField("Lane", &T::Lane), JsonField("LaneUber", &T::LaneUber), JsonField("Token", &T::Token),
        JsonField("TokenUber", &T::TokenUber), JsonField("TokenSkipped", &T::TokenSkipped),
        JsonField("TokenGuide", &T::TokenGuide), JsonField("TokenGuideUber", &T::TokenGuideUber),
        JsonField("LaneLock", &T::LaneLock), JsonField("LaneLockUber", &T::LaneLockUber));
};

// These sizes shape the chip and arrow meshes. Segments is the one whole number among them and has
// its own limits in CheckSizes.
template <>
struct Engine::JsonFields<Game::Content::PatternTokenLook> {
    using T = Game::Content::PatternTokenLook;
    static constexpr auto fields = std::make_tuple(
        JsonField("Radius", &T::Radius), JsonField("Height", &T::Height), JsonField("Segments", &T::Segments),
        JsonField("ArrowGap", &T::ArrowGap), JsonField("ArrowLength", &T::ArrowLength),
        JsonField("ArrowWidth", &T::ArrowWidth), JsonField("ArrowThickness", &T::ArrowThickness),
        JsonField("ArrowOffsetFar", &T::ArrowOffsetFar));
};

template <>
struct Engine::JsonFields<Game::Content::PatternLaneLockLook> {
    using T = Game::Content::PatternLaneLockLook;
    static constexpr auto fields = std::make_tuple(JsonField("Thickness", &T::Thickness),
                                                   JsonField("ArrowOffsetFar", &T::ArrowOffsetFar));
};

// GradeColors is a list rather than a set of named keys, so a grade's colour is known only by its
// position; CheckColors fixes the length at five.
template <>
struct Engine::JsonFields<Game::Content::PatternCursorLook> {
    using T = Game::Content::PatternCursorLook;
    static constexpr auto fields = std::make_tuple(
        JsonField("BarWidth", &T::BarWidth), JsonField("BarThickness", &T::BarThickness),
        JsonField("BarHeight", &T::BarHeight), JsonField("BarColor", &T::BarColor),
        JsonField("BarOpacity", &T::BarOpacity), JsonField("TextHeight", &T::TextHeight),
        JsonField("TextSide", &T::TextSide), JsonField("ResultRise", &T::ResultRise),
        JsonField("FontSize", &T::FontSize), JsonField("TextMetresPerUnit", &T::TextMetresPerUnit),
        JsonField("GradeColors", &T::GradeColors), JsonField("DriftParticles", &T::DriftParticles),
        JsonField("DriftParticlesUber", &T::DriftParticlesUber));
};

template <>
struct Engine::JsonFields<Game::Content::PatternLook> {
    using T = Game::Content::PatternLook;
    static constexpr auto fields =
        std::make_tuple(JsonField("Colors", &T::Colors), JsonField("Token", &T::Token),
                        JsonField("LaneLock", &T::LaneLock), JsonField("Cursor", &T::Cursor));
};

namespace Game::Content {

namespace {

// Tests that each colour parses and throws the parsed value away, as the users of the look parse
// the text again.
std::string CheckColors(const PatternLook& look) {
    const PatternColors& c = look.Colors;
    // Pairs the path of a key within the file with a pointer to its text, so that a message can
    // say where the bad value stands. The pointers refer into `look` and copy nothing.
    const std::array<std::pair<const char*, const std::string*>, 12> colours{
        {{"Colors.Lane", &c.Lane},
         {"Colors.LaneUber", &c.LaneUber},
         {"Colors.Token", &c.Token},
         {"Colors.TokenUber", &c.TokenUber},
         {"Colors.TokenSkipped", &c.TokenSkipped},
         {"Colors.TokenGuide", &c.TokenGuide},
         {"Colors.TokenGuideUber", &c.TokenGuideUber},
         {"Colors.LaneLock", &c.LaneLock},
         {"Colors.LaneLockUber", &c.LaneLockUber},
         {"Cursor.BarColor", &look.Cursor.BarColor},
         {"Cursor.DriftParticles", &look.Cursor.DriftParticles},
         {"Cursor.DriftParticlesUber", &look.Cursor.DriftParticlesUber}}};
    for (const auto& [key, text] : colours) {
        if (!ParseHexColor(*text))
            return std::string(key) + " is not a colour \"#RRGGBB\": \"" + *text + "\"";
    }
    // Checked before the loop, because an empty list would otherwise pass through it without
    // complaint.
    if (look.Cursor.GradeColors.size() != 5) return "Cursor.GradeColors needs the five grades' colours";
    for (const std::string& text : look.Cursor.GradeColors) {
        if (!ParseHexColor(text))
            return "Cursor.GradeColors holds \"" + text + "\", not a colour \"#RRGGBB\"";
    }
    return {};
}

// Goes through the plain sizes with one shared rule, then the values that need limits of their
// own.
std::string CheckSizes(const PatternLook& look) {
    const PatternTokenLook& t = look.Token;
    const PatternCursorLook& c = look.Cursor;
    // Holds copies of the values, as they are small. Segments, FontSize and BarHeight are left out
    // because their limits differ.
    const std::array<std::pair<const char*, float>, 16> sizes{
        {{"Token.Radius", t.Radius},
         {"Token.Height", t.Height},
         {"Token.ArrowGap", t.ArrowGap},
         {"Token.ArrowLength", t.ArrowLength},
         {"Token.ArrowWidth", t.ArrowWidth},
         {"Token.ArrowThickness", t.ArrowThickness},
         {"Token.ArrowOffsetFar", t.ArrowOffsetFar},
         {"LaneLock.Thickness", look.LaneLock.Thickness},
         {"LaneLock.ArrowOffsetFar", look.LaneLock.ArrowOffsetFar},
         {"Cursor.BarWidth", c.BarWidth},
         {"Cursor.BarThickness", c.BarThickness},
         {"Cursor.BarOpacity", c.BarOpacity},
         {"Cursor.TextHeight", c.TextHeight},
         {"Cursor.TextSide", c.TextSide},
         {"Cursor.ResultRise", c.ResultRise},
         {"Cursor.TextMetresPerUnit", c.TextMetresPerUnit}}};
    for (const auto& [key, value] : sizes) {
        // Both ends are excluded, so 0 and 1000 fail. The negated form refuses NaN as well, and
        // the upper bound refuses infinity.
        if (!(value > 0.0f && value < 1000.0f)) return std::string(key) + " must be a number above 0";
    }
    // TokenChip makes one centre vertex and three per segment: the default of 24 gives 73
    // vertices, and the limit of 96 gives 289.
    if (t.Segments < 6 || t.Segments > 96) return "Token.Segments must be 6 to 96";
    // GuideArrow puts the inner tip at half the length minus the thickness, and the inner tails at
    // minus half the length. With the defaults that is 0.05 against -0.15. A thickness equal to
    // the length would put them level, and the arrow would lose its notch.
    if (!(t.ArrowThickness < t.ArrowLength))
        return "Token.ArrowThickness must be less than Token.ArrowLength";
    if (c.FontSize < 1 || c.FontSize > 512) return "Cursor.FontSize must be 1 to 512";
    // The bar may hang below the cursor, as the default of -0.38 does, so negative heights and 0
    // pass. NaN and infinity do not.
    if (!(c.BarHeight > -1000.0f && c.BarHeight < 1000.0f)) return "Cursor.BarHeight is not a number";
    return {};
}

}  // namespace

// Gives back a look only when both checks pass. A JSON error leaves through the catch, before any
// check has seen the record.
std::optional<PatternLook> PatternLook::Read(std::string_view json, std::string& error) {
    PatternLook look;
    try {
        look = Engine::Json::Deserialize<PatternLook>(json);
    } catch (const Engine::JsonError& e) {
        error = e.what();
        return std::nullopt;
    }
    // Overwrites any earlier text in `error`; the sizes are then checked only if the colours
    // passed, so the first problem is the one reported.
    error = CheckColors(look);
    if (error.empty()) error = CheckSizes(look);
    if (!error.empty()) return std::nullopt;
    return look;
}

}  // namespace Game::Content
