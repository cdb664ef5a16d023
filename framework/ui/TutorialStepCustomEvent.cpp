/*
 * Calls one callback with true on entry and false on leaving, with the same custom data, so the
 * callback must undo on false what it attached on true. An empty callback is skipped, and the step
 * still waits.
 */
#include "framework/ui/TutorialStepCustomEvent.h"

#include <utility>

namespace TessaroPlatform::UI {

TutorialStepCustomEvent::TutorialStepCustomEvent(CustomEventSubscribeCallback subscribeCallback,
                                                 std::any customData)
    : TutorialStep(std::move(customData)), subscribeCallback_(std::move(subscribeCallback)) {}

void TutorialStepCustomEvent::BeforeStep() {
    if (subscribeCallback_) subscribeCallback_(true, CustomData());
}

void TutorialStepCustomEvent::BeforeNextStep() {
    if (subscribeCallback_) subscribeCallback_(false, CustomData());
}

}  // namespace TessaroPlatform::UI
