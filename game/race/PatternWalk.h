#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/race/DriftLaneInfo.h"

namespace Game::Race {

// The walk of a pattern text: where a pattern lane's sections, nitro tokens and lane locks go along the
// circuit, without building anything. A plain function of the text and the tuning values, so the lane
// builder and the fuzz tests drive the same code.
//
// The language, read left to right:
// - "o": a nitro token in the middle of a block; a run of k gives k tokens in k consecutive blocks;
// - "-": a block of drift lane; a run of k is one lane of k blocks;
// - " ": an empty block, which also ends the current strip of the mesh;
// - a group beginning with a digit (any script's decimal digit or number sign) and running to the next
//   "o", "-", space or the end: a gap of that many metres, always read with "." as the decimal point
//   whatever the device's language; a group that does not read as a number adds nothing;
// - any other character is skipped.

// The circuit and tuning values a walk needs.
struct PatternWalkSettings {
    float trackLength = 0.0f;    // the circuit's length, m
    float trackStartPos = 0.0f;  // where the first element begins, m
    bool isLoop = false;         // a loop has no finish guard
    float splineFinishPercentage = 100.0f;
    float vertexSpacing = 0.0f;   // distance between sections, m; above 0
    float blockSize = 0.0f;       // length of a block, m; above 0
    float nitroTokenSize = 0.0f;  // a lane gets locks once its sections reach past this length
    bool withLaneLocks = false;
};

// What a walk lays, in laying order.
struct PatternLayout {
    // A pair of lane locks (the left one, then the right one) made once the lane's sections from
    // `firstSection` reached past the token size: they cover sections firstSection .. sectionCount - 1.
    struct LaneLock {
        std::size_t firstSection = 0;
        std::size_t sectionCount = 0;  // the sections laid when the pair was made
        float trackPos = 0.0f;         // the first section's position plus one vertex spacing
    };

    std::vector<DriftLaneInfo> sections;
    // Per section: whether the strip was open, so that it closes a quad with the section before it.
    std::vector<std::uint8_t> joinsPrevious;
    std::vector<float> tokenTrackPositions;  // the middles of the tokens' blocks
    std::vector<LaneLock> laneLocks;
    float totalDriftLaneLength = 0.0f;  // metres covered by quads
    int totalDriftZones = 0;            // lanes laid after the first
    // The walk stopped at the section or token cap with text left: the rest of the pattern is not laid.
    bool capped = false;
};

// The most sections and tokens a lane on a road of this length may hold: one lap of road holds at most
// length / spacing sections spaced apart, plus one per lane (whose last section may sit closer than a
// spacing to the next lane's first), and lanes and tokens are at least a block long. Bounded by
// kMaxPatternSections and kMaxPatternTokens whatever the values, so no sheet can exhaust memory.
inline constexpr std::size_t kMaxPatternSections = 65536;
inline constexpr std::size_t kMaxPatternTokens = 4096;
std::size_t MaxPatternSections(const PatternWalkSettings& settings);
std::size_t MaxPatternTokens(const PatternWalkSettings& settings);

// The layout of `text`, or nothing (with the reason in `error`) for settings that cannot lay a lane: a
// vertex spacing or block length that is not a number above 0, or a road without length. Every text
// gives a layout: its walk ends after at most one step per character and per section.
std::optional<PatternLayout> WalkPatternText(std::string_view text, const PatternWalkSettings& settings,
                                             std::string* error = nullptr);

}  // namespace Game::Race
