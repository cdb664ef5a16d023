// The menus' music as a player hears it: a screen naming the built-in menu track is shown and later left for
// a screen without music, every frame of 1/60 s hands the sources to a 48 kHz stereo mixer, and each frame's
// samples are pulled through the output device's own callback. The levels follow the fades on real time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/audio/AudioClips.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/backends/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/core/Bindings/AudioManagerBindings.h"
#include "framework/ui/ScreenController.h"
#include "framework/ui/ScreenManager.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

using TessaroPlatform::UI::ScreenController;
using TessaroPlatform::UI::ShowMode;
using TessaroPlatform::UI::ShowParameters;

constexpr const char* kMenuMusic = "Audio/Music/music_menu_loop_1";

class MenuScreen : public ScreenController {
  public:
    std::string SceneName() const override { return "TEST_MusicMenu"; }
    std::string AudioName() const override { return kMenuMusic; }
};

class QuietScreen : public ScreenController {
  public:
    std::string SceneName() const override { return "TEST_MusicQuiet"; }
};

// Root mean square of interleaved stereo samples over [from, to) seconds of 48 kHz output.
double Rms(const std::vector<float>& samples, double from, double to) {
    const auto first = static_cast<std::size_t>(from * 48000) * 2;
    const auto last = std::min(samples.size(), static_cast<std::size_t>(to * 48000) * 2);
    double sum = 0;
    for (std::size_t i = first; i < last; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

// The same over the clip's own frames at those times.
double ClipRms(const Engine::AudioClip& clip, double from, double to) {
    const auto rate = static_cast<double>(clip.sampleRate());
    const auto channels = static_cast<std::size_t>(clip.channels());
    const auto samples = clip.samples();
    const std::size_t first = static_cast<std::size_t>(from * rate) * channels;
    const std::size_t last = std::min(samples.size(), static_cast<std::size_t>(to * rate) * channels);
    double sum = 0;
    for (std::size_t i = first; i < last; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

TEST(ScreenMusicOutput, TheMenuTrackFadesInToItsVolumeAndOutToSilenceAtTheOutput) {
    Engine::Testing::ScopedDataDirs dirs;
    Engine::World world(std::make_unique<Engine::ManualRealClock>());
    ASSERT_GT(Game::Content::AudioClips::RegisterBuiltIn(), 0u);
    for (const char* name : {"TEST_MusicMenu", "TEST_MusicQuiet"})
        Engine::SceneRegistry::Register(
            name, [](Engine::SceneBuildContext&) { Engine::GameObject::Create("ScreenObjects"); });
    auto* screens =
        Engine::GameObject::Create("ScreenManager")->AddComponent<TessaroPlatform::UI::ScreenManager>();
    auto* audio =
        Engine::GameObject::Create("AudioManager")->AddComponent<TessaroPlatform::Audio::AudioManager>();
    Engine::GameObject::Create("AudioManagerBindings")
        ->AddComponent<TessaroPlatform::Bindings::AudioManagerBindings>();
    // The menu track's ceiling in the game's sound table.
    const auto music = audio->LoadMusic(kMenuMusic, 0.5f);
    auto* menu = screens->LoadScreenAsync<MenuScreen>();
    auto* quiet = screens->LoadScreenAsync<QuietScreen>();
    for (int i = 0; i < 4; ++i)
        world.Tick(1.0f / 60.0f);
    ASSERT_TRUE(screens->HasScreenFinishedLoading(menu));
    ASSERT_TRUE(screens->HasScreenFinishedLoading(quiet));

    Engine::Mixer mixer(Engine::SdlAudioDevice::kSampleRate, Engine::SdlAudioDevice::kChannels);
    Engine::AudioSystem::Get().AttachMixer(&mixer);
    constexpr int kFrameSamples = Engine::SdlAudioDevice::kSampleRate / 60 * 2;
    std::vector<float> output;
    auto run = [&](double seconds) {
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds * 60)); ++frame) {
            world.Tick(1.0f / 60.0f);
            const std::size_t at = output.size();
            output.resize(at + kFrameSamples);
            Engine::SdlAudioDevice::Callback(&mixer, reinterpret_cast<std::uint8_t*>(output.data() + at),
                                             static_cast<int>(kFrameSamples * sizeof(float)));
        }
    };

    ASSERT_TRUE(screens->ShowScreen(menu, ShowParameters(0, 0, 0, false, ShowMode::Replace, 0.5f)));
    run(3.0);
    ASSERT_TRUE(screens->ShowScreen(quiet, ShowParameters(0, 0, 0, false, ShowMode::Replace, 0.5f)));
    run(1.0);
    Engine::AudioSystem::Get().AttachMixer(nullptr);
    EXPECT_FALSE(music->AudioSource()->isPlaying());

    // The output's level over the clip's own level at the same place: the gain the player hears.
    const Engine::AudioClip& clip = *music->AudioSource()->clip();
    auto gain = [&](double from, double to) { return Rms(output, from, to) / ClipRms(clip, from, to); };
    EXPECT_LT(gain(0.0, 0.1), 0.1) << "the track starts silent and fades in";
    EXPECT_NEAR(gain(0.2, 0.3), 0.25, 0.04) << "halfway through the fade";
    EXPECT_NEAR(gain(0.6, 3.0), 0.5, 0.02) << "at its volume: ceiling 0.5 x relative 1 x music 1";
    // Leaving for a screen without music fades the track out and stops it: silence, exactly.
    EXPECT_NEAR(gain(3.2, 3.3), 0.25, 0.04);
    EXPECT_EQ(Rms(output, 3.6, 4.0), 0.0);
    float peak = 0;
    for (float s : output)
        peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 0.5f);
}

}  // namespace
