/*
 * Hands the control and a text to a callback on entry, then waits until the control's click event
 * has set controlClicked_.
 */
#include "framework/ui/TutorialStepWaitControlInput.h"

#include <utility>

namespace TessaroPlatform::UI {

TutorialStepWaitControlInput::TutorialStepWaitControlInput(
    ControlInput* controlInput, WaitControlInputClickCallback waitControlInputCallback,
    std::string optionalText, WaitControlInputClickCallback onControlInputClicked, std::any customData)
    : TutorialStep(std::move(customData)),
      controlInput_(controlInput),
      waitControlInputCallback_(std::move(waitControlInputCallback)),
      optionalText_(std::move(optionalText)),
      onControlInputClicked_(std::move(onControlInputClicked)) {}

TutorialStepWaitControlInput::~TutorialStepWaitControlInput() {
    Unsubscribe();
}

// Does nothing when the control no longer exists. Called from the click handler, on leaving the
// step and from the destructor, so it can run more than once per entry.
void TutorialStepWaitControlInput::Unsubscribe() {
    if (ControlInput* control = controlInput_.get())
        control->OnInputClickEvent().Remove(this, &TutorialStepWaitControlInput::OnRegisteredControlClick);
}

void TutorialStepWaitControlInput::BeforeStep() {
    controlClicked_ = false;
    // Runs before the subscription and gets a null control when none is set or it is gone.
    if (waitControlInputCallback_)
        waitControlInputCallback_(controlInput_.get(), optionalText_, CustomData());
    if (ControlInput* control = controlInput_.get())
        control->OnInputClickEvent().AddOnce(this, &TutorialStepWaitControlInput::OnRegisteredControlClick);
}

void TutorialStepWaitControlInput::BeforeNextStep() {
    Unsubscribe();
}

void TutorialStepWaitControlInput::OnRegisteredControlClick(IControlInput* /*control*/,
                                                            Engine::PointerEventData& /*eventData*/) {
    Unsubscribe();
    // The callback runs before the flag is set, so the step is still unfinished while it runs.
    if (onControlInputClicked_) onControlInputClicked_(controlInput_.get(), optionalText_, CustomData());
    controlClicked_ = true;
}

}  // namespace TessaroPlatform::UI
