/*
 * Adds up frame times in Execute until the requested seconds are reached, calling one callback on
 * entry and another on leaving.
 */
#include "framework/ui/TutorialStepWaitSeconds.h"

#include <utility>

#include "engine/core/Time.h"

namespace TessaroPlatform::UI {

TutorialStepWaitSeconds::TutorialStepWaitSeconds(float secondsToWait, bool realtime,
                                                 ExecutionCallback onBeginWait,
                                                 ExecutionCallback onWaitFinished, std::any customData)
    : TutorialStep(std::move(customData)),
      secondsToWait_(secondsToWait),
      realtime_(realtime),
      onBeginWait_(std::move(onBeginWait)),
      onWaitFinished_(std::move(onWaitFinished)) {}

void TutorialStepWaitSeconds::BeforeStep() {
    // Restarting from zero makes a step that is entered again wait its full time.
    timer_ = 0.0f;
    if (onBeginWait_) onBeginWait_(CustomData());
}

void TutorialStepWaitSeconds::Execute(bool& hasFinished) {
    timer_ += realtime_ ? Engine::Time::unscaledDeltaTime() : Engine::Time::deltaTime();
    // With 1.0 to wait and frames of 0.4 the sums are 0.4, 0.8 and 1.2, so the third execution
    // finishes.
    hasFinished = timer_ >= secondsToWait_;
}

void TutorialStepWaitSeconds::BeforeNextStep() {
    if (onWaitFinished_) onWaitFinished_(CustomData());
}

}  // namespace TessaroPlatform::UI
