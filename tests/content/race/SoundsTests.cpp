// The sound table: what it loads, in which category, with which volume ceiling, and the button sounds it
// binds.
#include "game/race/Sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/core/Bindings/AudioManagerBindings.h"
#include "framework/ui/ControlInput.h"
#include "tests/content/race/RaceTestSupport.h"

namespace Game::Testing {
namespace {

using Controller = TessaroPlatform::Audio::AudioControllerPtr;

// The race session has loaded the table (as start-up does).
using SoundTable = RaceTest;

// Compares the sound handles with what the audio manager holds under their names, then clicks a
// control under different action ids and looks for the bound sound playing. Both tests rely on the
// fixture's SetUp, which readies the session and with it the table and the bindings; neither
// begins a race. The handles link the two halves, because the controllers checked in the first
// test are the ones expected to play in the second.
TEST_F(SoundTable, LoadsBothTracksAndEveryEffectInTwoDimensionsWithItsCeiling) {
    auto* audio = TessaroPlatform::Audio::AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->GetMusic(Sounds::kMusicGame), nullptr);
    EXPECT_FLOAT_EQ(audio->GetMusic(Sounds::kMusicGame)->MaxVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->GetMusic(Sounds::kMusicMenu)->MaxVolume(), 0.5f);
    // The order of this list matters: the loop below expects rising instance ids, so a new sound
    // belongs at the place where the table loads it, with its ceiling beside it.
    const std::vector<std::pair<Controller, float>> effects = {
        {Sounds::AudioNitroButtonSuccess(), 0.5f},
        {Sounds::AudioNitroButtonFail(), 1.0f},
        {Sounds::AudioUberNitroEnter(), 1.0f},
        {Sounds::AudioUberNitroLoop(), 1.0f},
        {Sounds::AudioUberNitroEnd(), 0.6f},
        {Sounds::AudioSkidLoop(), 0.15f},
        {Sounds::AudioSlomo(), 1.0f},
        {Sounds::AudioDriftStart(), 1.0f},
        {Sounds::AudioDriftLoop(), 0.8f},
        {Sounds::AudioCombo(), 1.0f},
        {Sounds::AudioStartPassBy(), 1.0f},
        {Sounds::AudioFinish(), 1.0f},
        {Sounds::AudioFinishCar(), 1.0f},
        {Sounds::AudioButton(), 1.0f},
        {Sounds::AudioButtonBack(), 1.0f},
        {Sounds::AudioButtonChangeScreen(), 1.0f},
        {Sounds::AudioButtonEnterVs(), 1.0f},
        {Sounds::AudioButtonSelection(), 1.0f},
        {Sounds::AudioGarageBuy(), 1.0f},
        {Sounds::AudioLoopMotor(), 1.0f},
        {Sounds::AudioResultCoins(), 0.5f},
        {Sounds::AudioResultLose(), 1.0f},
        {Sounds::AudioResultPanels(), 1.0f},
        {Sounds::AudioResultPoints(), 1.0f},
        {Sounds::AudioResultPointsLoop(), 0.4f},
        {Sounds::AudioResultWin(), 1.0f},
        {Sounds::AudioVsOutOfGas(), 1.0f},
        {Sounds::AudioVsPanels(), 1.0f},
        {Sounds::AudioVsStart(), 1.0f},
        {Sounds::AudioPanel1(), 1.0f},
        {Sounds::AudioPanel2(), 1.0f},
    };
    // Lies below zero so that a first id of 0 would still count as rising.
    int previous = -1;
    for (const auto& [effect, ceiling] : effects) {
        ASSERT_NE(effect, nullptr);
        // Looking the sound up by its own name must give back the same controller. Two different
        // controllers sharing one name would fail here for at least one of them.
        EXPECT_EQ(audio->GetSoundFX(effect->AudioName()), effect) << effect->AudioName();
        EXPECT_FLOAT_EQ(effect->MaxVolume(), ceiling) << effect->AudioName();
        // Fatal, unlike the checks around it, because the next lines read through the source.
        ASSERT_NE(effect->AudioSource(), nullptr);
        EXPECT_FLOAT_EQ(effect->AudioSource()->spatialBlend(), 0.0f) << effect->AudioName();
        // A controller can exist without its audio data; a clip shows that the asset was found as
        // well.
        EXPECT_NE(effect->AudioSource()->clip(), nullptr) << effect->AudioName();
        // Loaded in table order.
        EXPECT_GT(effect->AudioSource()->GetInstanceID(), previous) << effect->AudioName();
        // The comparison is strict, so a controller listed twice fails as surely as one out of
        // order.
        previous = effect->AudioSource()->GetInstanceID();
    }
    // The lookup above only compares names with themselves; this pins one of them to its full
    // resource path.
    EXPECT_EQ(Sounds::AudioSkidLoop()->AudioName(), "Audio/SFX/Game/Skid");
}

TEST_F(SoundTable, BindsTheClickSoundsToTheButtonActionIds) {
    auto* bindings = TessaroPlatform::Bindings::AudioManagerBindings::Instance();
    ASSERT_NE(bindings, nullptr);
    using TessaroPlatform::UI::ButtonActionId;
    // Action and sound names do not match throughout: ButtonBuy plays the garage purchase sound
    // and ButtonStartRace the versus start sound.
    const std::vector<std::pair<ButtonActionId, Controller>> clicks = {
        {ButtonActionId::Button, Sounds::AudioButton()},
        {ButtonActionId::ButtonBack, Sounds::AudioButtonBack()},
        {ButtonActionId::ButtonChangeScreen, Sounds::AudioButtonChangeScreen()},
        {ButtonActionId::ButtonEnterVs, Sounds::AudioButtonEnterVs()},
        {ButtonActionId::ButtonSelection, Sounds::AudioButtonSelection()},
        {ButtonActionId::ButtonBuy, Sounds::AudioGarageBuy()},
        {ButtonActionId::ButtonStartRace, Sounds::AudioVsStart()},
    };
    // One control serves for all the clicks; its action id is replaced before each, so the id
    // alone decides which sound plays.
    auto* control = Engine::GameObject::Create("Button")->AddComponent<TessaroPlatform::UI::ControlInput>();
    Engine::PointerEventData data;
    for (const auto& [id, sound] : clicks) {
        control->SetActionOnClick(id);
        // Calls the bindings' handler directly, so no layout, raycast or event system is involved.
        bindings->OnGlobalInputClick(control, data);
        // A sound from an earlier click may still be playing, but the listed sounds differ, so it
        // cannot stand in for the one checked now.
        EXPECT_TRUE(sound->AudioSource()->isPlaying()) << static_cast<int>(id);
    }
}

}  // namespace
}  // namespace Game::Testing
