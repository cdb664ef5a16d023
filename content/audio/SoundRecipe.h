#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Game::Content {

// The recipes a sound designer edits (content/data/audio/src/*.json), as the synthesizer reads them. Times
// are seconds, frequencies hertz, pitches semitones, gains linear. See content/audio/README.md.

enum class Waveform { Sine, Triangle, Saw, Square, Pulse, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };
enum class LfoShape { Sine, Square, Random };

struct Envelope {
    double attack = 0.002;
    double hold = 0;
    double decay = 0;
    double sustain = 1;
    double release = 0.01;
};

struct Filter {
    FilterType type = FilterType::None;
    double from = 1000;  // cutoff (or centre) at the start
    double to = 1000;    // and after `glide` seconds
    double q = 0.707;
    std::optional<double> glide;  // default: the note's length
};

struct Lfo {
    double rate = 0;   // cycles a second; 0 is off
    double depth = 0;  // vibrato: semitones; tremolo: 0..1 of the level
    LfoShape shape = LfoShape::Sine;
};

struct Fm {
    double ratio = 1;  // modulator frequency / carrier frequency
    double index = 0;  // phase deviation in radians; 0 is off
    double decay = 0;  // seconds for the index to fall by e; 0 holds it
};

struct Repeat {
    int count = 1;
    double interval = 0;
    double transpose = 0;  // semitones added per repeat
    double gain = 1;       // factor per repeat
};

// A note of a layer's sequence: a pitch (or a rest) and a length in beats.
struct SequenceNote {
    std::optional<int> midi;  // nothing: a rest
    double beats = 1;
};

struct Sequence {
    double tempo = 120;
    double gate = 0.9;  // the part of each note's length that sounds before its release
    std::vector<SequenceNote> notes;
};

// One sound-making voice: an oscillator (or noise) through drive, envelope, tremolo and filter.
struct SynthLayer {
    Waveform wave = Waveform::Sine;
    // Effects: a fixed pitch or a sweep. Instruments: absent means the played note's pitch.
    std::optional<double> freqFrom;
    std::optional<double> freqTo;
    double transpose = 0;
    std::optional<double> glide;  // seconds of the sweep; default: the note's length
    double glideDelay = 0;
    double pulseWidth = 0.5;
    int unison = 1;
    double detune = 0;  // cents spread across the unison voices
    Lfo vibrato;
    Lfo tremolo;
    Fm fm;
    Envelope envelope;
    Filter filter;
    double drive = 0;
    double gain = 1;
    double pan = 0;
    double start = 0;
    std::optional<double> duration;  // the note's length before its release; default: to the clip's end
    Repeat repeat;
    std::optional<Sequence> sequence;
    std::uint32_t seed = 1;
    // A loop layer without a start, duration, repeat or sequence holds steady for the whole loop.
    bool steady = false;
};

struct Echo {
    double time = 0;  // seconds (music tracks: set from beats)
    double feedback = 0.3;
    double mix = 0.3;
};

struct Instrument {
    std::vector<SynthLayer> layers;
};

enum class TrackKind { Hits, ChordTones, Melody };

struct Track {
    std::string instrument;
    TrackKind kind = TrackKind::Hits;
    std::string pattern;  // hits and chord tones: one character a step, cycling
    std::vector<SequenceNote> melody;
    int octave = 3;              // chord tones: the octave of the chord's root
    std::optional<int> note;     // hits: the pitch played (default C4)
    int firstBar = 1;            // 1-based, inclusive
    std::optional<int> lastBar;  // default: the last bar
    double gain = 1;
    double pan = 0;
    double gate = 1;
    std::optional<Echo> echo;  // time in beats here
};

struct Chord {
    int root = 0;  // pitch class, C = 0
    std::vector<int> intervals;
};

struct Music {
    double tempo = 120;
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    std::vector<std::string> chordNames;
    std::vector<Chord> chords;  // one a bar
    std::map<std::string, Instrument> instruments;
    std::vector<Track> tracks;
};

// One clip: an effect made of layers, or a music loop.
struct SoundRecipe {
    std::string path;  // the clip's resource path
    double length = 1;
    int channels = 1;
    bool loop = false;
    double peakDb = -1;  // the clip is scaled so that its loudest sample sits here
    std::vector<SynthLayer> layers;
    std::optional<Echo> echo;
    std::optional<Music> music;  // music: always a stereo loop, its length set by the bars
};

struct SoundRecipeFile {
    int sampleRate = 44100;
    std::vector<SoundRecipe> clips;
};

}  // namespace Game::Content
