/*
 * Shows a message through a callback and then, if it was given a control, listens for a click on
 * it and reports finished once the click has come.
 */
#include "framework/ui/TutorialStepShowMessage.h"

#include <utility>

namespace TessaroPlatform::UI {

TutorialStepShowMessage::TutorialStepShowMessage(std::string message, ControlInput* controlInput,
                                                 ShowMessageCallback showMessageCallback,
                                                 WaitControlInputClickCallback onControlInputClicked,
                                                 std::any customData)
    : TutorialStep(std::move(customData)),
      message_(std::move(message)),
      controlInput_(controlInput),
      showMessageCallback_(std::move(showMessageCallback)),
      onControlInputClicked_(std::move(onControlInputClicked)) {}

// The event is given a pointer to this step, so the subscription must go before the step does.
TutorialStepShowMessage::~TutorialStepShowMessage() {
    Unsubscribe();
}

void TutorialStepShowMessage::Unsubscribe() {
    if (ControlInput* control = controlInput_.get())
        control->OnInputClickEvent().Remove(this, &TutorialStepShowMessage::OnRegisteredControlClick);
}

void TutorialStepShowMessage::BeforeStep() {
    // Cleared on each entry, so a click from an earlier run does not finish the step when a jump
    // returns to it.
    controlClicked_ = false;
    if (showMessageCallback_) showMessageCallback_(message_, CustomData());
    if (ControlInput* control = controlInput_.get())
        control->OnInputClickEvent().AddOnce(this, &TutorialStepShowMessage::OnRegisteredControlClick);
}

void TutorialStepShowMessage::Execute(bool& hasFinished) {
    // The reference is checked each time, so a control destroyed during the wait ends it.
    hasFinished = controlInput_.get() == nullptr || controlClicked_;
}

void TutorialStepShowMessage::BeforeNextStep() {
    Unsubscribe();
}

void TutorialStepShowMessage::OnRegisteredControlClick(IControlInput* /*control*/,
                                                       Engine::PointerEventData& /*eventData*/) {
    Unsubscribe();
    if (onControlInputClicked_) onControlInputClicked_(controlInput_.get(), CustomData());
    controlClicked_ = true;
}

}  // namespace TessaroPlatform::UI
