// Screen music and button sounds through the screen manager's transition requests and the controls' global
// events, on a manual real-time clock (frames of 0.125 s, exact in binary): fades run in real time, so the
// game's time scale is 0 throughout.
#include "framework/core/Bindings/AudioManagerBindings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/Resources.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/ui/ControlInput.h"
#include "tests/framework/ui/ScreenTestSupport.h"

namespace ScreenTest {
namespace {

using TessaroPlatform::Audio::AudioControllerPtr;
using TessaroPlatform::Audio::AudioManager;
using TessaroPlatform::Bindings::AudioManagerBindings;

constexpr const char* kMenu = "Test/Music/Menu";
constexpr const char* kRace = "Test/Music/Race";
constexpr const char* kResult = "Test/Music/Result";

// A test screen with the audio settings a screen declares.
template <int N>
class MusicScreen : public TestScreen<N> {
  public:
    std::string music;
    bool loop = true;
    bool overrides = false;
    float volume = 1.0f;

    std::string AudioName() const override { return music; }
    bool AudioLoop() const override { return loop; }
    bool AudioOverrides() const override { return overrides; }
    float AudioVolume() const override { return volume; }
};

class AudioBindingsTest : public ScreenFixture {
  protected:
    AudioBindingsTest() {
        for (const char* path : {kMenu, kRace, kResult})
            Engine::Resources::RegisterAudioClip(path, 30.0f);
        audio = Engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        bindings = Engine::GameObject::Create("AudioManagerBindings")->AddComponent<AudioManagerBindings>();
        menu = audio->LoadMusic(kMenu, 0.5f);
        race = audio->LoadMusic(kRace, 1.0f);
        result = audio->LoadMusic(kResult, 0.8f);
        Run(0.125f);  // the bindings subscribe in their first frame
        Engine::Time::SetTimeScale(0);
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.125f)
            world.Tick(0.125f);
    }
    bool ShowTimed(ScreenController* screen, int channel, ShowMode mode, float duration) {
        return manager->ShowScreen(screen, ShowParameters(channel, 0, 0, false, mode, duration,
                                                          std::make_shared<RecordingTransition>(),
                                                          std::make_shared<RecordingTransition>()));
    }
    bool ShowPopup(ScreenController* screen, float duration) {
        return manager->ShowScreenPopup(
            screen, ShowParametersPopup(0, 0, duration, std::make_shared<RecordingTransition>(),
                                        std::make_shared<RecordingTransition>()));
    }
    static float Level(const AudioControllerPtr& c) { return c->AudioSource()->volume(); }
    static bool Playing(const AudioControllerPtr& c) { return c->AudioSource()->isPlaying(); }
    static std::uint64_t PlayId(const AudioControllerPtr& c) { return c->AudioSource()->playId(); }

    AudioManager* audio = nullptr;
    AudioManagerBindings* bindings = nullptr;
    AudioControllerPtr menu;
    AudioControllerPtr race;
    AudioControllerPtr result;
};

TEST_F(AudioBindingsTest, ReplacingAScreenFadesItsTrackOutAndStartsAndFadesInTheNewOne) {
    auto* menus = Load<MusicScreen<1>>();
    auto* circuit = Load<MusicScreen<2>>();
    menus->music = kMenu;
    circuit->music = kRace;
    circuit->volume = 0.5f;
    circuit->loop = false;

    // The first screen of a channel starts its track; over no time it is at its volume at once.
    ASSERT_TRUE(Show(menus, 0));
    EXPECT_TRUE(Playing(menu));
    EXPECT_TRUE(menu->AudioSource()->loop());
    EXPECT_FLOAT_EQ(Level(menu), 0.5f);

    ASSERT_TRUE(ShowTimed(circuit, 0, ShowMode::Replace, 0.5f));
    EXPECT_TRUE(Playing(race));
    EXPECT_FALSE(race->AudioSource()->loop());
    EXPECT_FLOAT_EQ(race->AudioSource()->time(), 0.0f);
    EXPECT_FLOAT_EQ(Level(race), 0.0f) << "the new track starts silent";
    EXPECT_FLOAT_EQ(Level(menu), 0.5f);

    Run(0.25f);  // half the transition, in real time, with the game's time stopped
    EXPECT_FLOAT_EQ(Level(race), 0.25f);
    EXPECT_FLOAT_EQ(Level(menu), 0.25f);
    EXPECT_TRUE(Playing(menu));

    Run(0.25f);
    EXPECT_FLOAT_EQ(Level(race), 0.5f);
    EXPECT_FLOAT_EQ(Level(menu), 0.0f);
    EXPECT_FALSE(Playing(menu)) << "the old track stops at the end of its fade";
    EXPECT_TRUE(Playing(race));
    EXPECT_TRUE(audio->ActiveAudioFades().empty());
}

TEST_F(AudioBindingsTest, TwoScreensWithTheSameTrackLeaveItPlayingUntouched) {
    auto* garage = Load<MusicScreen<1>>();
    auto* upgrade = Load<MusicScreen<2>>();
    garage->music = kMenu;
    upgrade->music = kMenu;
    upgrade->volume = 0.2f;
    ASSERT_TRUE(Show(garage, 0));
    Run(1.0f);
    const std::uint64_t play = PlayId(menu);
    const float position = menu->AudioSource()->time();

    ASSERT_TRUE(ShowTimed(upgrade, 0, ShowMode::Push, 0.5f));
    EXPECT_TRUE(audio->ActiveAudioFades().empty());
    Run(1.0f);
    ASSERT_TRUE(manager->CloseScreen(0));
    EXPECT_TRUE(audio->ActiveAudioFades().empty());
    Run(1.0f);
    EXPECT_EQ(PlayId(menu), play) << "never restarted";
    EXPECT_FLOAT_EQ(menu->AudioSource()->time(), position + 2.0f);
    EXPECT_FLOAT_EQ(Level(menu), 0.5f) << "never faded to the upper screen's volume";
}

TEST_F(AudioBindingsTest, ClosingBackToAScreenWithOtherMusicRestartsItsTrack) {
    auto* menus = Load<MusicScreen<1>>();
    auto* versus = Load<MusicScreen<2>>();
    menus->music = kMenu;
    versus->music = kResult;
    ASSERT_TRUE(Show(menus, 0));
    ASSERT_TRUE(ShowTimed(versus, 0, ShowMode::Push, 0.5f));
    Run(1.0f);
    ASSERT_FALSE(Playing(menu));
    ASSERT_FLOAT_EQ(Level(result), 0.8f);
    const std::uint64_t menuPlay = PlayId(menu);

    ASSERT_TRUE(manager->CloseScreen(0, nullptr, 0.5f));
    EXPECT_TRUE(Playing(menu));
    EXPECT_NE(PlayId(menu), menuPlay);
    EXPECT_FLOAT_EQ(menu->AudioSource()->time(), 0.0f);
    EXPECT_FLOAT_EQ(Level(menu), 0.0f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(Level(menu), 0.25f);
    EXPECT_FLOAT_EQ(Level(result), 0.4f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(Level(menu), 0.5f);
    EXPECT_FALSE(Playing(result));
}

// A screen has no music without a name, with a name no track was loaded from, or with the name of a sound
// effect (only music counts). Covering a screen with music by one of them fades that music out and stops
// it; coming back starts it again.
TEST_F(AudioBindingsTest, AScreenWithoutMusicFadesOutTheMusicItCoversAndPlaysNothing) {
    Engine::Resources::RegisterAudioClip("Test/SFX/Click", 0.5f);
    audio->LoadSoundFX("Test/SFX/Click", true, 1.0f);
    auto* menus = Load<MusicScreen<1>>();
    auto* quiet = Load<MusicScreen<2>>();
    menus->music = kMenu;
    ASSERT_TRUE(Show(menus, 0));
    for (const char* name : {"", "Test/Music/Missing", "Test/SFX/Click"}) {
        SCOPED_TRACE(name);
        quiet->music = name;
        ASSERT_TRUE(ShowTimed(quiet, 0, ShowMode::Push, 0.5f));
        Run(0.25f);
        EXPECT_FLOAT_EQ(Level(menu), 0.25f);
        Run(0.25f);
        EXPECT_FALSE(Playing(menu));
        EXPECT_FALSE(Playing(race));
        EXPECT_FALSE(Playing(result));
        EXPECT_FALSE(Playing(audio->GetSoundFX("Test/SFX/Click")));

        Run(0.5f);  // the transition's clock starts on its third frame
        ASSERT_TRUE(manager->CloseScreen(0, nullptr, 0.5f));
        Run(1.0f);
        EXPECT_TRUE(Playing(menu));
        EXPECT_FLOAT_EQ(Level(menu), 0.5f);
    }
}

// Popups stand on channels of their own, so an overriding popup is shown over no screen of its channel: its
// track comes in through the override stack and the music underneath fades out, playing on silent, and
// comes back where it was when the popup closes.
TEST_F(AudioBindingsTest, AnOverridingScreenFadesTheMusicUnderneathOutAndBackWhenItCloses) {
    auto* menus = Load<MusicScreen<1>>();
    auto* prize = Load<MusicScreen<2>>();
    auto* message = Load<MusicScreen<3>>();
    menus->music = kMenu;
    prize->music = kResult;
    prize->overrides = true;
    prize->volume = 0.5f;
    ASSERT_TRUE(Show(menus, 0));

    ASSERT_TRUE(ShowPopup(prize, 0.5f));
    EXPECT_EQ(audio->AudioOverrideDepth(), 1u);
    EXPECT_TRUE(Playing(result));
    Run(1.0f);
    EXPECT_FLOAT_EQ(Level(result), 0.4f);
    EXPECT_FLOAT_EQ(Level(menu), 0.0f);
    EXPECT_TRUE(Playing(menu)) << "an override silences the music underneath without stopping it";
    const std::uint64_t menuPlay = PlayId(menu);

    // A screen pushed over the overriding one leaves the override in force, and coming back to it adds none.
    const int channel = manager->GetScreenChannel(prize);
    ASSERT_TRUE(ShowTimed(message, channel, ShowMode::Push, 0.5f));
    Run(1.0f);
    EXPECT_EQ(audio->AudioOverrideDepth(), 1u);
    EXPECT_FLOAT_EQ(Level(result), 0.4f);
    ASSERT_TRUE(manager->CloseScreen(channel, nullptr, 0.5f));
    Run(1.0f);
    EXPECT_EQ(audio->AudioOverrideDepth(), 1u);
    EXPECT_FLOAT_EQ(Level(result), 0.4f);

    ASSERT_TRUE(manager->CloseScreenPopup(nullptr, 0.5f));
    EXPECT_EQ(audio->AudioOverrideDepth(), 0u);
    Run(0.25f);
    EXPECT_FLOAT_EQ(Level(menu), 0.25f);
    EXPECT_FLOAT_EQ(Level(result), 0.2f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(Level(menu), 0.5f);
    EXPECT_EQ(PlayId(menu), menuPlay) << "the music underneath went on, it did not start over";
    EXPECT_FLOAT_EQ(Level(result), 0.0f);
}

// Leaving a race for the menus switches screens over no time: the race track must stop, or it would play
// again at full volume as soon as the music setting is switched off and on.
TEST_F(AudioBindingsTest, ATrackSwitchedOffOverNoTimeIsNeverHeardAgainAfterAVolumeChange) {
    auto* circuit = Load<MusicScreen<1>>();
    auto* menus = Load<MusicScreen<2>>();
    circuit->music = kRace;
    circuit->volume = 0.5f;
    menus->music = kMenu;
    ASSERT_TRUE(Show(circuit, 0));
    Run(1.0f);

    ASSERT_TRUE(Show(menus, 0, ShowMode::ReplaceAll));
    EXPECT_FALSE(Playing(race));
    EXPECT_TRUE(Playing(menu));
    EXPECT_FLOAT_EQ(Level(menu), 0.5f);

    audio->SetVolumeMusic(0);
    Run(0.5f);
    audio->SetVolumeMusic(1);
    Run(0.5f);
    EXPECT_FALSE(Playing(race)) << "the race track came back with the music setting";
    EXPECT_TRUE(Playing(menu));
    EXPECT_FLOAT_EQ(Level(menu), 0.5f);
}

class ButtonSoundsTest : public AudioBindingsTest {
  protected:
    ButtonSoundsTest() {
        for (int id = 1; id <= 7; ++id) {
            const std::string path = "Test/SFX/UI/" + std::to_string(id);
            Engine::Resources::RegisterAudioClip(path, 0.5f);
            sounds[id - 1] = audio->LoadSoundFX(path, true, 0.1f * static_cast<float>(id));
            bindings->RegisterOnGlobalInputClickAudio(static_cast<ButtonActionId>(id), sounds[id - 1]);
        }
        control = Engine::GameObject::Create("Button")->AddComponent<ControlInput>();
    }
    void Click() {
        Engine::PointerEventData data;
        control->OnPointerClick(data);
    }
    int PlayingCount() const {
        int count = 0;
        for (const AudioControllerPtr& s : sounds)
            count += Playing(s) ? 1 : 0;
        return count;
    }

    std::array<AudioControllerPtr, 7> sounds;
    ControlInput* control = nullptr;
};

TEST_F(ButtonSoundsTest, AClickPlaysTheSoundBoundToTheControlsClickActionAtOnce) {
    for (int id = 1; id <= 7; ++id) {
        SCOPED_TRACE(id);
        for (const AudioControllerPtr& s : sounds)
            audio->StopAudio(s);
        control->SetActionOnClick(static_cast<ButtonActionId>(id));
        Click();
        const AudioControllerPtr& sound = sounds[id - 1];
        EXPECT_TRUE(Playing(sound));
        EXPECT_EQ(PlayingCount(), 1);
        EXPECT_FALSE(sound->AudioSource()->loop());
        EXPECT_FLOAT_EQ(Level(sound), 0.1f * static_cast<float>(id));
    }
    for (const AudioControllerPtr& s : sounds)
        audio->StopAudio(s);
    control->SetActionOnClick(ButtonActionId::None);
    Click();
    EXPECT_EQ(PlayingCount(), 0);
}

TEST_F(ButtonSoundsTest, ASecondClickStartsTheSoundAgainAndOtherKindsOfInputPlayTheirOwnBindings) {
    control->SetActionOnClick(ButtonActionId::ButtonBack);
    Click();
    Run(0.25f);
    const AudioControllerPtr& back = sounds[1];
    ASSERT_FLOAT_EQ(back->AudioSource()->time(), 0.25f);
    const std::uint64_t play = PlayId(back);
    Click();
    EXPECT_NE(PlayId(back), play);
    EXPECT_FLOAT_EQ(back->AudioSource()->time(), 0.0f);
    audio->StopAudio(back);

    // Presses and releases play only what is bound for them; a click binding is not a press binding.
    Engine::PointerEventData data;
    control->SetActionOnDown(ButtonActionId::ButtonBack);
    control->SetActionOnUp(ButtonActionId::ButtonBuy);
    control->OnPointerDown(data);
    control->OnPointerUp(data);
    EXPECT_EQ(PlayingCount(), 0);
    bindings->RegisterOnGlobalInputDownAudio(ButtonActionId::ButtonBack, sounds[4]);
    bindings->RegisterOnGlobalInputUpAudio(ButtonActionId::ButtonBuy, sounds[6]);
    control->OnPointerDown(data);
    EXPECT_TRUE(Playing(sounds[4]));
    EXPECT_EQ(PlayingCount(), 1);
    control->OnPointerUp(data);
    EXPECT_TRUE(Playing(sounds[6]));
    EXPECT_EQ(PlayingCount(), 2);
    // A new binding of an id replaces the old one.
    bindings->RegisterOnGlobalInputClickAudio(ButtonActionId::ButtonBack, sounds[0]);
    Click();
    EXPECT_TRUE(Playing(sounds[0]));
    EXPECT_FALSE(Playing(back));
}

}  // namespace
}  // namespace ScreenTest
