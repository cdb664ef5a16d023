// The audio source's state machine on a manual real-time clock.
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"

namespace {

using Engine::AudioClip;
using Engine::AudioListener;
using Engine::AudioSource;

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() {
        auto clock = std::make_unique<Engine::ManualRealClock>();
        clock_ = clock.get();
        world_ = std::make_unique<Engine::World>(std::move(clock));
        clip_ = Engine::Resources::RegisterAudioClip("Test/Audio/TwoSeconds", 2.0f);
    }

    // A source with the two-second clip that does not play by itself.
    AudioSource* MakeSource(bool loop = false) {
        AudioSource* source = Engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(clip_);
        source->SetLoop(loop);
        return source;
    }
    void Advance(double seconds) { clock_->Advance(seconds); }

    Engine::ManualRealClock* clock_ = nullptr;
    std::unique_ptr<Engine::World> world_;
    AudioClip* clip_ = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthThenStops) {
    AudioSource* source = MakeSource();
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Advance(1.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 1.25f);
    Advance(0.75);  // exactly the length
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);

    // The game's time scale does not matter: sound runs on real time.
    Engine::Time::SetTimeScale(0);
    source->Play();
    world_->Tick(1.0f);
    world_->Tick(1.0f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    AudioSource* source = MakeSource();
    source->Play();
    const auto first = source->playId();
    Advance(1.5);
    source->Play();
    EXPECT_NE(source->playId(), first);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Advance(1.5);  // 3 s after the first play: only the restart's 1.5 s count
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 1.5f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, DelayedPlayCountsAsPlayingAndStopCancelsIt) {
    AudioSource* source = MakeSource();
    source->PlayDelayed(0.5f);
    EXPECT_TRUE(source->isPlaying());
    Advance(0.4);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Advance(0.6);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    Advance(1.5);  // 0.5 s wait + 2 s clip
    EXPECT_FALSE(source->isPlaying());

    source->PlayDelayed(1.0f);
    Advance(0.5);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    Advance(1.0);  // the cancelled start never comes
    EXPECT_FALSE(source->isPlaying());

    // A delay that is not a positive number plays at once.
    source->PlayDelayed(-3.0f);
    Advance(0.25);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    AudioSource* source = MakeSource();
    source->UnPause();  // nothing to resume
    source->Pause();    // nothing to hold
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    Advance(0.5);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Advance(10.0);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Advance(1.0);
    EXPECT_FLOAT_EQ(source->time(), 1.5f);
    Advance(0.5);
    EXPECT_FALSE(source->isPlaying());

    // A pending delayed start's countdown holds too.
    source->PlayDelayed(1.0f);
    Advance(0.25);
    source->Pause();
    Advance(5.0);
    source->UnPause();
    Advance(0.5);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Advance(0.5);
    EXPECT_FLOAT_EQ(source->time(), 0.25f);

    // Play while paused starts over.
    source->Pause();
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, GlobalPauseHoldsEverythingButKeepsIsPlaying) {
    AudioSource* once = MakeSource();
    AudioSource* delayed = MakeSource();
    once->Play();
    delayed->PlayDelayed(1.0f);
    Advance(0.5);

    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    Advance(30.0);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_TRUE(delayed->isPlaying());
    EXPECT_FLOAT_EQ(once->time(), 0.5f);
    // A source started under the pause waits for its end.
    AudioSource* late = MakeSource();
    late->Play();
    Advance(1.0);
    EXPECT_FLOAT_EQ(late->time(), 0.0f);
    // A source paused under the global pause stays paused after it.
    once->Pause();

    AudioListener::SetPause(false);
    EXPECT_FALSE(AudioListener::pause());
    Advance(0.75);
    EXPECT_FLOAT_EQ(once->time(), 0.5f);
    EXPECT_FLOAT_EQ(delayed->time(), 0.25f);
    EXPECT_FLOAT_EQ(late->time(), 0.75f);
    once->UnPause();
    Advance(1.5);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(delayed->isPlaying());
}

TEST_F(AudioSourceTest, LoopingSourcesWrapAndNeverEnd) {
    AudioSource* source = MakeSource(/*loop=*/true);
    source->Play();
    Advance(5.0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 1.0f);
    // Turning the loop off while past the length ends the play.
    source->SetLoop(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlaysOnlyWhileActiveAndEnabledAndWithAClip) {
    // playOnAwake (the default) plays as soon as a source with a clip is enabled.
    Engine::GameObject* go = Engine::GameObject::Create("Jukebox");
    AudioSource* bare = go->AddComponent<AudioSource>();
    EXPECT_TRUE(bare->playOnAwake());
    EXPECT_FALSE(bare->isPlaying());  // no clip yet: nothing plays
    bare->Play();
    EXPECT_FALSE(bare->isPlaying());
    bare->SetClip(clip_);
    bare->SetEnabled(false);
    bare->SetEnabled(true);
    EXPECT_TRUE(bare->isPlaying());

    // Disabling or deactivating stops; a disabled source refuses to play.
    bare->SetEnabled(false);
    EXPECT_FALSE(bare->isPlaying());
    Engine::LogCapture log;
    bare->SetPlayOnAwake(false);
    bare->Play();
    EXPECT_FALSE(bare->isPlaying());
    EXPECT_EQ(log.CountContaining(Engine::LogType::Warning, "Jukebox"), 1u);
    bare->SetEnabled(true);
    bare->Play();
    go->SetActive(false);
    EXPECT_FALSE(bare->isPlaying());
    go->SetActive(true);

    // Another clip stops the source; a freed clip silences it.
    bare->Play();
    bare->SetClip(Engine::Resources::RegisterAudioClip("Test/Audio/Other", 1.0f));
    EXPECT_FALSE(bare->isPlaying());
    bare->Play();
    Engine::Resources::RegisterAudioClip("Test/Audio/Other", 1.0f);  // replaces and frees the old clip
    EXPECT_EQ(bare->clip(), nullptr);
    EXPECT_FALSE(bare->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndSpatialBlendStayWithinZeroAndOne) {
    AudioSource* source = MakeSource();
    const struct {
        float set;
        float read;
    } cases[] = {
        {0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        source->SetVolume(c.set);
        source->SetSpatialBlend(c.set);
        EXPECT_EQ(source->volume(), c.read) << c.set;
        EXPECT_EQ(source->spatialBlend(), c.read) << c.set;
    }
}

}  // namespace
