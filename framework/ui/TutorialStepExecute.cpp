/*
 * Runs its callback once per entry and reports finished at once, so the manager goes on to the
 * next step in the same frame.
 */
#include "framework/ui/TutorialStepExecute.h"

#include <utility>

namespace TessaroPlatform::UI {

TutorialStepExecute::TutorialStepExecute(ExecutionCallback executionCallback, std::any customData)
    : TutorialStep(std::move(customData)), executionCallback_(std::move(executionCallback)) {}

void TutorialStepExecute::Execute(bool& hasFinished) {
    if (executionCallback_) executionCallback_(CustomData());
    // Set even without a callback, so an empty step does not hold up the timeline.
    hasFinished = true;
}

}  // namespace TessaroPlatform::UI
