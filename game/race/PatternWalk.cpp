/*
 * Lays out a pattern text along the road in a single left-to-right walk. Each pass of the main
 * loop lays either a whole run of tokens or one section of the current lane; once that element is
 * used up, the same pass reads the gaps and the next element. Position, lane progress and the open
 * strip carry over from pass to pass, so the order of the steps matters. The helpers above the
 * walk recognise number groups in any script and bound the counts, which keeps the output finite
 * for any text.
 */
#include "game/race/PatternWalk.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/NumberParsing.h"
#include "engine/core/Utf8.h"
#include "engine/math/Mathf.h"

namespace Game::Race {

namespace {

using Engine::Mathf;

// The first code points of the runs of ten decimal digits of the Basic Multilingual Plane's scripts
// (ASCII's are tested apart).
constexpr std::array<std::uint32_t, 36> kDigitZeros{
    0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66,
    0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90,
    0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10};

// Both ends belong to the range.
struct CodeRange {
    std::uint32_t first;
    std::uint32_t last;
};
// Number signs that are not decimal digits: superscripts and subscripts, fractions, Roman numerals, circled
// and parenthesised numbers, the ideographic zero and the Hangzhou numerals.
constexpr std::array<CodeRange, 12> kNumberSigns{{{0x00B2, 0x00B3},
                                                  {0x00B9, 0x00B9},
                                                  {0x00BC, 0x00BE},
                                                  {0x2070, 0x2070},
                                                  {0x2074, 0x2079},
                                                  {0x2080, 0x2089},
                                                  {0x2150, 0x2189},
                                                  {0x2460, 0x249B},
                                                  {0x24EA, 0x24FF},
                                                  {0x2776, 0x2793},
                                                  {0x3007, 0x3007},
                                                  {0x3021, 0x3029}}};

bool IsNumberCodePoint(std::uint32_t cp) {
    for (std::uint32_t zero : kDigitZeros) {
        // Each entry stands for ten code points in a row: 0x0665 matches because it lies 5 above
        // 0x0660.
        if (cp >= zero && cp <= zero + 9) return true;
    }
    for (const CodeRange& range : kNumberSigns) {
        if (cp >= range.first && cp <= range.last) return true;
    }
    return false;
}

// The code point of the valid UTF-8 sequence of `length` bytes at p.
std::uint32_t DecodeUtf8(const unsigned char* p, std::size_t length) {
    // Keeps the payload bits of each byte: D9 A5 gives 0x19 shifted left by 6, or 0x640, plus
    // 0x25, which is 0x665. A length other than 2 or 3 is taken as 4.
    if (length == 2) return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    if (length == 3) return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    return ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
}

// How many bytes the character at i takes, and whether it begins a number group.
std::size_t CharacterAt(std::string_view text, std::size_t i, bool& isNumber) {
    // Needs i below the text's size, as the byte is read at once. The width returned is at least
    // 1, so a caller stepping by it always moves on.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
    const auto* end = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
    if (*p < 0x80) {
        isNumber = *p >= '0' && *p <= '9';
        return 1;
    }
    const std::size_t length = Engine::Utf8::SequenceLength(p, end);
    if (length == 0) {  // not UTF-8: one stray byte
        isNumber = false;
        return 1;
    }
    isNumber = IsNumberCodePoint(DecodeUtf8(p, length));
    return length;
}

// Testing single bytes is enough even inside other scripts, because the bytes of a multi-byte
// UTF-8 character are all 0x80 or above.
bool EndsGroup(char c) {
    return c == 'o' || c == '-' || c == ' ';
}

std::size_t RunOf(std::string_view text, std::size_t from, char c) {
    std::size_t k = 0;
    while (from + k < text.size() && text[from + k] == c)
        ++k;
    return k;
}

std::size_t Bounded(double count, std::size_t cap) {
    // Infinity and NaN fail the comparison and give the cap, so the cast never sees a count too
    // large for it.
    return count < static_cast<double>(cap) ? static_cast<std::size_t>(count) : cap;
}

}  // namespace

std::size_t MaxPatternSections(const PatternWalkSettings& s) {
    const double length = s.trackLength;
    // With 100 m of road, a spacing of 2 and blocks of 10 this is 50 + 10 + 2 = 62. The sum is
    // made in double, so a tiny spacing gives a large number for Bounded to cut, not an integer
    // overflow.
    return Bounded(std::floor(length / s.vertexSpacing) + std::floor(length / s.blockSize) + 2.0,
                   kMaxPatternSections);
}

std::size_t MaxPatternTokens(const PatternWalkSettings& s) {
    return Bounded(std::floor(static_cast<double>(s.trackLength) / s.blockSize) + 1.0, kMaxPatternTokens);
}

std::optional<PatternLayout> WalkPatternText(std::string_view text, const PatternWalkSettings& s,
                                             std::string* error) {
    auto refuse = [error](const char* why) -> std::optional<PatternLayout> {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };
    // A spacing or block of 0 would lay sections (or blocks) at one place for ever.
    if (!(std::isfinite(s.vertexSpacing) && s.vertexSpacing > 0.0f))
        return refuse("the vertex spacing is not a number above 0");
    if (!(std::isfinite(s.blockSize) && s.blockSize > 0.0f))
        return refuse("the block length is not a number above 0");
    if (!(std::isfinite(s.trackLength) && s.trackLength > 0.0f)) return refuse("the road has no length");

    PatternLayout out;
    const std::size_t maxSections = MaxPatternSections(s);
    const std::size_t maxTokens = MaxPatternTokens(s);
    const float length = s.trackLength;
    const float spacing = s.vertexSpacing;
    const float block = s.blockSize;
    const float finish = s.splineFinishPercentage / 100.0f;
    const std::size_t n = text.size();

    struct Anchor {
        std::size_t section;
        float trackPos;
        float progress;
    };
    std::optional<Anchor> anchor;
    float pos = s.trackStartPos;
    std::size_t i = 0;
    float laneLen = 0.0f;
    float laneStart = pos;
    float progress = 0.0f;
    bool stripOpen = false;
    int laneIndex = 0;
    bool zonePending = false;
    // A leading "o" is left unread for the loop to count. A leading run of "-" is read here
    // because its length is needed first; any other start, or an empty text, gives a lane of
    // length 0 that goes straight to the separators.
    bool tokens = n > 0 && text[0] == 'o';
    if (!tokens) {
        const std::size_t k = RunOf(text, 0, '-');
        laneLen = static_cast<float>(k) * block;
        i = k;
    }

    auto layToken = [&]() {
        // With blocks of 10 m, a token begun at 20 sits at 25 and the next block starts at 30.
        out.tokenTrackPositions.push_back(pos + block / 2.0f);
        pos += block;
    };
    auto laySection = [&]() {
        // Called only while progress is below laneLen, so the division is never by 0 and the
        // fraction stays below 1.
        out.sections.push_back({pos, laneIndex, progress / laneLen, laneStart, laneStart + laneLen});
        out.joinsPrevious.push_back(stripOpen ? 1 : 0);
        // The first section of a strip has nothing to join, so it adds no length and becomes the
        // anchor for the lane locks instead.
        if (stripOpen) {
            out.totalDriftLaneLength += spacing;
        } else {
            stripOpen = true;
            anchor = Anchor{out.sections.size() - 1, pos + spacing, progress};
        }
        pos += spacing;
    };

    for (;;) {
        // Tested once per pass, so a run of tokens begun before the finish is laid to its end,
        // while a lane can stop between two sections.
        if (!s.isLoop && pos / length >= finish) break;
        if (tokens) {
            const std::size_t k = RunOf(text, i, 'o');
            for (std::size_t j = 0; j < k; ++j) {
                if (out.tokenTrackPositions.size() >= maxTokens) {
                    out.capped = true;
                    return out;
                }
                layToken();
            }
            i += k;
            stripOpen = false;
        } else if (progress < laneLen) {
            // Tested before laying, so capped is set only when there was one more section to lay.
            if (out.sections.size() >= maxSections) {
                out.capped = true;
                return out;
            }
            laySection();
        } else {
            stripOpen = false;
        }

        progress += spacing;
        // Must come before progress is set back to 0 below, or the lane's last section would not
        // count. With a token size of 5 and a spacing of 3, the pair is made after the second
        // section, at 6. Clearing the anchor limits it to one pair per strip.
        if (s.withLaneLocks && anchor && progress - anchor->progress > s.nitroTokenSize) {
            out.laneLocks.push_back({anchor->section, out.sections.size(), anchor->trackPos});
            anchor.reset();
        }

        // Repeated adding of the spacing can leave progress a hair short of laneLen; the
        // approximate test stops that from laying an extra section at the lane's end. A token run
        // has length 0, so it is finished after one pass.
        if (progress > laneLen || Mathf::Approximately(progress, laneLen)) {
            // Only noted here and counted when another lane follows, so "-o-" gives lane indices 0
            // and 1 and a zone total of 1.
            if (laneLen > block / 2.0f) zonePending = true;
            // Sections overshoot the lane: 10 m with a spacing of 3 has sections at 0, 3, 6 and 9
            // and leaves pos at 12. Going back to the exact end keeps such errors from adding up
            // along the road.
            if (!Mathf::Approximately(laneLen, 0.0f)) pos = laneStart + laneLen;
            progress = 0.0f;
            laneLen = 0.0f;
            if (i >= n) break;
            // Separators up to the next element.
            while (i < n && text[i] != 'o' && text[i] != '-') {
                if (text[i] == ' ') {
                    pos += block;
                    // Only a space closes the strip here; a gap in metres leaves it as it is.
                    stripOpen = false;
                    ++i;
                    continue;
                }
                bool isNumber = false;
                const std::size_t width = CharacterAt(text, i, isNumber);
                if (!isNumber) {  // not part of the language
                    i += width;
                    continue;
                }
                std::size_t j = i + width;
                // Since "-" ends a group, a gap cannot be negative: "-5" is one block of lane and
                // then a gap of 5 m.
                while (j < n && !EndsGroup(text[j]))
                    ++j;
                float gap = 0.0f;
                if (Engine::TryParseFloat(text.substr(i, j - i), gap)) pos += gap;
                i = j;
            }
            if (i >= n) break;
            tokens = text[i] == 'o';
            if (!tokens) {
                const std::size_t k = RunOf(text, i, '-');
                laneLen = static_cast<float>(k) * block;
                laneStart = pos;
                if (zonePending) {
                    ++laneIndex;
                    ++out.totalDriftZones;
                    zonePending = false;
                }
                i += k;
            }
        }
        // A lane that ends the text has already moved i to the end, yet its sections are still to
        // be laid, so the walk goes on until they are.
        if (!tokens && i >= n && !(progress <= laneLen && !Mathf::Approximately(laneLen, 0.0f))) break;
    }
    return out;
}

}  // namespace Game::Race
