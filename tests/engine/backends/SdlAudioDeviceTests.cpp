// The audio output on SDL's dummy driver, which runs the callback thread at the pace of a real device but
// plays to nowhere: the device opens, its mixer is attached and pulled, the samples of a known clip at a
// known volume reach the callback's buffer, and it closes cleanly. A driver that cannot open means silence.
#include "engine/backends/SdlAudioDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"

namespace {

using Engine::SdlAudioDevice;

// Sets an environment variable for the test's length and puts back what was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

class SdlAudioDeviceTest : public ::testing::Test {
  protected:
    // A looping stereo clip whose every frame is (0.5, -0.25), on a 2D source.
    Engine::AudioSource* PlayTone(float volume) {
        Engine::AudioClipData data;
        data.sampleRate = 48000;
        data.channels = 2;
        for (int i = 0; i < 4800; ++i) {
            data.samples.push_back(0.5f);
            data.samples.push_back(-0.25f);
        }
        Engine::AudioClip* clip = Engine::Resources::RegisterAudioClip("Test/Device/Tone", std::move(data));
        auto* source = Engine::GameObject::Create("Tone")->AddComponent<Engine::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
        source->SetLoop(true);
        source->SetVolume(volume);
        source->Play();
        return source;
    }

    // One callback's worth of samples, mixed by the device's own callback while SDL's thread is held.
    static std::vector<float> Pull(const SdlAudioDevice& device) {
        std::vector<float> buffer(static_cast<std::size_t>(SdlAudioDevice::kBufferFrames) * 2, 9.0f);
        SDL_LockAudioDevice(device.deviceId());
        SdlAudioDevice::Callback(device.mixer(), reinterpret_cast<std::uint8_t*>(buffer.data()),
                                 static_cast<int>(buffer.size() * sizeof(float)));
        SDL_UnlockAudioDevice(device.deviceId());
        return buffer;
    }
    // How many frames of the block are not exactly (left, right).
    static int FramesOtherThan(const std::vector<float>& block, float left, float right) {
        int count = 0;
        for (std::size_t i = 0; i + 1 < block.size(); i += 2)
            count += (block[i] != left || block[i + 1] != right) ? 1 : 0;
        return count;
    }

    Engine::World world{std::make_unique<Engine::ManualRealClock>()};
};

TEST_F(SdlAudioDeviceTest, OpensAttachesItsMixerAndFeedsTheCallbackEverySourceThatPlays) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Engine::AudioSource* tone = PlayTone(0.8f);
    Engine::LogCapture log;
    SdlAudioDevice device;
    ASSERT_TRUE(device.Open());
    EXPECT_TRUE(device.isOpen());
    EXPECT_EQ(device.driverName(), "dummy");
    ASSERT_NE(device.mixer(), nullptr);
    EXPECT_EQ(device.mixer()->sampleRate(), 48000);
    EXPECT_EQ(device.mixer()->channels(), 2);
    EXPECT_EQ(Engine::AudioSystem::Get().mixer(), device.mixer());

    // SDL's own thread pulls the mixer: the output's position of the play moves on between frames.
    std::optional<double> position;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        world.Tick(1.0f / 60.0f);
        position = Engine::AudioSystem::Get().OutputPosition(*tone);
        if (position && *position > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(position.has_value()) << "the callback never mixed the source";
    EXPECT_GT(*position, 0.0);

    // Volume 0.8 on a flat source: every frame is the clip's frame times 0.8, left and right kept apart.
    EXPECT_EQ(FramesOtherThan(Pull(device), 0.4f, -0.2f), 0);

    // A new volume is handed over by the next frame; it ramps over one block, then holds.
    tone->SetVolume(0.4f);
    world.Tick(1.0f / 60.0f);
    Pull(device);
    EXPECT_EQ(FramesOtherThan(Pull(device), 0.2f, -0.1f), 0);

    // A stopped source fades out over one block and is silent after it.
    tone->Stop();
    world.Tick(1.0f / 60.0f);
    Pull(device);
    EXPECT_EQ(FramesOtherThan(Pull(device), 0.0f, 0.0f), 0);

    device.Close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.mixer(), nullptr);
    EXPECT_EQ(Engine::AudioSystem::Get().mixer(), nullptr) << "detached at the close";
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 0u);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);

    // It opens again with a fresh mixer.
    ASSERT_TRUE(device.Open());
    EXPECT_EQ(Engine::AudioSystem::Get().mixer(), device.mixer());
    device.Close();
}

TEST_F(SdlAudioDeviceTest, ADriverThatCannotOpenGivesSilenceAndOneWarning) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Engine::AudioSource* tone = PlayTone(1.0f);
    Engine::LogCapture log;
    SdlAudioDevice device;
    EXPECT_FALSE(device.Open());
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.mixer(), nullptr);
    EXPECT_EQ(Engine::AudioSystem::Get().mixer(), nullptr);
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1u);
    EXPECT_EQ(log.CountContaining(Engine::LogType::Warning, "Audio: no sound"), 1u);

    // The game runs on, silent, with every source's state exact.
    world.Tick(0.03125f);
    EXPECT_TRUE(tone->isPlaying());
    EXPECT_FLOAT_EQ(tone->time(), 0.03125f);
    device.Close();
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 1u);
    EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);
}

// The world at the close is not the one it was attached to: nothing of the new world is touched.
TEST_F(SdlAudioDeviceTest, ClosingAfterItsWorldEndedDetachesNothingElse) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlAudioDevice device;
    Engine::Mixer other;
    {
        Engine::World first(std::make_unique<Engine::ManualRealClock>());
        ASSERT_TRUE(device.Open());
    }
    // `world` is current again once `first` is gone.
    Engine::AudioSystem::Get().AttachMixer(&other);
    device.Close();
    EXPECT_EQ(Engine::AudioSystem::Get().mixer(), &other);
    Engine::AudioSystem::Get().AttachMixer(nullptr);
}

}  // namespace
