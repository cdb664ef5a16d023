/*
 * Turns the JSON text of a recipe file into typed recipes, checking ranges, names and combinations
 * and filling in defaults. Read parses the text and hands its clips to ReadClip, which reads
 * either music or layers; from there the work goes down to tracks, envelopes, filters and notes.
 * An object is wrapped in a Fields, read key by key, then closed with Done, which catches
 * misspelled keys. Problems travel as exceptions up to Read, which turns them into a message, so
 * the first problem ends the reading and no partial result comes out.
 */
#include "content/audio/SoundRecipeReader.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <utility>

#include "content/audio/ClipFiles.h"
#include "content/audio/Pitch.h"
#include "engine/core/Format.h"
#include "engine/core/Json.h"

namespace Game::Content {
namespace {

using Engine::JsonValue;

// Carries a finished message out of nested readers. Being a standard exception, it reaches the
// same handler in Read as the standard exceptions thrown while parsing.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Puts the place before the reason, as in "clips[0].length: is missing". The root object has an
// empty place, which is spelled out instead. Since this cannot return, callers use the checked
// value right after it without an else.
[[noreturn]] void Fail(const std::string& place, const std::string& why) {
    throw RecipeError((place.empty() ? std::string("the recipe file") : place) + ": " + why);
}

std::string Range(double min, double max) {
    return Engine::Format("must be a number within {0}..{1}", min, max);
}

// The keys of one JSON object, each read at most once; `Done` refuses every key left unread.
class Fields {
  public:
    // Keeps a reference to the value, not a copy, so the parsed document must outlive this object;
    // Read holds the root during the whole walk. Refusing non-objects here lets the methods below
    // look up keys without checking the kind again.
    Fields(const JsonValue& value, std::string place) : value_(value), place_(std::move(place)) {
        if (!value_.is_object()) Fail(place_, "must be an object");
    }

    // Nested places grow into a path: "filter" under "clips[0].layers[1]" gives
    // "clips[0].layers[1].filter". At the root the key stands alone.
    std::string Place(const std::string& key) const { return place_.empty() ? key : place_ + "." + key; }
    // Does not mark the key as used, so a presence test cannot hide a key from Done. Readers also
    // call it after a defaulted read to make a key mandatory.
    bool Has(const std::string& key) const { return value_.contains(key); }
    // Marks the key as used; the typed readers below all come through here. A key holding a JSON
    // null gives a pointer to that null, not nullptr, so it fails the type check instead of taking
    // the default.
    const JsonValue* Get(const std::string& key) {
        auto it = value_.find(key);
        if (it == value_.end()) return nullptr;
        used_.insert(key);
        return &*it;
    }
    const JsonValue& Require(const std::string& key) {
        const JsonValue* v = Get(key);
        if (v == nullptr) Fail(Place(key), "is missing");
        return *v;
    }

    std::optional<double> OptionalNumber(const std::string& key, double min, double max) {
        const JsonValue* v = Get(key);
        if (v == nullptr) return std::nullopt;
        return CheckNumber(*v, Place(key), min, max);
    }
    // The fallback is returned without the range check and may lie outside min..max. A repeat's
    // interval relies on this: its fallback of 0 is below the minimum, and a Has test then makes
    // the key mandatory.
    double Number(const std::string& key, double fallback, double min, double max) {
        return OptionalNumber(key, min, max).value_or(fallback);
    }
    int Integer(const std::string& key, int fallback, int min, int max) {
        const JsonValue* v = Get(key);
        if (v == nullptr) return fallback;
        // The range check comes before the cast below, so the value fits an int. 3.0 counts as
        // whole and gives 3; 2.5 is refused.
        const double d = CheckNumber(*v, Place(key), min, max);
        if (d != std::floor(d)) Fail(Place(key), "must be a whole number");
        return static_cast<int>(d);
    }
    bool Bool(const std::string& key, bool fallback) {
        const JsonValue* v = Get(key);
        if (v == nullptr) return fallback;
        if (!v->is_boolean()) Fail(Place(key), "must be true or false");
        return v->get<bool>();
    }
    std::optional<std::string> OptionalText(const std::string& key) {
        const JsonValue* v = Get(key);
        if (v == nullptr) return std::nullopt;
        if (!v->is_string()) Fail(Place(key), "must be a text");
        return v->get<std::string>();
    }
    std::string Text(const std::string& key) {
        const JsonValue& v = Require(key);
        if (!v.is_string()) Fail(Place(key), "must be a text");
        return v.get<std::string>();
    }

    // Call this after the last read, since a key not fetched by then counts as unknown. That also
    // refuses keys that are valid elsewhere, such as a "shape" in a vibrato, which ReadLfo leaves
    // unread.
    void Done() const {
        for (const auto& [key, v] : value_.items()) {
            if (!used_.contains(key)) Fail(Place(key), "is not a known key");
        }
    }

    static double CheckNumber(const JsonValue& v, const std::string& place, double min, double max) {
        if (!v.is_number()) Fail(place, Range(min, max));
        const double d = v.get<double>();
        // The negated form also refuses NaN, for which both comparisons are false. The two ends of
        // the range are allowed.
        if (!(d >= min && d <= max)) Fail(place, Range(min, max));
        return d;
    }

  private:
    const JsonValue& value_;
    std::string place_;
    std::set<std::string> used_;
};

int ParseNoteOrFail(const std::string& text, const std::string& place) {
    const auto midi = Pitch::ParseNote(text);
    if (!midi) Fail(place, "\"" + text + "\" is not a note name (such as \"A4\", \"C#5\" or \"Bb3\")");
    return *midi;
}

// A number, or [from, to] for a sweep.
std::optional<std::pair<double, double>> Sweep(Fields& f, const std::string& key, double min, double max) {
    // Fetching through Get marks the key as used whichever form it has. Callers receive a pair in
    // both cases and need not know which was written.
    const JsonValue* v = f.Get(key);
    if (v == nullptr) return std::nullopt;
    if (v->is_array()) {
        if (v->size() != 2) Fail(f.Place(key), "must be a number or [from, to]");
        return std::make_pair(Fields::CheckNumber((*v)[0], f.Place(key) + "[0]", min, max),
                              Fields::CheckNumber((*v)[1], f.Place(key) + "[1]", min, max));
    }
    const double d = Fields::CheckNumber(*v, f.Place(key), min, max);
    // Equal ends mean no sweep: 440 becomes (440, 440). ReadLayer relies on this when it looks for
    // sweeps in steady layers.
    return std::make_pair(d, d);
}

// Maps a text to an enum value by exact, case-sensitive match. An absent key gives the fallback,
// so a caller that needs the key must check for it separately. The names passed over are collected
// on the way, so a failed match can list every accepted one.
template <typename E>
E Choice(Fields& f, const std::string& key, E fallback,
         std::initializer_list<std::pair<const char*, E>> names) {
    const auto text = f.OptionalText(key);
    if (!text) return fallback;
    std::string known;
    for (const auto& [name, value] : names) {
        if (*text == name) return value;
        known += known.empty() ? std::string(name) : ", " + std::string(name);
    }
    Fail(f.Place(key), "\"" + *text + "\" is not one of " + known);
}

// "A4/1 C5/0.5 r/2": notes (or "r" for a rest) with their lengths in beats.
std::vector<SequenceNote> ParseNotes(const std::string& text, const std::string& place) {
    std::vector<SequenceNote> notes;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        // The last token has no space after it; the minimum turns find's npos into the end of the
        // text.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string token = text.substr(at, end - at);
        at = end;
        const std::size_t slash = token.find('/');
        if (slash == std::string::npos) Fail(place, "\"" + token + "\" needs a length in beats, as \"A4/1\"");
        SequenceNote note;
        const std::string name = token.substr(0, slash);
        // A rest leaves the pitch unset but still needs a length, as in "r/2".
        if (name != "r") note.midi = ParseNoteOrFail(name, place);
        const std::string beats = token.substr(slash + 1);
        char* parsedEnd = nullptr;
        note.beats = std::strtod(beats.c_str(), &parsedEnd);
        // The number must use up the whole text, so "1x" is refused. The empty case needs its own
        // test, because strtod then stops at the terminator as if all were read. The range is open
        // at 0, and 64 itself is allowed.
        if (beats.empty() || *parsedEnd != '\0' || !(note.beats > 0 && note.beats <= 64))
            Fail(place, "\"" + token + "\" needs a length of beats within 0..64");
        notes.push_back(note);
    }
    if (notes.empty()) Fail(place, "holds no notes");
    return notes;
}

// Absent keys keep the defaults of the Envelope struct, so these are stated in one place.
Envelope ReadEnvelope(const JsonValue& v, const std::string& place) {
    Fields f(v, place);
    Envelope e;
    e.attack = f.Number("attack", e.attack, 0, 30);
    e.hold = f.Number("hold", e.hold, 0, 30);
    e.decay = f.Number("decay", e.decay, 0, 30);
    e.sustain = f.Number("sustain", e.sustain, 0, 1);
    e.release = f.Number("release", e.release, 0, 30);
    f.Done();
    return e;
}

// Serves both vibrato and tremolo. The depth limit differs because the units do: up to 12
// semitones for vibrato, up to 1 as a part of the level for tremolo. An absent rate or depth
// becomes 0.
Lfo ReadLfo(const JsonValue& v, const std::string& place, double maxDepth, bool withShape) {
    Fields f(v, place);
    Lfo lfo;
    lfo.rate = f.Number("rate", 0, 0, 200);
    lfo.depth = f.Number("depth", 0, 0, maxDepth);
    if (withShape) {
        lfo.shape = Choice<LfoShape>(
            f, "shape", LfoShape::Sine,
            {{"sine", LfoShape::Sine}, {"square", LfoShape::Square}, {"random", LfoShape::Random}});
    }
    f.Done();
    return lfo;
}

// Reads a layer for either owner. With `inInstrument` the pitch is optional and timing keys are
// refused; otherwise a tone needs a pitch source, and `loopClip` decides whether the layer can be
// steady. The keys are read first and the rules that span several of them are checked after Done.
SynthLayer ReadLayer(const JsonValue& v, const std::string& place, bool inInstrument, bool loopClip) {
    Fields f(v, place);
    SynthLayer layer;
    layer.wave = Choice<Waveform>(f, "wave", Waveform::Sine,
                                  {{"sine", Waveform::Sine},
                                   {"triangle", Waveform::Triangle},
                                   {"saw", Waveform::Saw},
                                   {"square", Waveform::Square},
                                   {"pulse", Waveform::Pulse},
                                   {"noise", Waveform::Noise}});
    // Choice has already replaced an absent wave with the sine, so presence has to be asked for
    // separately.
    if (!f.Has("wave")) Fail(f.Place("wave"), "is missing");
    // Both keys fill the same two frequencies, so the note would silently replace the freq.
    if (f.Has("freq") && f.Has("note")) Fail(place, "takes a freq or a note, not both");
    if (const auto freq = Sweep(f, "freq", 1, 20000)) {
        layer.freqFrom = freq->first;
        layer.freqTo = freq->second;
    }
    if (const auto note = f.OptionalText("note"))
        layer.freqFrom = layer.freqTo = Pitch::Hertz(ParseNoteOrFail(*note, f.Place("note")));
    layer.transpose = f.Number("transpose", 0, -48, 48);
    layer.glide = f.OptionalNumber("glide", 0.001, 60);
    layer.glideDelay = f.Number("glideDelay", 0, 0, 60);
    layer.pulseWidth = f.Number("pulseWidth", 0.5, 0.05, 0.95);
    layer.unison = f.Integer("unison", 1, 1, 8);
    layer.detune = f.Number("detune", 0, 0, 100);
    if (const JsonValue* s = f.Get("vibrato")) layer.vibrato = ReadLfo(*s, f.Place("vibrato"), 12, false);
    if (const JsonValue* s = f.Get("tremolo")) layer.tremolo = ReadLfo(*s, f.Place("tremolo"), 1, true);
    if (const JsonValue* s = f.Get("fm")) {
        Fields fm(*s, f.Place("fm"));
        layer.fm.ratio = fm.Number("ratio", 1, 0.01, 32);
        layer.fm.index = fm.Number("index", 0, 0, 50);
        layer.fm.decay = fm.Number("decay", 0, 0, 60);
        fm.Done();
        // The wave was read above, so it can be checked here. The mere presence of "fm" on another
        // wave is refused, even with an index of 0.
        if (layer.wave != Waveform::Sine) Fail(f.Place("fm"), "works on a sine wave only");
    }
    if (const JsonValue* s = f.Get("envelope")) layer.envelope = ReadEnvelope(*s, f.Place("envelope"));
    if (const JsonValue* s = f.Get("filter")) {
        Fields fl(*s, f.Place("filter"));
        layer.filter.type = Choice<FilterType>(fl, "type", FilterType::None,
                                               {{"lowpass", FilterType::Lowpass},
                                                {"highpass", FilterType::Highpass},
                                                {"bandpass", FilterType::Bandpass}});
        // None is not among the accepted names, so it can only mean that the key was absent.
        if (layer.filter.type == FilterType::None) Fail(fl.Place("type"), "is missing");
        const auto cutoff = Sweep(fl, "freq", 20, 20000);
        if (!cutoff) Fail(fl.Place("freq"), "is missing");
        layer.filter.from = cutoff->first;
        layer.filter.to = cutoff->second;
        layer.filter.q = fl.Number("q", 0.707, 0.1, 30);
        layer.filter.glide = fl.OptionalNumber("glide", 0.001, 60);
        fl.Done();
    }
    layer.drive = f.Number("drive", 0, 0, 50);
    layer.gain = f.Number("gain", 1, 0, 4);
    layer.pan = f.Number("pan", 0, -1, 1);
    layer.start = f.Number("start", 0, 0, 60);
    layer.duration = f.OptionalNumber("duration", 0.001, 60);
    if (const JsonValue* s = f.Get("repeat")) {
        Fields r(*s, f.Place("repeat"));
        layer.repeat.count = r.Integer("count", 1, 1, 256);
        // The 0 is a placeholder for an absent key and does not survive the Has test below.
        layer.repeat.interval = r.Number("interval", 0, 0.001, 60);
        layer.repeat.transpose = r.Number("transpose", 0, -24, 24);
        layer.repeat.gain = r.Number("gain", 1, 0, 4);
        if (!r.Has("interval")) Fail(r.Place("interval"), "is missing");
        r.Done();
    }
    if (const JsonValue* s = f.Get("sequence")) {
        Fields q(*s, f.Place("sequence"));
        Sequence sequence;
        sequence.tempo = q.Number("tempo", 120, 20, 1200);
        sequence.gate = q.Number("gate", 0.9, 0.05, 1);
        sequence.notes = ParseNotes(q.Text("notes"), q.Place("notes"));
        q.Done();
        // The frequencies were read above, from either freq or note, so one test covers both.
        if (layer.freqFrom)
            Fail(f.Place("sequence"), "sets the pitches itself: drop the layer's freq or note");
        layer.sequence = std::move(sequence);
    }
    // Bounded at 2^30 and not negative, so the value fits an int and converts to unsigned
    // unchanged.
    layer.seed = static_cast<std::uint32_t>(f.Integer("seed", 1, 0, 1 << 30));
    f.Done();

    // These keys were read above even for instruments, so Done accepts them and this more helpful
    // message is given instead of "is not a known key".
    if (inInstrument) {
        if (f.Has("start") || f.Has("repeat") || f.Has("sequence"))
            Fail(place, "an instrument's layer is played by its track: no start, repeat or sequence");
        return layer;
    }
    // Noise has no pitch to set. Instrument layers have returned already, since theirs may come
    // from the played note.
    if (layer.wave != Waveform::Noise && !layer.freqFrom && !layer.sequence)
        Fail(place, "needs a freq, a note or a sequence");
    // Depends on which keys were written, not on their values: "start": 0 already makes a layer
    // not steady. A repeat with a count of 1 does not.
    layer.steady =
        loopClip && !f.Has("start") && !f.Has("duration") && layer.repeat.count == 1 && !layer.sequence;
    if (layer.steady) {
        // freqTo is set wherever freqFrom is, so testing one is enough before reading both. In a
        // loop, a freq of [200, 400] without a start or duration is refused, while [200, 200]
        // passes.
        const bool sweeps = (layer.freqFrom && *layer.freqFrom != *layer.freqTo) ||
                            layer.filter.from != layer.filter.to || layer.fm.decay > 0;
        if (sweeps)
            Fail(place,
                 "a loop's steady layer holds its pitch and filter: give it a start or duration to sweep");
    }
    return layer;
}

// The caller names the time key and its limit, because the unit differs: "beats" up to 8 for a
// track, "time" up to 4 seconds for a clip. Either number lands in the same field without
// conversion, so the user of the Echo must know which it holds.
Echo ReadEcho(const JsonValue& v, const std::string& place, const char* timeKey, double maxTime) {
    Fields f(v, place);
    Echo echo;
    echo.time = f.Number(timeKey, 0, 0.01, maxTime);
    if (!f.Has(timeKey)) Fail(f.Place(timeKey), "is missing");
    echo.feedback = f.Number("feedback", 0.3, 0, 0.9);
    echo.mix = f.Number("mix", 0.3, 0, 1);
    f.Done();
    return echo;
}

// Spaces are for grouping and take no step: "x... x..." gives 8 steps. A text of spaces alone is
// refused, so a returned pattern has at least one step.
std::string Pattern(const std::string& text, const std::string& allowed, const std::string& place) {
    std::string steps;
    for (char c : text) {
        if (c == ' ') continue;
        if (allowed.find(c) == std::string::npos)
            Fail(place, "'" + std::string(1, c) + "' is not one of \"" + allowed + "\"");
        steps.push_back(c);
    }
    if (steps.empty()) Fail(place, "holds no steps");
    return steps;
}

// Needs the chords and instruments of `music` to be read already: the instrument name is looked up
// there, and the number of chords limits the bars.
Track ReadTrack(const JsonValue& v, const std::string& place, const Music& music) {
    Fields f(v, place);
    Track track;
    track.instrument = f.Text("instrument");
    if (!music.instruments.contains(track.instrument))
        Fail(f.Place("instrument"), "\"" + track.instrument + "\" is not among the instruments");
    // Counting presence first means that exactly one of the three blocks below runs, so they
    // cannot overwrite each other's kind.
    const int kinds = (f.Has("hits") ? 1 : 0) + (f.Has("chordTones") ? 1 : 0) + (f.Has("melody") ? 1 : 0);
    if (kinds != 1) Fail(place, "needs exactly one of hits, chordTones and melody");
    if (const auto hits = f.OptionalText("hits")) {
        track.kind = TrackKind::Hits;
        track.pattern = Pattern(*hits, "xX.-", f.Place("hits"));
    }
    if (const auto tones = f.OptionalText("chordTones")) {
        track.kind = TrackKind::ChordTones;
        track.pattern = Pattern(*tones, "13578c.-", f.Place("chordTones"));
    }
    if (const auto melody = f.OptionalText("melody")) {
        track.kind = TrackKind::Melody;
        track.melody = ParseNotes(*melody, f.Place("melody"));
    }
    track.octave = f.Integer("octave", 3, 0, 7);
    if (const auto note = f.OptionalText("note")) track.note = ParseNoteOrFail(*note, f.Place("note"));
    const int bars = static_cast<int>(music.chords.size());
    if (const JsonValue* b = f.Get("bars")) {
        if (!b->is_array() || b->size() != 2) Fail(f.Place("bars"), "must be [first, last]");
        track.firstBar = static_cast<int>(Fields::CheckNumber((*b)[0], f.Place("bars") + "[0]", 1, bars));
        // The first bar is the lower limit here, so the range cannot run backwards: with 8 chords,
        // [5, 8] passes and [5, 4] fails. Without "bars" the last bar stays unset, meaning the end
        // of the piece.
        track.lastBar =
            static_cast<int>(Fields::CheckNumber((*b)[1], f.Place("bars") + "[1]", track.firstBar, bars));
    }
    track.gain = f.Number("gain", 1, 0, 4);
    track.pan = f.Number("pan", 0, -1, 1);
    track.gate = f.Number("gate", 1, 0.05, 1);
    if (const JsonValue* e = f.Get("echo")) track.echo = ReadEcho(*e, f.Place("echo"), "beats", 8);
    f.Done();
    return track;
}

// The order of the sections matters: chords and instruments must be in place before the tracks,
// because ReadTrack checks against both.
Music ReadMusic(const JsonValue& v, const std::string& place) {
    Fields f(v, place);
    Music music;
    music.tempo = f.Number("tempo", 120, 40, 240);
    music.beatsPerBar = f.Integer("beatsPerBar", 4, 2, 8);
    music.stepsPerBeat = f.Integer("stepsPerBeat", 4, 1, 8);
    const JsonValue& chords = f.Require("chords");
    if (!chords.is_array() || chords.empty()) Fail(f.Place("chords"), "must list one chord a bar");
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const std::string at = f.Place("chords") + "[" + std::to_string(i) + "]";
        if (!chords[i].is_string()) Fail(at, "must be a chord name");
        const auto chord = Pitch::ParseChord(chords[i].get<std::string>());
        if (!chord)
            Fail(at, "\"" + chords[i].get<std::string>() +
                         "\" is not a chord name (such as \"Am\" or \"Fmaj7\")");
        // Names and parsed chords are added together, so the same index, which is also the bar
        // counted from 0, fits both lists.
        music.chordNames.push_back(chords[i].get<std::string>());
        music.chords.push_back(*chord);
    }
    const JsonValue& instruments = f.Require("instruments");
    if (!instruments.is_object() || instruments.empty())
        Fail(f.Place("instruments"), "must name the instruments");
    for (const auto& [name, body] : instruments.items()) {
        const std::string at = f.Place("instruments") + "." + name;
        Fields inst(body, at);
        const JsonValue& layers = inst.Require("layers");
        if (!layers.is_array() || layers.empty())
            Fail(inst.Place("layers"), "must list the instrument's layers");
        Instrument instrument;
        // The loop flag passed here has no effect, as an instrument's layer returns before
        // steadiness is decided.
        for (std::size_t i = 0; i < layers.size(); ++i)
            instrument.layers.push_back(
                ReadLayer(layers[i], inst.Place("layers") + "[" + std::to_string(i) + "]", true, false));
        inst.Done();
        music.instruments.emplace(name, std::move(instrument));
    }
    const JsonValue& tracks = f.Require("tracks");
    if (!tracks.is_array() || tracks.empty()) Fail(f.Place("tracks"), "must list the tracks");
    for (std::size_t i = 0; i < tracks.size(); ++i)
        music.tracks.push_back(
            ReadTrack(tracks[i], f.Place("tracks") + "[" + std::to_string(i) + "]", music));
    f.Done();
    return music;
}

// Reads one clip along one of two paths. A "music" key selects the first, where length, channels
// and looping are derived; otherwise they come from the clip's own keys.
SoundRecipe ReadClip(const JsonValue& v, const std::string& place) {
    Fields f(v, place);
    SoundRecipe clip;
    clip.path = f.Text("path");
    // Only whether a file can be derived matters here. SoundBank::Write uses the same function to
    // choose the target, so a bad path is reported before anything is rendered.
    if (!ClipFiles::FileOf(clip.path))
        Fail(f.Place("path"),
             "\"" + clip.path + "\" is not a resource path of letters, digits, '_' and '-' parts");
    clip.peakDb = f.Number("peakDb", -1, -40, -0.1);
    if (const JsonValue* m = f.Get("music")) {
        // The music path does not read these keys, so Done would refuse them anyway; testing here
        // explains why.
        if (f.Has("layers") || f.Has("length") || f.Has("channels") || f.Has("loop") || f.Has("echo"))
            Fail(place,
                 "a music clip is a stereo loop as long as its bars: no layers, length, channels, loop or "
                 "echo");
        clip.music = ReadMusic(*m, f.Place("music"));
        const Music& music = *clip.music;
        // Bars times beats times seconds per beat: 8 chords of 4 beats at tempo 120 give 8 * 4 *
        // 60 / 120 = 16 seconds.
        clip.length = static_cast<double>(music.chords.size()) * music.beatsPerBar * 60.0 / music.tempo;
        clip.channels = 2;
        clip.loop = true;
        f.Done();
        return clip;
    }
    clip.length = f.Number("length", 1, 0.02, 60);
    if (!f.Has("length")) Fail(f.Place("length"), "is missing");
    clip.channels = f.Integer("channels", 1, 1, 2);
    // Read before the layers, because ReadLayer needs it to decide which of them are steady.
    clip.loop = f.Bool("loop", false);
    if (const JsonValue* e = f.Get("echo")) clip.echo = ReadEcho(*e, f.Place("echo"), "time", 4);
    const JsonValue& layers = f.Require("layers");
    if (!layers.is_array() || layers.empty()) Fail(f.Place("layers"), "must list the clip's layers");
    for (std::size_t i = 0; i < layers.size(); ++i)
        clip.layers.push_back(
            ReadLayer(layers[i], f.Place("layers") + "[" + std::to_string(i) + "]", false, clip.loop));
    f.Done();
    return clip;
}

}  // namespace

// The boundary where exceptions end: callers see a value or nothing. `error` may be null, and it
// is left untouched on success.
std::optional<SoundRecipeFile> SoundRecipeReader::Read(std::string_view json, std::string* error) {
    try {
        const JsonValue root = Engine::Json::Parse(json);
        // The empty place makes top-level keys appear in messages without a prefix.
        Fields f(root, "");
        SoundRecipeFile file;
        file.sampleRate = f.Integer("sampleRate", 44100, 8000, 96000);
        const JsonValue& clips = f.Require("clips");
        if (!clips.is_array() || clips.empty()) Fail(f.Place("clips"), "must list the clips");
        std::set<std::string> paths;
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const std::string place = "clips[" + std::to_string(i) + "]";
            SoundRecipe clip = ReadClip(clips[i], place);
            // The path decides the file a clip is stored in, so a second clip with the same path
            // would overwrite the first.
            if (!paths.insert(clip.path).second)
                Fail(place + ".path", "\"" + clip.path + "\" is rendered twice");
            file.clips.push_back(std::move(clip));
        }
        f.Done();
        return file;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace Game::Content
