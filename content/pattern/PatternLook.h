#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Content {

// How the pattern lane, its tokens and lane locks, and the pattern cursor look, as the designer's file
// data/pattern/PatternLook.json gives it. The field names are the file's keys; colours are "#RRGGBB" texts
// and sizes metres unless said otherwise.

// The materials' tints: each shader multiplies the meshes' vertex colours (which carry the sections' and
// guides' states) by these.
struct PatternColors {
    std::string Lane;
    std::string LaneUber;
    std::string Token;
    std::string TokenUber;
    std::string TokenSkipped;
    std::string TokenGuide;
    std::string TokenGuideUber;
    std::string LaneLock;
    std::string LaneLockUber;
};

// A nitro token, in the token's own units (the lane scales it by the lane width): a round chip with a guide
// arrow on either side pointing at it.
struct PatternTokenLook {
    float Radius = 0.55f;
    float Height = 0.05f;
    int Segments = 24;
    float ArrowGap = 0.12f;       // between the chip's edge and an arrow's tip
    float ArrowLength = 0.3f;     // from tip to tail
    float ArrowWidth = 0.56f;     // across, tail to tail
    float ArrowThickness = 0.1f;  // of each arm
    float ArrowOffsetFar = 1.2f;  // how far the arrows stand out when the guide locks on
};

struct PatternLaneLockLook {
    float Thickness = 0.25f;  // beyond the lane's outer edge and in front of its first section
    float ArrowOffsetFar = 1.5f;
};

// The cursor a car carries: its bar across the lane under the car, and the drift texts above the car on a
// world-space canvas.
struct PatternCursorLook {
    float BarWidth = 2.2f;
    float BarThickness = 1.0f;  // along the road; the race sets each car's own
    float BarHeight = -0.38f;   // below the cursor, which the race carries 0.168 m above the car's root
    std::string BarColor;
    float BarOpacity = 0.6f;
    float TextHeight = 1.4f;  // above the cursor
    float TextSide = 2.4f;    // to either side of the car
    float ResultRise = 0.6f;  // the floating words above the texts
    int FontSize = 64;        // canvas units; a canvas unit is TextMetresPerUnit metres
    float TextMetresPerUnit = 0.01f;
    std::vector<std::string> GradeColors;  // the five grades, from none to the best
    std::string DriftParticles;
    std::string DriftParticlesUber;
};

struct PatternLook {
    PatternColors Colors;
    PatternTokenLook Token;
    PatternLaneLockLook LaneLock;
    PatternCursorLook Cursor;

    // The look in a data file's text, or nothing with the reason in `error`: the text must map onto the
    // record, every colour must read, every size be above 0 (the bar's height may be any number), and there
    // must be five grade colours.
    static std::optional<PatternLook> Read(std::string_view json, std::string& error);
};

}  // namespace Game::Content
