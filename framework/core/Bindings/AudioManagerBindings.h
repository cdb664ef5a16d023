#pragma once

#include <map>

#include "engine/ui/PointerEventData.h"
#include "framework/core/Audio/AudioController.h"
#include "framework/core/Singleton.h"
#include "framework/ui/IControlInput.h"

namespace TessaroPlatform::UI {
class ScreenController;
}

namespace TessaroPlatform::Bindings {

// Ties the audio manager to the screens and the controls.
//
// Screen music: when the screen manager asks for a transition, the incoming screen's track (its
// `AudioName`, as loaded music) is started at relative volume 0 and faded to its `AudioVolume`, and the
// outgoing screen's track is faded out and stopped, both over the transition's duration in real time. When
// both screens name the same track it plays on untouched. A screen whose music `AudioOverrides` is played
// through the audio manager's override stack instead: pushed when the screen is shown, restored when it is
// closed, and left in force while a screen is shown above it. A screen without music, or naming no loaded
// track, does nothing for its side.
//
// Button sounds: every press, release and click of a `ControlInput` plays the sound bound to the control's
// action id for that kind of input (from its start, restarting it when it plays); `None` and ids without a
// binding play nothing.
//
// It subscribes at its first frame and stays subscribed for the run, so the boot scene creates it after the
// screen and audio managers and before anything that loads a screen.
class AudioManagerBindings : public DesignPatterns::Singleton<AudioManagerBindings> {
  public:
    // Binds the sound of one action id, replacing an earlier binding of that id.
    void RegisterOnGlobalInputDownAudio(UI::ButtonActionId actionId,
                                        Audio::AudioControllerPtr audioController);
    void RegisterOnGlobalInputUpAudio(UI::ButtonActionId actionId, Audio::AudioControllerPtr audioController);
    void RegisterOnGlobalInputClickAudio(UI::ButtonActionId actionId,
                                         Audio::AudioControllerPtr audioController);

    // The screen manager's transition request: the screen coming in and the one going out (either may be
    // null), the transition's duration in seconds and whether the move is a close.
    void OnScreenTransitionRequest(UI::ScreenController* screenControllerIn,
                                   UI::ScreenController* screenControllerOut, float duration,
                                   bool isCloseScreen);

    void OnGlobalInputDown(UI::IControlInput* controlInput, Engine::PointerEventData& eventData);
    void OnGlobalInputUp(UI::IControlInput* controlInput, Engine::PointerEventData& eventData);
    void OnGlobalInputClick(UI::IControlInput* controlInput, Engine::PointerEventData& eventData);

  protected:
    void Start() override;

  private:
    using SoundMap = std::map<UI::ButtonActionId, Audio::AudioControllerPtr>;

    static void PlayBound(const SoundMap& sounds, UI::ButtonActionId actionId);

    SoundMap audiosOnGlobalInputDown_;
    SoundMap audiosOnGlobalInputUp_;
    SoundMap audiosOnGlobalInputClick_;
};

}  // namespace TessaroPlatform::Bindings
