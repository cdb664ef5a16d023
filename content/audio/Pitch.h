#pragma once

#include <optional>
#include <string_view>

#include "content/audio/SoundRecipe.h"

namespace Game::Content {

// Note and chord names as recipes write them.
class Pitch {
  public:
    // "A4" (MIDI 69), "C#5", "Bb3": a letter A-G, an optional '#' or 'b', an octave -1..9 (C4 is middle C).
    static std::optional<int> ParseNote(std::string_view text);
    // A root (letter and optional '#' or 'b') and a quality: "" major, "m", "7", "m7", "maj7", "sus2",
    // "sus4", "dim", "add9".
    static std::optional<Chord> ParseChord(std::string_view text);
    // Equal temperament, A4 = 440 Hz.
    static double Hertz(double midi);
};

}  // namespace Game::Content
