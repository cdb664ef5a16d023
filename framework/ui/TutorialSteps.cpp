/*
 * Holds the behaviour of the tutorial step kinds, which are built on the same three calls:
 * BeforeStep prepares on entry, Execute reports through hasFinished whether the step is done, and
 * BeforeNextStep cleans up on leaving. The click steps subscribe to a control on entry and let the
 * handler set a flag that Execute reads. The timed step sums frame times, and the custom event
 * step hands its subscribing and unsubscribing to one callback. The jump steps leave hasFinished
 * false and move the timeline themselves through the tutorial manager.
 */
#include "framework/ui/TutorialSteps.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/ui/TutorialManager.h"

namespace TessaroPlatform::UI {

// --- Execute
// ------------------------------------------------------------------------------------------------

TutorialStepExecute::TutorialStepExecute(ExecutionCallback executionCallback, std::any customData)
    : TutorialStep(std::move(customData)), executionCallback_(std::move(executionCallback)) {}

// Finishes in the same call that runs the callback, and also finishes at once when there is no
// callback.
void TutorialStepExecute::Execute(bool& hasFinished) {
    if (executionCallback_) executionCallback_(CustomData());
    hasFinished = true;
}

// --- Show message
// -------------------------------------------------------------------------------------------

TutorialStepShowMessage::TutorialStepShowMessage(std::string message, ControlInput* controlInput,
                                                 ShowMessageCallback showMessageCallback,
                                                 WaitControlInputClickCallback onControlInputClicked,
                                                 std::any customData)
    : TutorialStep(std::move(customData)),
      message_(std::move(message)),
      controlInput_(controlInput),
      showMessageCallback_(std::move(showMessageCallback)),
      onControlInputClicked_(std::move(onControlInputClicked)) {}

// Removes the handler, which is bound to this object, so that a later click does not call into a
// destroyed step.
TutorialStepShowMessage::~TutorialStepShowMessage() {
    Unsubscribe();
}

// Looks the control up afresh, since it may have been destroyed in the meantime; then there is
// nothing to remove the handler from.
void TutorialStepShowMessage::Unsubscribe() {
    if (ControlInput* control = controlInput_.get())
        control->OnInputClickEvent().Remove(this, &TutorialStepShowMessage::OnRegisteredControlClick);
}

void TutorialStepShowMessage::BeforeStep() {
    controlClicked_ = false;
    if (showMessageCallback_) showMessageCallback_(message_, CustomData());
    // Subscribed after the message callback, so a click raised while that callback runs is not
    // counted.
    if (ControlInput* control = controlInput_.get())
        control->OnInputClickEvent().AddOnce(this, &TutorialStepShowMessage::OnRegisteredControlClick);
}

void TutorialStepShowMessage::Execute(bool& hasFinished) {
    hasFinished = controlInput_.get() == nullptr || controlClicked_;
}

void TutorialStepShowMessage::BeforeNextStep() {
    Unsubscribe();
}

void TutorialStepShowMessage::OnRegisteredControlClick(IControlInput* /*control*/,
                                                       Engine::PointerEventData& /*eventData*/) {
    // The subscription goes first, so a further click raised by the callback does not enter this
    // handler again.
    Unsubscribe();
    if (onControlInputClicked_) onControlInputClicked_(controlInput_.get(), CustomData());
    // Set last: Execute sees the click only after the callback has returned.
    controlClicked_ = true;
}

// --- Wait for a click
// ---------------------------------------------------------------------------------------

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

void TutorialStepWaitControlInput::Unsubscribe() {
    if (ControlInput* control = controlInput_.get())
        control->OnInputClickEvent().Remove(this, &TutorialStepWaitControlInput::OnRegisteredControlClick);
}

void TutorialStepWaitControlInput::BeforeStep() {
    // A step reached again by a jump must wait for a new click, not reuse the old one.
    controlClicked_ = false;
    // The callback is called even without a control, with a null pointer, so it must check for
    // that.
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
    if (onControlInputClicked_) onControlInputClicked_(controlInput_.get(), optionalText_, CustomData());
    controlClicked_ = true;
}

// --- Wait seconds
// -------------------------------------------------------------------------------------------

TutorialStepWaitSeconds::TutorialStepWaitSeconds(float secondsToWait, bool realtime,
                                                 ExecutionCallback onBeginWait,
                                                 ExecutionCallback onWaitFinished, std::any customData)
    : TutorialStep(std::move(customData)),
      secondsToWait_(secondsToWait),
      realtime_(realtime),
      onBeginWait_(std::move(onBeginWait)),
      onWaitFinished_(std::move(onWaitFinished)) {}

void TutorialStepWaitSeconds::BeforeStep() {
    // Reset before the callback; the time starts to count with the first Execute, not here.
    timer_ = 0.0f;
    if (onBeginWait_) onBeginWait_(CustomData());
}

void TutorialStepWaitSeconds::Execute(bool& hasFinished) {
    timer_ += realtime_ ? Engine::Time::unscaledDeltaTime() : Engine::Time::deltaTime();
    // A wait of 0 seconds is over at the first execution.
    hasFinished = timer_ >= secondsToWait_;
}

// Does not look at the timer: the callback runs on every call, also when the step is left before
// the time is up.
void TutorialStepWaitSeconds::BeforeNextStep() {
    if (onWaitFinished_) onWaitFinished_(CustomData());
}

// --- Custom event
// -------------------------------------------------------------------------------------------

TutorialStepCustomEvent::TutorialStepCustomEvent(CustomEventSubscribeCallback subscribeCallback,
                                                 std::any customData)
    : TutorialStep(std::move(customData)), subscribeCallback_(std::move(subscribeCallback)) {}

// One callback serves both directions: true asks it to subscribe, false in BeforeNextStep to
// unsubscribe, with the same custom data.
void TutorialStepCustomEvent::BeforeStep() {
    if (subscribeCallback_) subscribeCallback_(true, CustomData());
}

void TutorialStepCustomEvent::BeforeNextStep() {
    if (subscribeCallback_) subscribeCallback_(false, CustomData());
}

// --- Jumps
// --------------------------------------------------------------------------------------------------

namespace {
// Shared by both jump steps. A missing manager is logged on each attempt and gives null, on which
// the callers return without jumping.
TutorialManager* Manager() {
    TutorialManager* manager = TutorialManager::Instance();
    if (manager == nullptr) Engine::Log::Warning("Tutorial jump without a tutorial manager");
    return manager;
}
}  // namespace

TutorialStepGoToLabel::TutorialStepGoToLabel(std::string label, int maxLoops,
                                             BeforeJumpCallback beforeJumpCallback, std::any customData)
    : TutorialStep(std::move(customData)),
      label_(std::move(label)),
      maxLoops_(maxLoops),
      beforeJumpCallback_(std::move(beforeJumpCallback)) {}

void TutorialStepGoToLabel::Execute(bool& hasFinished) {
    hasFinished = false;
    TutorialManager* manager = Manager();
    if (manager == nullptr || Timeline() == nullptr) return;
    if (maxLoops_ < 0 || loopCounter_ < maxLoops_) {
        if (beforeJumpCallback_) beforeJumpCallback_(label_, CustomData());
        // Counted before the jump is requested and not reset on entry, so coming back to this step
        // later goes on from the old count.
        ++loopCounter_;
        manager->GoToLabel(Timeline(), Timeline()->GetLabelStep(label_));
    } else {
        // hasFinished stays false here too, because this call itself advances the timeline.
        manager->NextStep(Timeline());
    }
}

TutorialStepGoToLabelConditional::TutorialStepGoToLabelConditional(ComparisonCallback comparisonCallback,
                                                                   std::string labelTrue,
                                                                   std::string labelFalse,
                                                                   BeforeJumpCallback beforeJumpCallbackTrue,
                                                                   BeforeJumpCallback beforeJumpCallbackFalse,
                                                                   std::any customData)
    : TutorialStep(std::move(customData)),
      comparisonCallback_(std::move(comparisonCallback)),
      labelTrue_(std::move(labelTrue)),
      labelFalse_(std::move(labelFalse)),
      beforeJumpCallbackTrue_(std::move(beforeJumpCallbackTrue)),
      beforeJumpCallbackFalse_(std::move(beforeJumpCallbackFalse)) {}

void TutorialStepGoToLabelConditional::Execute(bool& hasFinished) {
    hasFinished = false;
    TutorialManager* manager = Manager();
    if (manager == nullptr || Timeline() == nullptr) return;
    // Asked anew on every execution, so the same step can branch differently when the timeline
    // comes back to it.
    const bool condition = comparisonCallback_ ? comparisonCallback_(CustomData()) : false;
    // Both references are bound to members, so nothing is copied; the same condition picks label
    // and callback, which keeps them paired.
    const std::string& target = condition ? labelTrue_ : labelFalse_;
    const BeforeJumpCallback& before = condition ? beforeJumpCallbackTrue_ : beforeJumpCallbackFalse_;
    if (before) before(target, CustomData());
    manager->GoToLabel(Timeline(), Timeline()->GetLabelStep(target));
}

}  // namespace TessaroPlatform::UI
