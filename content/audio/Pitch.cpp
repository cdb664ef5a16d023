/*
 * Translates written note and chord names into numbers, and MIDI numbers into frequencies. Both
 * parsers take the root with ParseRoot, then interpret the remaining text themselves. Text that
 * does not match completely gives nothing, so a caller can tell a bad name from a valid zero.
 */
#include "content/audio/Pitch.h"

#include <array>
#include <cmath>
#include <utility>

namespace Game::Content {
namespace {

// The pitch class of a root at the front of `text`, and how many characters it took.
std::optional<std::pair<int, std::size_t>> ParseRoot(std::string_view text) {
    static constexpr std::array<int, 7> kClasses = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.empty() || text[0] < 'A' || text[0] > 'G') return std::nullopt;
    int pitchClass = kClasses[static_cast<std::size_t>(text[0] - 'A')];
    std::size_t used = 1;
    if (text.size() > 1 && (text[1] == '#' || text[1] == 'b')) {
        pitchClass += text[1] == '#' ? 1 : -1;
        used = 2;
    }
    // Adding 12 first keeps the remainder positive: Cb is -1 and becomes 11, while B# is 12 and
    // becomes 0.
    return std::make_pair((pitchClass + 12) % 12, used);
}

}  // namespace

std::optional<int> Pitch::ParseNote(std::string_view text) {
    const auto root = ParseRoot(text);
    if (!root) return std::nullopt;
    std::string_view rest = text.substr(root->second);
    int sign = 1;
    if (!rest.empty() && rest[0] == '-') {
        sign = -1;
        rest.remove_prefix(1);
    }
    // Exactly one digit may remain, so "C10" and "C4x" are refused.
    if (rest.size() != 1 || rest[0] < '0' || rest[0] > '9') return std::nullopt;
    const int octave = sign * (rest[0] - '0');
    if (octave < -1) return std::nullopt;
    // The octave is the letter's: Cb4 is B3, B#4 is C5.
    int midi = 12 * (octave + 1) + root->first;
    // ParseRoot has wrapped these two across the octave line. Cb4 comes out as 60 + 11 = 71 and
    // needs 59; B#4 comes out as 60 and needs 72.
    if (text.substr(0, 2) == "Cb") midi -= 12;
    if (text.substr(0, 2) == "B#") midi += 12;
    // The range ends inside octave 9: G9 is 127, so A9 is refused.
    if (midi < 0 || midi > 127) return std::nullopt;
    return midi;
}

std::optional<Chord> Pitch::ParseChord(std::string_view text) {
    const auto root = ParseRoot(text);
    if (!root) return std::nullopt;
    const std::string_view quality = text.substr(root->second);
    static const std::array<std::pair<std::string_view, std::vector<int>>, 9> kQualities = {{
        {"", {0, 4, 7}},
        {"m", {0, 3, 7}},
        {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}},
        {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},
        {"dim", {0, 3, 6}},
        {"add9", {0, 4, 7, 14}},
    }};
    // The whole remainder is compared, so "m7" cannot stop at "m", and a bare root matches the
    // empty name.
    for (const auto& [name, intervals] : kQualities) {
        if (name == quality) return Chord{root->first, intervals};
    }
    return std::nullopt;
}

double Pitch::Hertz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

}  // namespace Game::Content
