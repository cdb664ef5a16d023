#pragma once

#include <string_view>

#include "framework/core/Audio/AudioController.h"

namespace Game {

// The game's table of audio: the two music tracks and every sound effect, loaded once at start-up through
// the audio manager. The effects' controllers stay here for the race, the menus and the result screen to
// play; the music is named by path (the screens' music bindings start it). Every field is null until
// LoadData has run.
class Sounds {
  public:
    using AudioControllerPtr = TessaroPlatform::Audio::AudioControllerPtr;

    static constexpr std::string_view kMusicGame = "Audio/Music/Game";
    static constexpr std::string_view kMusicMenu = "Audio/Music/music_menu_loop_1";

    // Loads the music, then every effect (all two-dimensional) in table order, and binds the button click
    // sounds to their action ids (1 to 7; None has none). Needs the audio manager; without the button sound
    // bindings the buttons stay silent (a warning says so).
    static void LoadData();

    static const AudioControllerPtr& AudioNitroButtonSuccess() { return audioNitroButtonSuccess_; }
    static const AudioControllerPtr& AudioNitroButtonFail() { return audioNitroButtonFail_; }
    static const AudioControllerPtr& AudioUberNitroEnter() { return audioUberNitroEnter_; }
    static const AudioControllerPtr& AudioUberNitroLoop() { return audioUberNitroLoop_; }
    static const AudioControllerPtr& AudioUberNitroEnd() { return audioUberNitroEnd_; }
    static const AudioControllerPtr& AudioSkidLoop() { return audioSkid_; }
    static const AudioControllerPtr& AudioSlomo() { return audioSlomo_; }
    static const AudioControllerPtr& AudioDriftStart() { return audioDriftStart_; }
    static const AudioControllerPtr& AudioDriftLoop() { return audioDriftLoop_; }
    static const AudioControllerPtr& AudioCombo() { return audioCombo_; }
    static const AudioControllerPtr& AudioStartPassBy() { return audioStartPassBy_; }
    static const AudioControllerPtr& AudioFinish() { return audioFinish_; }
    static const AudioControllerPtr& AudioFinishCar() { return audioFinishCar_; }
    static const AudioControllerPtr& AudioButton() { return audioButton_; }
    static const AudioControllerPtr& AudioButtonBack() { return audioButtonBack_; }
    static const AudioControllerPtr& AudioButtonChangeScreen() { return audioButtonChangeScreen_; }
    static const AudioControllerPtr& AudioButtonEnterVs() { return audioButtonEnterVs_; }
    static const AudioControllerPtr& AudioButtonSelection() { return audioButtonSelection_; }
    static const AudioControllerPtr& AudioGarageBuy() { return audioGarageBuy_; }
    static const AudioControllerPtr& AudioLoopMotor() { return audioLoopMotor_; }
    static const AudioControllerPtr& AudioResultCoins() { return audioResultCoins_; }
    static const AudioControllerPtr& AudioResultLose() { return audioResultLose_; }
    static const AudioControllerPtr& AudioResultPanels() { return audioResultPanels_; }
    static const AudioControllerPtr& AudioResultPoints() { return audioResultPoints_; }
    static const AudioControllerPtr& AudioResultPointsLoop() { return audioResultPointsLoop_; }
    static const AudioControllerPtr& AudioResultWin() { return audioResultWin_; }
    static const AudioControllerPtr& AudioVsOutOfGas() { return audioVsOutOfGas_; }
    static const AudioControllerPtr& AudioVsPanels() { return audioVsPanels_; }
    static const AudioControllerPtr& AudioVsStart() { return audioVsStart_; }
    static const AudioControllerPtr& AudioPanel1() { return audioPanel1_; }
    static const AudioControllerPtr& AudioPanel2() { return audioPanel2_; }

  private:
    static inline AudioControllerPtr audioNitroButtonSuccess_;
    static inline AudioControllerPtr audioNitroButtonFail_;
    static inline AudioControllerPtr audioUberNitroEnter_;
    static inline AudioControllerPtr audioUberNitroLoop_;
    static inline AudioControllerPtr audioUberNitroEnd_;
    static inline AudioControllerPtr audioSkid_;
    static inline AudioControllerPtr audioSlomo_;
    static inline AudioControllerPtr audioDriftStart_;
    static inline AudioControllerPtr audioDriftLoop_;
    static inline AudioControllerPtr audioCombo_;
    static inline AudioControllerPtr audioStartPassBy_;
    static inline AudioControllerPtr audioFinish_;
    static inline AudioControllerPtr audioFinishCar_;
    static inline AudioControllerPtr audioButton_;
    static inline AudioControllerPtr audioButtonBack_;
    static inline AudioControllerPtr audioButtonChangeScreen_;
    static inline AudioControllerPtr audioButtonEnterVs_;
    static inline AudioControllerPtr audioButtonSelection_;
    static inline AudioControllerPtr audioGarageBuy_;
    static inline AudioControllerPtr audioLoopMotor_;
    static inline AudioControllerPtr audioResultCoins_;
    static inline AudioControllerPtr audioResultLose_;
    static inline AudioControllerPtr audioResultPanels_;
    static inline AudioControllerPtr audioResultPoints_;
    static inline AudioControllerPtr audioResultPointsLoop_;
    static inline AudioControllerPtr audioResultWin_;
    static inline AudioControllerPtr audioVsOutOfGas_;
    static inline AudioControllerPtr audioVsPanels_;
    static inline AudioControllerPtr audioVsStart_;
    static inline AudioControllerPtr audioPanel1_;
    static inline AudioControllerPtr audioPanel2_;
};

}  // namespace Game
