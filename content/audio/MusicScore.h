#pragma once

#include <vector>

#include "content/audio/SoundRecipe.h"
#include "content/audio/VoiceRenderer.h"

namespace Game::Content {

// Turns a music track into the notes it plays, bar by bar over the piece's chords.
//
// Hits and chord tones are step patterns, one character a step (`stepsPerBeat` steps a beat), repeated from
// the first bar: '.' is a rest, '-' holds the note before it one more step. Hits: 'x' plays the track's note,
// 'X' the same accented. Chord tones play tones of the bar's chord from the track's octave: '1' its root, '3'
// and '5' its second and third tones, '7' its fourth (the octave for a triad), '8' the root an octave up, 'c'
// every tone at once. A melody plays its notes one after another from the first bar, starting over until the
// last. Notes only start in the track's bars; each sounds for its steps (or beats) times the track's gate.
class MusicScore {
  public:
    static std::vector<VoiceNote> Notes(const Music& music, const Track& track);
};

}  // namespace Game::Content
