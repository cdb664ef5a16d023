/*
 * Turns screen transitions and control input into calls on the audio manager. `Start` hooks one
 * handler for transitions and three for input, and from then on those events drive the work. A
 * transition resolves both screens to loaded tracks and handles the incoming side before the
 * outgoing one. An input event looks up its action id in one of the three maps filled by the
 * register methods. The audio manager is fetched anew for each event, so an event without one has
 * no effect.
 */
#include "framework/core/Bindings/AudioManagerBindings.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "framework/core/Audio/AudioManager.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/ScreenController.h"
#include "framework/ui/ScreenManager.h"

namespace TessaroPlatform::Bindings {
namespace {

using Audio::AudioControllerPtr;
using Audio::AudioManager;

// The loaded music track a screen names; null for no screen, no name or a name no track was loaded from.
AudioControllerPtr MusicOf(const AudioManager& audio, const UI::ScreenController* screen) {
    if (screen == nullptr) return nullptr;
    const std::string name = screen->AudioName();
    if (name.empty()) return nullptr;
    return audio.GetMusic(name);
}

}  // namespace

// Without a screen manager only the transition handler is left out; the three input handlers are
// added either way, so button sounds still work.
void AudioManagerBindings::Start() {
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    if (screens == nullptr) {
        Engine::Log::Error("AudioManagerBindings: there is no screen manager to bind to");
    } else {
        // The handlers stay for the run; they check that the bindings still exist.
        const Engine::Ref<AudioManagerBindings> self = this;
        screens->OnScreenTransitionRequest.Add(
            [self](UI::ScreenController* in, UI::ScreenController* out, float duration, bool isClose) {
                if (self) self->OnScreenTransitionRequest(in, out, duration, isClose);
            });
    }
    const Engine::Ref<AudioManagerBindings> self = this;
    UI::ControlInput::OnGlobalInputDown().Add(
        [self](UI::IControlInput* control, Engine::PointerEventData& data) {
            if (self) self->OnGlobalInputDown(control, data);
        });
    UI::ControlInput::OnGlobalInputUp().Add(
        [self](UI::IControlInput* control, Engine::PointerEventData& data) {
            if (self) self->OnGlobalInputUp(control, data);
        });
    UI::ControlInput::OnGlobalInputClick().Add(
        [self](UI::IControlInput* control, Engine::PointerEventData& data) {
            if (self) self->OnGlobalInputClick(control, data);
        });
}

// Assigning through the index adds the id or replaces its sound. A null controller can be stored
// too: the id then counts as bound, but playing it does nothing.
void AudioManagerBindings::RegisterOnGlobalInputDownAudio(UI::ButtonActionId actionId,
                                                          AudioControllerPtr audioController) {
    audiosOnGlobalInputDown_[actionId] = std::move(audioController);
}

void AudioManagerBindings::RegisterOnGlobalInputUpAudio(UI::ButtonActionId actionId,
                                                        AudioControllerPtr audioController) {
    audiosOnGlobalInputUp_[actionId] = std::move(audioController);
}

void AudioManagerBindings::RegisterOnGlobalInputClickAudio(UI::ButtonActionId actionId,
                                                           AudioControllerPtr audioController) {
    audiosOnGlobalInputClick_[actionId] = std::move(audioController);
}

void AudioManagerBindings::OnScreenTransitionRequest(UI::ScreenController* screenControllerIn,
                                                     UI::ScreenController* screenControllerOut,
                                                     float duration, bool isCloseScreen) {
    AudioManager* audio = AudioManager::Instance();
    if (audio == nullptr) return;
    const AudioControllerPtr musicIn = MusicOf(*audio, screenControllerIn);
    const AudioControllerPtr musicOut = MusicOf(*audio, screenControllerOut);
    // The same track on both sides plays on without a restart or a fade.
    if (musicIn && musicIn == musicOut) return;

    // The incoming side first: an override pushed here records the outgoing track still audible.
    if (musicIn) {
        if (!screenControllerIn->AudioOverrides()) {
            // Playing comes before the fade because a fade takes the controller's current volume
            // as its start. Set to 0 here, the track rises from silence.
            audio->PlayAudio(musicIn, screenControllerIn->AudioLoop(), 0.0f, 0.0f);
            audio->StartFade(musicIn, screenControllerIn->AudioVolume(), duration, false);
        } else if (!isCloseScreen) {
            // Pushed only when the screen opens. On a close, the overriding screen coming back was
            // merely covered and its override is still on the stack, so a second push would need a
            // second restore.
            audio->PlayMusicAudioOverride(musicIn, screenControllerIn->AudioVolume(), duration);
        }
    }
    if (musicOut) {
        if (!screenControllerOut->AudioOverrides()) {
            audio->StartFade(musicOut, 0.0f, duration, true);
        } else if (isCloseScreen) {
            // The restore names no track: it undoes the latest override, so overriding screens
            // have to close in the reverse of their opening order.
            audio->RestoreFromAudioOverride(duration);
        }
        // An overriding screen covered by another keeps its override in force.
    }
}

void AudioManagerBindings::PlayBound(const SoundMap& sounds, UI::ButtonActionId actionId) {
    if (actionId == UI::ButtonActionId::None) return;
    auto it = sounds.find(actionId);
    if (it == sounds.end()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudio(it->second, false, 1.0f, 0.0f);
}

// Only a ControlInput carries action ids.
void AudioManagerBindings::OnGlobalInputDown(UI::IControlInput* controlInput, Engine::PointerEventData&) {
    // The cast gives null for a null control as well as for any other kind of `IControlInput`, so
    // both are passed over.
    if (const auto* control = dynamic_cast<UI::ControlInput*>(controlInput))
        PlayBound(audiosOnGlobalInputDown_, control->ActionOnDown());
}

void AudioManagerBindings::OnGlobalInputUp(UI::IControlInput* controlInput, Engine::PointerEventData&) {
    if (const auto* control = dynamic_cast<UI::ControlInput*>(controlInput))
        PlayBound(audiosOnGlobalInputUp_, control->ActionOnUp());
}

void AudioManagerBindings::OnGlobalInputClick(UI::IControlInput* controlInput, Engine::PointerEventData&) {
    if (const auto* control = dynamic_cast<UI::ControlInput*>(controlInput))
        PlayBound(audiosOnGlobalInputClick_, control->ActionOnClick());
}

}  // namespace TessaroPlatform::Bindings
