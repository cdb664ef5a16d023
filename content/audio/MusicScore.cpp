/*
 * Turns one track of a piece into timed notes in seconds. A melody track walks its own note
 * sequence, and other tracks step through a pattern string on the bar grid, as hits at a fixed
 * pitch or as tones of the bar's chord. Melody and pattern repeat to fill the track's bars, so the
 * one in use must not be empty.
 */
#include "content/audio/MusicScore.h"

#include <cstddef>

#include "content/audio/Pitch.h"

namespace Game::Content {
namespace {

constexpr int kMiddleC = 60;
constexpr double kAccent = 1.0;
constexpr double kNormal = 0.7;

// The semitones above the chord's root that a chord-tone step plays.
std::vector<int> TonesOf(char step, const Chord& chord) {
    // Steps '3' and '5' read the second and third intervals unchecked, so a chord needs at least
    // three.
    const std::vector<int>& iv = chord.intervals;
    switch (step) {
        case '1':
            return {iv[0]};
        case '3':
            return {iv[1]};
        case '5':
            return {iv[2]};
        case '7':
            // A chord without a fourth interval plays the octave instead.
            return {iv.size() > 3 ? iv[3] : 12};
        case '8':
            return {12};
        case 'c':
            return iv;
        default:
            return {};
    }
}

}  // namespace

std::vector<VoiceNote> MusicScore::Notes(const Music& music, const Track& track) {
    std::vector<VoiceNote> notes;
    const double beat = 60.0 / music.tempo;
    const int bars = static_cast<int>(music.chords.size());
    // Bars are counted from 1 in the track and from 0 here, and the last bar is included.
    const int firstBar = track.firstBar - 1;
    const int lastBar = track.lastBar.value_or(bars) - 1;
    const double barSeconds = beat * music.beatsPerBar;

    if (track.kind == TrackKind::Melody) {
        double t = firstBar * barSeconds;
        const double end = (lastBar + 1) * barSeconds;
        // The small margin stops rounding in the summed times from starting an extra note right at
        // the end.
        for (std::size_t i = 0; t < end - 1e-9; ++i) {
            const SequenceNote& n = track.melody[i % track.melody.size()];
            if (n.midi) {
                VoiceNote note;
                note.start = t;
                note.length = n.beats * beat * track.gate;
                note.pitch = Pitch::Hertz(*n.midi);
                note.gain = track.gain;
                note.pan = track.pan;
                notes.push_back(note);
            }
            // Rests move the time on too. The gate shortens only the sounding length, never the
            // step to the next note.
            t += n.beats * beat;
        }
        return notes;
    }

    const int stepsPerBar = music.beatsPerBar * music.stepsPerBeat;
    const double stepSeconds = beat / music.stepsPerBeat;
    const std::string& pattern = track.pattern;
    for (int bar = firstBar; bar <= lastBar; ++bar) {
        for (int s = 0; s < stepsPerBar; ++s) {
            const int stepIndex = bar * stepsPerBar + s;
            // The step index counts from the start of the piece, so a track entering later joins
            // the pattern in phase with the bars.
            const std::size_t at = static_cast<std::size_t>(stepIndex) % pattern.size();
            const char step = pattern[at];
            if (step == '.' || step == '-') continue;
            // Counts the '-' steps that prolong this one, wrapping round the pattern's end: in
            // "1--." the first step is held for 3. The limit stops the count after one full turn.
            int held = 1;
            while (held < static_cast<int>(pattern.size()) &&
                   pattern[(at + static_cast<std::size_t>(held)) % pattern.size()] == '-')
                ++held;
            VoiceNote note;
            note.start = stepIndex * stepSeconds;
            note.length = held * stepSeconds * track.gate;
            note.pan = track.pan;
            if (track.kind == TrackKind::Hits) {
                note.pitch = Pitch::Hertz(track.note.value_or(kMiddleC));
                note.gain = track.gain * (step == 'X' ? kAccent : kNormal);
                // The step index gives each hit of the track a different salt.
                note.salt = static_cast<std::uint32_t>(stepIndex);
                notes.push_back(note);
                continue;
            }
            const Chord& chord = music.chords[static_cast<std::size_t>(bar)];
            note.gain = track.gain;
            for (int tone : TonesOf(step, chord)) {
                // Octave 4 with root 0 and tone 0 gives 12 x 5 = 60, middle C. The same note is
                // reused for each tone, so a chord's notes differ only in pitch.
                note.pitch = Pitch::Hertz(12 * (track.octave + 1) + chord.root + tone);
                notes.push_back(note);
            }
        }
    }
    return notes;
}

}  // namespace Game::Content
