/*
 * Loads the game's music and sound effects through the audio manager and ties some of the effects
 * to button actions. Two tables drive the loading: music is loaded by path alone, while each
 * effect row also names the field that receives its controller. The button bindings come last
 * because they are given those fields, so the effects must be loaded first. A missing audio
 * manager stops everything with an error, whereas missing bindings cost only the button sounds.
 */
#include "game/race/Sounds.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/core/Bindings/AudioManagerBindings.h"
#include "framework/ui/IControlInput.h"

namespace Game {

namespace {

// The path is a view that owns no text, so it must point to something that outlives the table,
// such as a string literal.
struct MusicEntry {
    std::string_view path;
    float maxVolume;
};

struct EffectEntry {
    std::string_view path;
    float maxVolume;
};

// The menu music is capped at half the volume of the game music.
constexpr std::array<MusicEntry, 2> kMusic = {{
    {Sounds::kMusicGame, 1.0f},
    {Sounds::kMusicMenu, 0.5f},
}};

}  // namespace

// Needs the audio manager to exist already: without one it returns before touching any field, and
// the sounds keep whatever they held.
void Sounds::LoadData() {
    auto* audio = TessaroPlatform::Audio::AudioManager::Instance();
    if (audio == nullptr) {
        Engine::Log::Error("Sounds: no audio manager to load the sound table with");
        return;
    }
    for (const MusicEntry& music : kMusic)
        audio->LoadMusic(std::string(music.path), music.maxVolume);

    // The effects in their loading order, each into its field.
    const std::array<std::pair<EffectEntry, AudioControllerPtr*>, 31> effects = {{
        {{"Audio/SFX/Game/NitroButtonSuccess", 0.5f}, &audioNitroButtonSuccess_},
        {{"Audio/SFX/Game/NitroButtonFail", 1.0f}, &audioNitroButtonFail_},
        {{"Audio/SFX/Game/UberNitroEnter", 1.0f}, &audioUberNitroEnter_},
        {{"Audio/SFX/Game/UberNitroLoop", 1.0f}, &audioUberNitroLoop_},
        {{"Audio/SFX/Game/UberNitroEnd", 0.6f}, &audioUberNitroEnd_},
        {{"Audio/SFX/Game/Skid", 0.15f}, &audioSkid_},
        {{"Audio/SFX/Game/Slomo", 1.0f}, &audioSlomo_},
        {{"Audio/SFX/Game/DriftStart", 1.0f}, &audioDriftStart_},
        {{"Audio/SFX/Game/DriftLoop", 0.8f}, &audioDriftLoop_},
        {{"Audio/SFX/Game/Combo", 1.0f}, &audioCombo_},
        {{"Audio/SFX/Game/StartPassBy", 1.0f}, &audioStartPassBy_},
        {{"Audio/SFX/Game/Finish", 1.0f}, &audioFinish_},
        {{"Audio/SFX/Game/FinishCar", 1.0f}, &audioFinishCar_},
        {{"Audio/SFX/UI/button", 1.0f}, &audioButton_},
        {{"Audio/SFX/UI/button_back", 1.0f}, &audioButtonBack_},
        {{"Audio/SFX/UI/button_change_screen", 1.0f}, &audioButtonChangeScreen_},
        {{"Audio/SFX/UI/button_enter_vs", 1.0f}, &audioButtonEnterVs_},
        {{"Audio/SFX/UI/button_selection", 1.0f}, &audioButtonSelection_},
        {{"Audio/SFX/UI/garage_buy", 1.0f}, &audioGarageBuy_},
        {{"Audio/SFX/UI/loop_motor", 1.0f}, &audioLoopMotor_},
        {{"Audio/SFX/UI/result_coins", 0.5f}, &audioResultCoins_},
        {{"Audio/SFX/UI/result_lose", 1.0f}, &audioResultLose_},
        {{"Audio/SFX/UI/result_panels", 1.0f}, &audioResultPanels_},
        {{"Audio/SFX/UI/result_points", 1.0f}, &audioResultPoints_},
        {{"Audio/SFX/UI/result_points_loop", 0.4f}, &audioResultPointsLoop_},
        {{"Audio/SFX/UI/result_win", 1.0f}, &audioResultWin_},
        {{"Audio/SFX/UI/vs_out_of_gas", 1.0f}, &audioVsOutOfGas_},
        {{"Audio/SFX/UI/vs_panels", 1.0f}, &audioVsPanels_},
        {{"Audio/SFX/UI/vs_start", 1.0f}, &audioVsStart_},
        {{"Audio/SFX/UI/panel_1", 1.0f}, &audioPanel1_},
        {{"Audio/SFX/UI/panel_2", 1.0f}, &audioPanel2_},
    }};
    // The array size must match the number of rows. Too many rows do not compile, but a size
    // larger than the table leaves trailing entries with a null field, and this loop would write
    // through it.
    for (const auto& [entry, field] : effects)
        *field = audio->LoadSoundFX(std::string(entry.path), /*is2D=*/true, entry.maxVolume);

    // Looked up only after the effects are in their fields, so returning early here still leaves
    // every effect loaded for direct use.
    auto* bindings = TessaroPlatform::Bindings::AudioManagerBindings::Instance();
    if (bindings == nullptr) {
        Engine::Log::Warning("Sounds: no button sound bindings; the buttons stay silent");
        return;
    }
    using TessaroPlatform::UI::ButtonActionId;
    // Each action is registered with the controller just loaded; done before the loop above, it
    // would pass on the fields' earlier contents.
    bindings->RegisterOnGlobalInputClickAudio(ButtonActionId::Button, audioButton_);
    bindings->RegisterOnGlobalInputClickAudio(ButtonActionId::ButtonBack, audioButtonBack_);
    bindings->RegisterOnGlobalInputClickAudio(ButtonActionId::ButtonChangeScreen, audioButtonChangeScreen_);
    bindings->RegisterOnGlobalInputClickAudio(ButtonActionId::ButtonEnterVs, audioButtonEnterVs_);
    bindings->RegisterOnGlobalInputClickAudio(ButtonActionId::ButtonSelection, audioButtonSelection_);
    // Buying and starting a race use the garage and versus sounds instead of one of the plain
    // button effects.
    bindings->RegisterOnGlobalInputClickAudio(ButtonActionId::ButtonBuy, audioGarageBuy_);
    bindings->RegisterOnGlobalInputClickAudio(ButtonActionId::ButtonStartRace, audioVsStart_);
}

}  // namespace Game
