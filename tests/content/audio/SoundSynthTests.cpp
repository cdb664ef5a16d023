// The sound synthesizer: note and chord names, the strict recipe reader, the renderer's promises (peak,
// silent edges, seamless loops, determinism) and the music score's patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/audio/MusicScore.h"
#include "content/audio/Pitch.h"
#include "content/audio/SoundRecipeReader.h"
#include "content/audio/SoundRenderer.h"

namespace {

using Game::Content::MusicScore;
using Game::Content::Pitch;
using Game::Content::SoundRecipeFile;
using Game::Content::SoundRecipeReader;
using Game::Content::SoundRenderer;

SoundRecipeFile ReadOrFail(const std::string& json) {
    std::string error;
    const auto file = SoundRecipeReader::Read(json, &error);
    EXPECT_TRUE(file.has_value()) << error;
    return file.value_or(SoundRecipeFile{});
}

// One clip around one layer.
std::string Clip(const std::string& clipKeys, const std::string& layer) {
    return R"({"sampleRate": 8000, "clips": [{"path": "Test/Clip", )" + clipKeys + R"(, "layers": [)" +
           layer + "]}]}";
}

TEST(Pitch, ReadsNoteAndChordNames) {
    const struct {
        const char* text;
        int midi;  // -1: refused
    } notes[] = {{"A4", 69},  {"C4", 60}, {"C#5", 73}, {"Bb3", 58}, {"Cb4", 59}, {"B#4", 72}, {"C-1", 0},
                 {"G9", 127}, {"H4", -1}, {"A", -1},   {"A10", -1}, {"a4", -1},  {"A#", -1},  {"G#9", -1}};
    for (const auto& n : notes) {
        const auto midi = Pitch::ParseNote(n.text);
        EXPECT_EQ(midi.value_or(-1), n.midi) << n.text;
    }
    EXPECT_NEAR(Pitch::Hertz(69), 440.0, 1e-9);
    EXPECT_NEAR(Pitch::Hertz(57), 220.0, 1e-9);

    const auto am7 = Pitch::ParseChord("Am7");
    ASSERT_TRUE(am7.has_value());
    EXPECT_EQ(am7->root, 9);
    EXPECT_EQ(am7->intervals, (std::vector<int>{0, 3, 7, 10}));
    EXPECT_EQ(Pitch::ParseChord("F#")->root, 6);
    EXPECT_EQ(Pitch::ParseChord("Bbmaj7")->intervals, (std::vector<int>{0, 4, 7, 11}));
    EXPECT_FALSE(Pitch::ParseChord("Amin").has_value());
    EXPECT_FALSE(Pitch::ParseChord("").has_value());
}

TEST(SoundRecipeReader, ReportsADesignersSlipWithItsPlace) {
    const std::string sine = R"({"wave": "sine", "freq": 440})";
    const struct {
        std::string json;
        const char* place;
    } cases[] = {
        {Clip(R"("length": 1)", R"({"wave": "sine", "freq": 440, "gian": 1})"), "clips[0].layers[0].gian"},
        {Clip(R"("length": 1)", R"({"wave": "sawtooth", "freq": 440})"), "clips[0].layers[0].wave"},
        {Clip(R"("length": 1)",
              R"({"wave": "sine", "freq": 440, "filter": {"type": "lowpass", "freq": 900, "q": 99}})"),
         "clips[0].layers[0].filter.q"},
        {Clip(R"("length": 1)", R"({"wave": "sine", "note": "H4"})"), "clips[0].layers[0].note"},
        {Clip(R"("length": 1)", R"({"wave": "sine"})"), "clips[0].layers[0]"},
        {Clip(R"("length": 1)", R"({"wave": "saw", "fm": {"index": 2}, "freq": 100})"),
         "clips[0].layers[0].fm"},
        {Clip(R"("length": 1, "loop": true)", R"({"wave": "sine", "freq": [200, 400]})"),
         "clips[0].layers[0]"},
        {Clip(R"("length": 1)", R"({"wave": "sine", "sequence": {"notes": "A4 B4"}})"),
         "clips[0].layers[0].sequence.notes"},
        {Clip(R"("length": -1)", sine), "clips[0].length"},
        {R"({"clips": [{"path": "Audio/../secret", "length": 1, "layers": [)" + sine + "]}]}",
         "clips[0].path"},
        {R"({"clips": [{"path": "A/b", "length": 1, "layers": [)" + sine +
             R"(]}, {"path": "A/b", "length": 1, "layers": [)" + sine + "]}]}",
         "clips[1].path"},
        {R"({"clips": [{"path": "M/x", "music": {"chords": ["Am"], "instruments": {"bass": {"layers": [{"wave": "saw"}]}},
             "tracks": [{"instrument": "drums", "hits": "x..."}]}}]})",
         "clips[0].music.tracks[0].instrument"},
        {R"({"clips": [{"path": "M/x", "music": {"chords": ["Amin"], "instruments": {"b": {"layers": [{"wave": "saw"}]}},
             "tracks": [{"instrument": "b", "hits": "x..."}]}}]})",
         "clips[0].music.chords[0]"},
        {R"({"clips": [{"path": "M/x", "music": {"chords": ["Am"], "instruments": {"b": {"layers": [{"wave": "saw"}]}},
             "tracks": [{"instrument": "b", "chordTones": "1.4."}]}}]})",
         "clips[0].music.tracks[0].chordTones"},
        {"[1, 2]", "the recipe file: must be an object"},
        {"{", "line"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(SoundRecipeReader::Read(c.json, &error).has_value()) << c.place;
        EXPECT_NE(error.find(c.place), std::string::npos)
            << "expected the place " << c.place << " in: " << error;
    }
}

TEST(SoundRenderer, EffectsReachTheirPeakAndStartAndEndSilent) {
    const SoundRecipeFile file = ReadOrFail(Clip(
        R"("length": 0.25, "peakDb": -6)",
        R"({"wave": "saw", "freq": [300, 150], "drive": 2, "filter": {"type": "lowpass", "freq": [2000, 500]},
            "envelope": {"attack": 0, "decay": 0.2, "sustain": 0.5}})"));
    ASSERT_EQ(file.clips.size(), 1u);
    const SoundRenderer renderer(file.sampleRate);
    std::string error;
    const auto clip = renderer.Render(file.clips[0], &error);
    ASSERT_TRUE(clip.has_value()) << error;
    EXPECT_EQ(clip->frames(), 2000u);
    float peak = 0;
    for (float s : clip->samples)
        peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(20 * std::log10(peak), -6.0, 1e-3);
    EXPECT_EQ(clip->samples.front(), 0.0f);  // an instant attack still starts from silence
    EXPECT_EQ(clip->samples.back(), 0.0f);
    // The same recipe renders the same samples.
    EXPECT_EQ(renderer.Render(file.clips[0], &error)->samples, clip->samples);
}

// A steady tone whose pitch and vibrato do not fit the loop is tuned to whole cycles of it, and the filter's
// ringing past the end is added back onto the start, so the loop is one period of the tone's steady state:
// a loop twice as long holds the same period twice, and the short loop is that period (started elsewhere).
TEST(SoundRenderer, SteadyLoopsAreOnePeriodOfTheirSteadyState) {
    const std::string layer =
        R"({"wave": "sine", "freq": 123.4, "vibrato": {"rate": 3.3, "depth": 1}, "drive": 2,
                                  "filter": {"type": "lowpass", "freq": 900, "q": 4}})";
    std::string error;
    const SoundRecipeFile once = ReadOrFail(Clip(R"("length": 0.3, "loop": true)", layer));
    const SoundRecipeFile twice = ReadOrFail(Clip(R"("length": 0.6, "loop": true)", layer));
    const auto shortLoop = SoundRenderer(once.sampleRate).Render(once.clips[0], &error);
    const auto longLoop = SoundRenderer(twice.sampleRate).Render(twice.clips[0], &error);
    ASSERT_TRUE(shortLoop && longLoop) << error;
    const std::vector<float>& a = shortLoop->samples;
    const std::vector<float>& b = longLoop->samples;
    constexpr std::size_t kPeriod = 2400;
    ASSERT_EQ(a.size(), kPeriod);
    ASSERT_EQ(b.size(), 2 * kPeriod);
    for (std::size_t i = 0; i < kPeriod; ++i)
        ASSERT_NEAR(b[i], b[i + kPeriod], 1e-4f) << i;
    bool matches = false;
    for (std::size_t r = 0; r < kPeriod && !matches; ++r) {
        matches = true;
        for (std::size_t i = 0; i < kPeriod && matches; ++i)
            matches = std::fabs(a[(i + r) % kPeriod] - b[i]) < 1e-4f;
    }
    EXPECT_TRUE(matches);
    // Each starts at its quietest frame.
    for (float v : a)
        EXPECT_LE(std::fabs(a.front()), std::fabs(v));
}

TEST(SoundRenderer, ASilentRecipeIsAnError) {
    const SoundRecipeFile file =
        ReadOrFail(Clip(R"("length": 0.1)", R"({"wave": "sine", "freq": 440, "gain": 0})"));
    std::string error;
    EXPECT_FALSE(SoundRenderer(file.sampleRate).Render(file.clips[0], &error).has_value());
    EXPECT_NE(error.find("Test/Clip"), std::string::npos);
}

TEST(MusicScore, PatternsPlayTheBarsChords) {
    const SoundRecipeFile file = ReadOrFail(R"({"clips": [{"path": "M/x", "music": {
        "tempo": 120, "beatsPerBar": 4, "stepsPerBeat": 2, "chords": ["C", "Am7"],
        "instruments": {"i": {"layers": [{"wave": "sine"}]}},
        "tracks": [
          {"instrument": "i", "hits": "X-.x", "note": "A4", "gate": 0.5},
          {"instrument": "i", "chordTones": "1.7. 8... c... ....", "octave": 3},
          {"instrument": "i", "melody": "C5/1.5 r/0.5", "bars": [2, 2]}
        ]}}]})");
    ASSERT_EQ(file.clips.size(), 1u);
    const Game::Content::Music& music = *file.clips[0].music;
    EXPECT_DOUBLE_EQ(file.clips[0].length, 4.0);  // two bars of four beats at 120

    // Hits: a step is 0.25 s; "X-" is an accented note held two steps, "x" a plain one; the pattern repeats.
    const auto hits = MusicScore::Notes(music, music.tracks[0]);
    ASSERT_EQ(hits.size(), 8u);
    EXPECT_DOUBLE_EQ(hits[0].start, 0.0);
    EXPECT_DOUBLE_EQ(hits[0].length, 0.25);  // two steps x the gate
    EXPECT_DOUBLE_EQ(hits[0].gain, 1.0);
    EXPECT_DOUBLE_EQ(hits[1].start, 0.75);
    EXPECT_DOUBLE_EQ(hits[1].gain, 0.7);
    EXPECT_DOUBLE_EQ(*hits[0].pitch, 440.0);
    EXPECT_DOUBLE_EQ(hits[2].start, 1.0);

    // Chord tones from octave 3: C major, then A minor seventh (a 16-step pattern over two 8-step bars).
    const auto tones = MusicScore::Notes(music, music.tracks[1]);
    std::vector<std::pair<double, double>> got;
    for (const auto& n : tones)
        got.emplace_back(n.start, std::round(12 * std::log2(*n.pitch / 440.0) + 69));
    const std::vector<std::pair<double, double>> want = {
        {0.0, 48}, {0.5, 60},                        // root C3; '7' of a triad is the octave
        {1.0, 60},                                   // '8' the octave
        {2.0, 57}, {2.0, 60}, {2.0, 64}, {2.0, 67},  // 'c': every tone of Am7 from A3
    };
    EXPECT_EQ(got, want);

    // The melody plays only in bar 2 and starts over when it runs out.
    const auto melody = MusicScore::Notes(music, music.tracks[2]);
    ASSERT_EQ(melody.size(), 2u);
    EXPECT_DOUBLE_EQ(melody[0].start, 2.0);
    EXPECT_DOUBLE_EQ(melody[0].length, 0.75);
    EXPECT_DOUBLE_EQ(melody[1].start, 3.0);
}

}  // namespace
