// The game's built-in clips, loaded as the game loads them, against what every sound the game plays needs:
// samples, a plausible length, headroom, and for loops a seamless join. A bad edit of content/data/audio/src
// fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/audio/AudioClips.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"

namespace {

// Effect is the only kind that must begin and end at silence. Music goes through the same join
// check as Loop and differs from the other two in channel count and length range.
enum class Kind { Effect, Loop, Music };

// Every clip the game loads: the sound table's two music tracks and 31 effects, with how each is played.
const struct {
    // The key the clip is looked up under in Resources; it must match the registered name exactly.
    const char* path;
    Kind kind;
} kClips[] = {
    {"Audio/Music/Game", Kind::Music},
    {"Audio/Music/music_menu_loop_1", Kind::Music},
    {"Audio/SFX/Game/NitroButtonSuccess", Kind::Effect},
    {"Audio/SFX/Game/NitroButtonFail", Kind::Effect},
    {"Audio/SFX/Game/UberNitroEnter", Kind::Effect},
    {"Audio/SFX/Game/UberNitroLoop", Kind::Loop},
    {"Audio/SFX/Game/UberNitroEnd", Kind::Effect},
    {"Audio/SFX/Game/Skid", Kind::Loop},
    {"Audio/SFX/Game/Slomo", Kind::Effect},
    {"Audio/SFX/Game/DriftStart", Kind::Effect},
    {"Audio/SFX/Game/DriftLoop", Kind::Loop},
    {"Audio/SFX/Game/Combo", Kind::Effect},
    {"Audio/SFX/Game/StartPassBy", Kind::Effect},
    {"Audio/SFX/Game/Finish", Kind::Effect},
    {"Audio/SFX/Game/FinishCar", Kind::Effect},
    {"Audio/SFX/UI/button", Kind::Effect},
    {"Audio/SFX/UI/button_back", Kind::Effect},
    {"Audio/SFX/UI/button_change_screen", Kind::Effect},
    {"Audio/SFX/UI/button_enter_vs", Kind::Effect},
    {"Audio/SFX/UI/button_selection", Kind::Effect},
    {"Audio/SFX/UI/garage_buy", Kind::Effect},
    {"Audio/SFX/UI/loop_motor", Kind::Loop},
    {"Audio/SFX/UI/result_coins", Kind::Effect},
    {"Audio/SFX/UI/result_lose", Kind::Effect},
    {"Audio/SFX/UI/result_panels", Kind::Effect},
    {"Audio/SFX/UI/result_points", Kind::Effect},
    {"Audio/SFX/UI/result_points_loop", Kind::Loop},
    {"Audio/SFX/UI/result_win", Kind::Effect},
    {"Audio/SFX/UI/vs_out_of_gas", Kind::Effect},
    {"Audio/SFX/UI/vs_panels", Kind::Effect},
    {"Audio/SFX/UI/vs_start", Kind::Effect},
    {"Audio/SFX/UI/panel_1", Kind::Effect},
    {"Audio/SFX/UI/panel_2", Kind::Effect},
};

// Registers the clips once for the whole suite, and the tests then only read the shared statics.
// Nothing is reset between tests, so a test added here must leave the registered clips as it found
// them.
class SoundCheck : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        world_ = new Engine::World(std::make_unique<Engine::ManualRealClock>());
        // The capture has to exist before RegisterBuiltIn runs, or errors logged during
        // registration would not be counted.
        capture_ = new Engine::LogCapture();
        registered_ = Game::Content::AudioClips::RegisterBuiltIn();
    }
    static void TearDownTestSuite() {
        // Released in the reverse order of creation, so the capture never outlives the world it
        // was made in.
        delete capture_;
        delete world_;
    }

    static inline Engine::World* world_ = nullptr;
    static inline Engine::LogCapture* capture_ = nullptr;
    static inline std::size_t registered_ = 0;
};

TEST_F(SoundCheck, EveryClipIsRegisteredWithoutComplaint) {
    // The count and the lookups below work together: the lookups find a clip missing from the
    // built-ins, the count finds a built-in that has no row in kClips. A new clip therefore needs
    // a row here too.
    EXPECT_EQ(registered_, std::size(kClips));
    EXPECT_EQ(capture_->Count(Engine::LogType::Error), 0u);
    for (const auto& c : kClips)
        EXPECT_TRUE(Engine::Resources::Contains<Engine::AudioClip>(c.path)) << c.path;
}

TEST_F(SoundCheck, EveryClipIsAudibleWithHeadroomAndAPlausibleLength) {
    for (const auto& c : kClips) {
        SCOPED_TRACE(c.path);
        const Engine::AudioClip* clip = Engine::Resources::LoadAudioClip(c.path);
        // A failed ASSERT leaves the test at once, so clips further down the table go unchecked
        // until this one is repaired; a failed EXPECT lets the loop go on.
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(clip->hasSamples());
        EXPECT_EQ(clip->sampleRate(), 44100);
        EXPECT_EQ(clip->channels(), c.kind == Kind::Music ? 2 : 1);
        if (c.kind == Kind::Music) {
            EXPECT_GE(clip->length(), 20.0f);
            EXPECT_LE(clip->length(), 40.0f);
        } else {
            // Loops share this range with the effects. At 44100 Hz the lower bound of 0.03 s is
            // 1323 frames.
            EXPECT_GE(clip->length(), 0.03f);
            EXPECT_LE(clip->length(), 5.0f);
        }
        double peak = 0;
        double sum = 0;
        // The samples of both channels of a music track go into one peak and one mean, so the
        // levels are judged for the clip as a whole.
        for (float s : clip->samples()) {
            peak = std::max(peak, static_cast<double>(std::fabs(s)));
            sum += static_cast<double>(s) * s;
        }
        const double rms = std::sqrt(sum / static_cast<double>(clip->samples().size()));
        // Strictly below full scale: a clip with even one sample at 1.0 or -1.0 fails.
        EXPECT_LT(peak, 1.0);
        EXPECT_GT(peak, 0.3);  // nothing is so quiet that it reads as missing
        // -30 dB is an RMS of about 0.032. A lone click in a silent clip can pass the peak test
        // but fails here, while a steady sine with a peak of 0.3 has an RMS of 0.212, about -13.5
        // dB. Pure silence gives minus infinity and fails as well.
        EXPECT_GT(20 * std::log10(rms), -30.0);
    }
}

// A loop's last frame runs into its first no more abruptly than its frames run into each other; an effect
// starts and ends at silence, so neither clicks.
TEST_F(SoundCheck, LoopsJoinWithoutASeamAndEffectsStartAndEndSilent) {
    for (const auto& c : kClips) {
        SCOPED_TRACE(c.path);
        const Engine::AudioClip* clip = Engine::Resources::LoadAudioClip(c.path);
        ASSERT_NE(clip, nullptr);
        const auto samples = clip->samples();
        const auto channels = static_cast<std::size_t>(clip->channels());
        const std::size_t frames = clip->frameCount();
        // Keeps the last-frame index and the division by frames - 1 below valid.
        ASSERT_GT(frames, 2u);
        for (std::size_t ch = 0; ch < channels; ++ch) {
            // Samples are interleaved by channel: in a stereo clip, frame 3 of channel 1 is sample
            // 3 * 2 + 1 = 7.
            auto at = [&](std::size_t frame) { return samples[frame * channels + ch]; };
            if (c.kind == Kind::Effect) {
                EXPECT_NEAR(at(0), 0.0f, 1e-3f);
                EXPECT_NEAR(at(frames - 1), 0.0f, 1e-3f);
                continue;
            }
            // The average jump between neighbouring frames sets the scale, so a noisy loop may
            // have a larger jump at its join than a smooth one. Each channel is measured alone.
            double meanStep = 0;
            for (std::size_t i = 1; i < frames; ++i)
                meanStep += std::fabs(at(i) - at(i - 1));
            meanStep /= static_cast<double>(frames - 1);
            // With a mean step of 0.01, a loop ending at 0.20 may restart at 0.22 but not at 0.24.
            // The factor leaves room for a join on a steep part of the wave: a sine's steepest
            // step is about 1.6 times its mean.
            EXPECT_LE(std::fabs(at(0) - at(frames - 1)), 3.0 * meanStep);
        }
    }
}

}  // namespace
