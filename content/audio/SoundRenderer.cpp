/*
 * Mixes a recipe's notes into interleaved float samples and finishes the result. Notes go into a
 * straight buffer that can run past the clip's end; echo is applied there, and for music and
 * looping effects the overhang is then folded back onto the start. Render picks the path, fades a
 * clip that does not loop, and scales last, so the peak is measured on the faded samples. The
 * sample rate is the only state kept between calls.
 */
#include "content/audio/SoundRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/audio/EchoEffect.h"
#include "content/audio/MusicScore.h"
#include "content/audio/Pitch.h"
#include "content/audio/VoiceRenderer.h"

namespace Game::Content {
namespace {

// Rounds to the nearest frame: 0.010 s at 48000 Hz is 480. The time must not be negative, as the
// result is unsigned.
std::size_t Frames(double seconds, int sampleRate) {
    return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

// Adds `linear` (frames past `frames` included) onto `out`, wrapping past its end back to its start.
void WrapInto(const std::vector<float>& linear, std::vector<float>& out) {
    // The modulo lets an overhang longer than the loop go round several times: with 4 samples in
    // `out`, samples 1, 5 and 9 all land on 1. `out` must not be empty, and must hold whole frames
    // or the channels would mix.
    for (std::size_t i = 0; i < linear.size(); ++i)
        out[i % out.size()] += linear[i];
}

// The notes of one effect layer: one (or the sequence's) at its start, each repeated.
std::vector<VoiceNote> NotesOf(const SynthLayer& layer, double clipLength) {
    std::vector<VoiceNote> base;
    if (layer.sequence) {
        // At tempo 120 a beat is 0.5 s, so a 2-beat note with gate 0.8 sounds for 0.8 s while the
        // next starts 1 s later.
        const double beat = 60.0 / layer.sequence->tempo;
        double t = layer.start;
        for (const SequenceNote& n : layer.sequence->notes) {
            // A rest adds no note, but its beats still move t on.
            if (n.midi) {
                VoiceNote note;
                note.start = t;
                note.length = n.beats * beat * layer.sequence->gate;
                note.pitch = Pitch::Hertz(*n.midi);
                base.push_back(note);
            }
            t += n.beats * beat;
        }
    } else {
        VoiceNote note;
        note.start = layer.start;
        // Without a duration, a repeated note lasts until its next repeat, and a single one is
        // sized so its release ends with the clip: length 1.0, start 0.2 and release 0.3 leave 0.5
        // s. The floor covers a release longer than the time left.
        const double fallback = layer.repeat.count > 1 ? layer.repeat.interval
                                                       : clipLength - layer.start - layer.envelope.release;
        note.length = layer.duration.value_or(std::max(fallback, 0.001));
        base.push_back(note);
    }
    std::vector<VoiceNote> notes;
    for (int r = 0; r < layer.repeat.count; ++r) {
        // Repeat 0 is the base unchanged; with gain 0.5 and transpose 2, repeat 2 plays at a
        // quarter of the gain and 4 semitones up.
        for (VoiceNote note : base) {
            note.start += r * layer.repeat.interval;
            note.transpose = r * layer.repeat.transpose;
            note.gain = std::pow(layer.repeat.gain, r);
            note.salt = static_cast<std::uint32_t>(r + 1) * 7919u + static_cast<std::uint32_t>(notes.size());
            notes.push_back(note);
        }
    }
    return notes;
}

}  // namespace

std::optional<Engine::AudioClipData> SoundRenderer::Render(const SoundRecipe& recipe,
                                                           std::string* error) const {
    std::vector<float> samples = recipe.music ? RenderMusic(recipe) : RenderEffect(recipe);
    const int channels = recipe.music ? 2 : recipe.channels;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);

    // Fades would cut a dip into a loop's seam, so loops skip them. In a very short clip the two
    // fades overlap and multiply.
    if (!recipe.loop) {
        const std::size_t fadeIn = std::min(frames, Frames(0.001, sampleRate_));
        const std::size_t fadeOut = std::min(frames, Frames(0.010, sampleRate_));
        for (std::size_t i = 0; i < frames; ++i) {
            double g = 1.0;
            if (i < fadeIn) g *= static_cast<double>(i) / static_cast<double>(fadeIn);
            const std::size_t fromEnd = frames - 1 - i;
            if (fromEnd < fadeOut) {
                const double x = static_cast<double>(fromEnd) / static_cast<double>(fadeOut);
                g *= x * x;
            }
            for (int c = 0; c < channels; ++c)
                samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] *=
                    static_cast<float>(g);
        }
    }

    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    // An empty clip leaves the peak at 0 and ends here too, before the division below.
    if (!(peak > 1e-6f) || !std::isfinite(peak)) {
        if (error) *error = recipe.path + ": renders silent";
        return std::nullopt;
    }
    // A peakDb of -6 asks for about 0.501, so a mix peaking at 0.25 is scaled by about 2.
    const auto scale = static_cast<float>(std::pow(10.0, recipe.peakDb / 20.0) / peak);
    for (float& s : samples)
        s *= scale;

    Engine::AudioClipData clip;
    clip.sampleRate = sampleRate_;
    clip.channels = channels;
    clip.samples = std::move(samples);
    return clip;
}

std::vector<float> SoundRenderer::RenderEffect(const SoundRecipe& recipe) const {
    const VoiceRenderer voice(sampleRate_);
    const std::size_t frames = Frames(recipe.length, sampleRate_);
    const auto channels = static_cast<std::size_t>(recipe.channels);
    // A loop renders past its end and wraps what rings on; an effect is cut at its length.
    double tail = 0;
    // Layers sound together, so the longest tail counts; the echo then repeats even the last of
    // it, so its own tail is added on top.
    if (recipe.loop) {
        for (const SynthLayer& layer : recipe.layers)
            tail = std::max(tail, VoiceRenderer::Tail(layer));
        if (recipe.echo) tail += EchoEffect::Tail(*recipe.echo);
    }
    std::vector<float> linear((frames + Frames(tail, sampleRate_)) * channels, 0.0f);
    for (const SynthLayer& layer : recipe.layers) {
        if (layer.steady) {
            // The default note starts at 0 with a gain of 1, and the period is the whole clip.
            voice.Render(layer, VoiceNote{}, linear, recipe.channels, frames);
            continue;
        }
        for (const VoiceNote& note : NotesOf(layer, recipe.length))
            voice.Render(layer, note, linear, recipe.channels);
    }
    if (recipe.echo) EchoEffect::Apply(*recipe.echo, sampleRate_, recipe.channels, linear);
    if (!recipe.loop) {
        linear.resize(frames * channels);
        return linear;
    }
    std::vector<float> out(frames * channels, 0.0f);
    WrapInto(linear, out);
    // A loop may start anywhere in its cycle: it starts at its quietest frame, so starting it never clicks.
    std::size_t quietest = 0;
    float least = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < frames; ++i) {
        float level = 0;
        for (std::size_t c = 0; c < channels; ++c)
            level += std::fabs(out[i * channels + c]);
        // The strict comparison keeps the first of equally quiet frames.
        if (level < least) {
            least = level;
            quietest = i;
        }
    }
    std::rotate(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(quietest * channels), out.end());
    return out;
}

std::vector<float> SoundRenderer::RenderMusic(const SoundRecipe& recipe) const {
    const Music& music = *recipe.music;
    const VoiceRenderer voice(sampleRate_);
    const std::size_t frames = Frames(recipe.length, sampleRate_);
    const double beat = 60.0 / music.tempo;
    std::vector<float> out(frames * 2, 0.0f);
    // Track by track: each gets its echo before it is wrapped into the loop.
    for (const Track& track : music.tracks) {
        const Instrument& instrument = music.instruments.at(track.instrument);
        double tail = 0;
        for (const SynthLayer& layer : instrument.layers)
            tail = std::max(tail, VoiceRenderer::Tail(layer));
        // A copy, because the track's echo time is in beats: 0.75 beats at tempo 120 become 0.375
        // s.
        std::optional<Echo> echo = track.echo;
        if (echo) {
            echo->time *= beat;
            tail += EchoEffect::Tail(*echo);
        }
        const std::vector<VoiceNote> notes = MusicScore::Notes(music, track);
        // A note held over the loop's end lengthens the buffer, so it is wrapped rather than cut.
        double end = recipe.length;
        for (const VoiceNote& note : notes)
            end = std::max(end, note.start + note.length);
        std::vector<float> linear(Frames(end + tail, sampleRate_) * 2, 0.0f);
        for (const VoiceNote& note : notes) {
            for (const SynthLayer& layer : instrument.layers)
                voice.Render(layer, note, linear, 2);
        }
        if (echo) EchoEffect::Apply(*echo, sampleRate_, 2, linear);
        WrapInto(linear, out);
    }
    return out;
}

}  // namespace Game::Content
