// The audio manager on a manual real-time clock: loading, the volume rule and categories, real-time fades
// (and the stopping zero-length fade), the music override stack, one-shot copies and the global pause.
#include "framework/core/Audio/AudioManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"

namespace {

using Engine::AudioSource;
using TessaroPlatform::Audio::AudioController;
using TessaroPlatform::Audio::AudioControllerPtr;
using TessaroPlatform::Audio::AudioManager;

constexpr const char* kMenu = "Test/Music/Menu";
constexpr const char* kRace = "Test/Music/Race";
constexpr const char* kResult = "Test/Music/Result";
constexpr const char* kClick = "Test/SFX/Click";

class AudioManagerTest : public ::testing::Test {
  protected:
    AudioManagerTest() {
        auto clock = std::make_unique<Engine::ManualRealClock>();
        clock_ = clock.get();
        world_ = std::make_unique<Engine::World>(std::move(clock));
        Engine::Resources::RegisterAudioClip(kMenu, 30.0f);
        Engine::Resources::RegisterAudioClip(kRace, 30.0f);
        Engine::Resources::RegisterAudioClip(kResult, 30.0f);
        Engine::Resources::RegisterAudioClip(kClick, 0.5f);
        manager_ = Engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        world_->Tick(0);  // its first frame
    }

    // Frames of `dt` seconds (exact in binary, so times add up exactly); the real clock follows them.
    void Run(float seconds, float dt = 0.125f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            world_->Tick(dt);
    }
    static float SourceVolume(const AudioControllerPtr& c) { return c->AudioSource()->volume(); }
    static bool Playing(const AudioControllerPtr& c) { return c->AudioSource()->isPlaying(); }

    Engine::ManualRealClock* clock_ = nullptr;
    std::unique_ptr<Engine::World> world_;
    AudioManager* manager_ = nullptr;
};

TEST_F(AudioManagerTest, LoadsEachSoundOntoASourceOfItsOwn) {
    const AudioControllerPtr menu = manager_->LoadMusic(kMenu, 0.5f);
    const AudioControllerPtr click = manager_->LoadSoundFX(kClick, /*is2D=*/false, 1.0f);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->AudioName(), kMenu);
    EXPECT_FLOAT_EQ(menu->MaxVolume(), 0.5f);
    const AudioSource* source = menu->AudioSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->gameObject()->name(), std::string("Audio ") + kMenu);
    EXPECT_EQ(source->gameObject()->transform()->parent(), nullptr);
    EXPECT_EQ(source->clip(), Engine::Resources::LoadAudioClip(kMenu));
    EXPECT_FALSE(source->playOnAwake());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->spatialBlend(), 0.0f);
    EXPECT_EQ(click->AudioSource()->spatialBlend(), 1.0f);

    // Categories are separate; a path loaded twice gives two controllers and look-ups find the first.
    EXPECT_EQ(manager_->GetMusic(kMenu), menu);
    EXPECT_EQ(manager_->GetSoundFX(kMenu), nullptr);
    EXPECT_EQ(manager_->GetSoundFX(kClick), click);
    const AudioControllerPtr again = manager_->LoadMusic(kMenu, 1.0f);
    EXPECT_NE(again, menu);
    EXPECT_EQ(manager_->GetMusic(kMenu), menu);
    EXPECT_EQ(manager_->GetMusic("Test/Music/menu"), nullptr);

    // A path without a clip still gives a controller; it plays nothing.
    Engine::LogCapture log;
    const AudioControllerPtr missing = manager_->LoadSoundFX("Test/SFX/Nothing", true, 1.0f);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->AudioSource()->clip(), nullptr);
    manager_->PlayAudio(missing);
    EXPECT_FALSE(Playing(missing));
}

TEST_F(AudioManagerTest, SourcesPlayAtMaxVolumeTimesRelativeTimesCategory) {
    const AudioControllerPtr click = manager_->LoadSoundFX(kClick, true, 0.8f);
    const AudioControllerPtr menu = manager_->LoadMusic(kMenu, 0.5f);
    manager_->SetVolumeSoundFX(0.5f);
    manager_->PlayAudio(click, /*loop=*/false, /*volume=*/0.5f, /*delay=*/0);
    EXPECT_TRUE(Playing(click));
    EXPECT_FALSE(click->AudioSource()->loop());
    EXPECT_FLOAT_EQ(SourceVolume(click), 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(click->Volume(), 0.25f);  // the category is part of the relative volume read back

    manager_->PlayAudio(menu, /*loop=*/true, 1.0f, 0);
    EXPECT_TRUE(menu->AudioSource()->loop());
    EXPECT_FLOAT_EQ(SourceVolume(menu), 0.5f);
    manager_->SetAudioVolume(menu, 0.4f);
    EXPECT_FLOAT_EQ(SourceVolume(menu), 0.2f);

    // A category setter puts every source of the category at MaxVolume x value: relative volumes are lost.
    manager_->SetVolumeMusic(0.6f);
    EXPECT_FLOAT_EQ(manager_->VolumeMusic(), 0.6f);
    EXPECT_FLOAT_EQ(SourceVolume(menu), 0.3f);
    EXPECT_FLOAT_EQ(SourceVolume(click), 0.2f);  // effects untouched

    // A delay plays later, on real time.
    manager_->PlayAudio(click, false, 1.0f, 0.5f);
    EXPECT_TRUE(Playing(click));
    EXPECT_FLOAT_EQ(click->AudioSource()->time(), 0.0f);
    clock_->Advance(0.75);
    EXPECT_FLOAT_EQ(click->AudioSource()->time(), 0.25f);

    // A controller this manager did not load: PlayAudio keeps its volume, SetAudioVolume does nothing.
    auto* foreignSource = Engine::GameObject::Create("Foreign")->AddComponent<AudioSource>();
    foreignSource->SetClip(Engine::Resources::LoadAudioClip(kClick));
    foreignSource->SetVolume(0.9f);
    const auto foreign = std::make_shared<AudioController>(foreignSource, kClick, 0.1f);
    manager_->PlayAudio(foreign, true, 0.1f, 0);
    EXPECT_TRUE(foreignSource->isPlaying());
    EXPECT_TRUE(foreignSource->loop());
    manager_->SetAudioVolume(foreign, 0.5f);
    EXPECT_FLOAT_EQ(foreignSource->volume(), 0.9f);
    // A fade changes nothing on it but still stops it when asked, at once or at its end.
    manager_->StartFade(foreign, 0.0f, 0.25f, true);
    Run(0.25f);
    EXPECT_FLOAT_EQ(foreignSource->volume(), 0.9f);
    EXPECT_FALSE(foreignSource->isPlaying());
    manager_->PlayAudio(foreign, true, 1.0f, 0);
    manager_->StartFade(foreign, 0.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(foreignSource->volume(), 0.9f);
    EXPECT_FALSE(foreignSource->isPlaying());

    // Stop, pause and resume act on the controller's source; a null controller is ignored.
    manager_->PauseAudio(menu);
    EXPECT_FALSE(Playing(menu));
    manager_->UnPauseAudio(menu);
    EXPECT_TRUE(Playing(menu));
    manager_->StopAudio(menu);
    EXPECT_FALSE(Playing(menu));
    manager_->PlayAudio(nullptr);
    manager_->StartFade(nullptr, 1, 1, true);
}

TEST_F(AudioManagerTest, FadesRunOnRealTimeWhateverTheTimeScale) {
    const AudioControllerPtr menu = manager_->LoadMusic(kMenu, 1.0f);
    manager_->PlayAudio(menu, true, 0.0f, 0);
    Engine::Time::SetTimeScale(0);
    manager_->StartFade(menu, 1.0f, 1.0f, false);
    ASSERT_EQ(manager_->ActiveAudioFades().size(), 1u);
    const AudioManager::Fade& fade = manager_->ActiveAudioFades()[0];
    EXPECT_EQ(fade.AudioController(), menu);
    EXPECT_FLOAT_EQ(fade.StartVolume(), 0.0f);
    EXPECT_FLOAT_EQ(fade.TargetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(fade.Duration(), 1.0f);
    EXPECT_DOUBLE_EQ(fade.StartTime(), Engine::Time::realtimeSinceStartupAsDouble());
    EXPECT_FALSE(fade.StopWhenFinished());

    Run(0.5f);
    EXPECT_FLOAT_EQ(SourceVolume(menu), 0.5f);
    // A category volume changed during a fade takes effect on the next frame.
    manager_->SetVolumeMusic(0.5f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(SourceVolume(menu), 0.75f * 0.5f);
    Run(0.25f);
    EXPECT_NEAR(SourceVolume(menu), 0.5f, 1e-5f);
    EXPECT_TRUE(manager_->ActiveAudioFades().empty());
    EXPECT_TRUE(Playing(menu));

    // A fade that asks for a stop stops the source at its end.
    manager_->StartFade(menu, 0.0f, 0.25f, true);
    Run(0.125f);
    EXPECT_TRUE(Playing(menu));
    Run(0.125f);
    EXPECT_FALSE(Playing(menu));
    EXPECT_FLOAT_EQ(SourceVolume(menu), 0.0f);
}

TEST_F(AudioManagerTest, TwoFadesOnOneControllerBothRun) {
    const AudioControllerPtr race = manager_->LoadMusic(kRace, 1.0f);
    manager_->PlayAudio(race, true, 1.0f, 0);
    manager_->StartFade(race, 0.0f, 0.5f, /*stopWhenFinished=*/true);
    manager_->StartFade(race, 1.0f, 2.0f, false);  // from 1 to 1: the later one sets the volume last
    Run(0.25f);
    EXPECT_FLOAT_EQ(SourceVolume(race), 1.0f);
    manager_->PlayAudio(race, true, 1.0f, 0);  // played again after the first fade began
    Run(0.25f);
    // The earlier fade ended: its target applied once and its stop taken, then the later one went on.
    EXPECT_FALSE(Playing(race));
    EXPECT_EQ(manager_->ActiveAudioFades().size(), 1u);
}

// A fade of about no time applies its target at once and records nothing; asked to stop, it stops the source,
// so a category volume set later never makes the faded-out track audible again.
TEST_F(AudioManagerTest, AZeroLengthFadeThatAsksForAStopStopsTheSource) {
    const AudioControllerPtr race = manager_->LoadMusic(kRace, 1.0f);
    const AudioControllerPtr menu = manager_->LoadMusic(kMenu, 0.5f);
    manager_->PlayAudio(race, true, 1.0f, 0);
    manager_->PlayAudio(menu, true, 1.0f, 0);

    manager_->StartFade(race, 0.0f, 0.0f, /*stopWhenFinished=*/true);
    EXPECT_TRUE(manager_->ActiveAudioFades().empty());
    EXPECT_FLOAT_EQ(SourceVolume(race), 0.0f);
    EXPECT_FALSE(Playing(race));

    // The player turns the music off and on in the options.
    manager_->SetVolumeMusic(0.0f);
    manager_->SetVolumeMusic(1.0f);
    EXPECT_FALSE(Playing(race));
    EXPECT_TRUE(Playing(menu));
    EXPECT_FLOAT_EQ(SourceVolume(menu), 0.5f);

    // Without a stop the track goes on, silent; a negative duration counts as none.
    manager_->PlayAudio(race, true, 1.0f, 0);
    manager_->StartFade(race, 0.0f, -1.0f, false);
    EXPECT_TRUE(Playing(race));
    EXPECT_FLOAT_EQ(SourceVolume(race), 0.0f);
    EXPECT_TRUE(manager_->ActiveAudioFades().empty());
}

TEST_F(AudioManagerTest, OverridesFadeOneTrackInAndTheOthersOutThenBack) {
    const AudioControllerPtr menu = manager_->LoadMusic(kMenu, 1.0f);
    const AudioControllerPtr result = manager_->LoadMusic(kResult, 1.0f);
    const AudioControllerPtr race = manager_->LoadMusic(kRace, 1.0f);
    manager_->PlayAudio(menu, true, 0.8f, 0);

    manager_->PlayMusicAudioOverride(result, 0.7f, 0.5f);
    EXPECT_EQ(manager_->AudioOverrideDepth(), 1u);
    EXPECT_TRUE(Playing(result));
    Run(0.5f);
    EXPECT_NEAR(result->Volume(), 0.7f, 1e-5f);
    EXPECT_NEAR(menu->Volume(), 0.0f, 1e-6f);
    EXPECT_TRUE(Playing(menu));  // faded out, not stopped
    EXPECT_FLOAT_EQ(race->Volume(), 0.0f);

    // A second override, then one restore: the first override is in force again.
    manager_->PlayMusicAudioOverride(race, 1.0f, 0.25f);
    Run(0.25f);
    EXPECT_NEAR(result->Volume(), 0.0f, 1e-6f);
    manager_->RestoreFromAudioOverride(0.25f);
    Run(0.25f);
    EXPECT_EQ(manager_->AudioOverrideDepth(), 1u);
    EXPECT_NEAR(race->Volume(), 0.0f, 1e-6f);
    EXPECT_NEAR(result->Volume(), 0.7f, 1e-5f);
    EXPECT_TRUE(Playing(race));

    manager_->RestoreFromAudioOverride(0.5f);
    Run(0.5f);
    EXPECT_EQ(manager_->AudioOverrideDepth(), 0u);
    EXPECT_NEAR(menu->Volume(), 0.8f, 1e-5f);
    EXPECT_NEAR(result->Volume(), 0.0f, 1e-6f);
    manager_->RestoreFromAudioOverride(0.5f);  // nothing left to restore
    EXPECT_EQ(manager_->AudioOverrideDepth(), 0u);

    // Only music overrides.
    const AudioControllerPtr click = manager_->LoadSoundFX(kClick, true, 1.0f);
    manager_->PlayMusicAudioOverride(click, 1.0f, 0.5f);
    EXPECT_EQ(manager_->AudioOverrideDepth(), 0u);
}

TEST_F(AudioManagerTest, WithMusicOffAnOverrideRecordsOnlyItsOwnTrack) {
    const AudioControllerPtr menu = manager_->LoadMusic(kMenu, 1.0f);
    const AudioControllerPtr result = manager_->LoadMusic(kResult, 1.0f);
    manager_->PlayAudio(menu, true, 1.0f, 0);
    manager_->SetVolumeMusic(0.0f);
    EXPECT_FLOAT_EQ(menu->Volume(), 0.0f);
    manager_->PlayMusicAudioOverride(result, 1.0f, 0.0f);
    manager_->SetVolumeMusic(1.0f);  // both sources at MaxVolume again
    manager_->RestoreFromAudioOverride(0.0f);
    EXPECT_FLOAT_EQ(result->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(menu->Volume(), 1.0f);  // the restore did not touch it
}

TEST_F(AudioManagerTest, OneShotCopiesPlayAtTheEffectsVolumeAndGoAfterLengthPlusDelay) {
    const AudioControllerPtr click = manager_->LoadSoundFX(kClick, /*is2D=*/false, 0.8f);
    const AudioControllerPtr menu = manager_->LoadMusic(kMenu, 1.0f);
    click->AudioSource()->transform()->SetPosition({3, 4, 5});
    click->AudioSource()->SetLoop(true);
    manager_->SetVolumeSoundFX(0.5f);
    manager_->SetVolumeMusic(0.25f);

    const std::size_t before = world_->objectCount();
    manager_->PlayAudioNewInstance(click, 0.5f, 0.25f);
    ASSERT_EQ(world_->objectCount(), before + 1);
    std::vector<AudioSource*> sources;
    world_->FindObjectsOfType<AudioSource>(sources);
    AudioSource* copy = sources.back();
    ASSERT_NE(copy, click->AudioSource());
    Engine::Ref<Engine::GameObject> copyObject = copy->gameObject();
    EXPECT_EQ(copyObject->name(), "");
    EXPECT_EQ(copy->transform()->position(), (Engine::Vector3{3, 4, 5}));
    EXPECT_EQ(copy->clip(), click->AudioSource()->clip());
    EXPECT_TRUE(copy->loop());
    EXPECT_EQ(copy->spatialBlend(), 0.0f);  // the copy is 2D even for a 3D effect
    EXPECT_FLOAT_EQ(copy->volume(), 0.8f * 0.5f * 0.5f);
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_FLOAT_EQ(copy->time(), 0.0f);  // waiting for its delay

    // Destroyed after 0.5 s of clip plus 0.25 s of delay, in game time: a time scale of 0 holds it.
    Engine::Time::SetTimeScale(0);
    Run(2.0f);
    EXPECT_TRUE(copyObject);
    Engine::Time::SetTimeScale(1);
    Run(0.625f);
    EXPECT_TRUE(copyObject);
    Run(0.125f);
    EXPECT_FALSE(copyObject);

    // A delay below 0 plays at once, and the copy lives exactly the clip's length, not less.
    manager_->PlayAudioNewInstance(click, 1.0f, -0.25f);
    sources.clear();
    world_->FindObjectsOfType<AudioSource>(sources);
    Engine::Ref<Engine::GameObject> early = sources.back()->gameObject();
    EXPECT_TRUE(sources.back()->isPlaying());
    Run(0.375f);
    EXPECT_TRUE(early);
    Run(0.125f);
    EXPECT_FALSE(early);

    // A music controller's copy plays at the effects volume too; a foreign controller gets no copy.
    manager_->PlayAudioNewInstance(menu, 1.0f, 0);
    sources.clear();
    world_->FindObjectsOfType<AudioSource>(sources);
    EXPECT_FLOAT_EQ(sources.back()->volume(), 0.5f);
    const std::size_t now = world_->objectCount();
    manager_->PlayAudioNewInstance(std::make_shared<AudioController>(click->AudioSource(), kClick, 1.0f));
    EXPECT_EQ(world_->objectCount(), now);
}

TEST_F(AudioManagerTest, PausedIsTheGlobalAudioPause) {
    const AudioControllerPtr click = manager_->LoadSoundFX(kClick, true, 1.0f);
    manager_->PlayAudio(click);
    EXPECT_FALSE(manager_->Paused());
    manager_->SetPaused(true);
    EXPECT_TRUE(manager_->Paused());
    EXPECT_TRUE(Engine::AudioListener::pause());
    Run(1.0f);
    EXPECT_TRUE(Playing(click));  // held, not ended
    manager_->SetPaused(false);
    Run(0.5f);
    EXPECT_FALSE(Playing(click));
}

TEST_F(AudioManagerTest, FreeAudioDropsTheSourceAndTheController) {
    const AudioControllerPtr click = manager_->LoadSoundFX(kClick, true, 1.0f);
    Engine::Ref<Engine::GameObject> object = click->AudioSource()->gameObject();
    manager_->FreeAudio(click);
    EXPECT_EQ(manager_->GetSoundFX(kClick), nullptr);
    world_->Tick(0.1f);
    EXPECT_TRUE(object);
    EXPECT_EQ(object->GetComponent<AudioSource>(), nullptr);
    EXPECT_EQ(click->AudioSource(), nullptr);
    EXPECT_FLOAT_EQ(click->Volume(), 0.0f);
    // It is now foreign: copies and playing do nothing, and nothing breaks.
    const std::size_t count = world_->objectCount();
    manager_->PlayAudioNewInstance(click);
    manager_->PlayAudio(click);
    EXPECT_EQ(world_->objectCount(), count);
}

}  // namespace
