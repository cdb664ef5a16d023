#pragma once

#include <any>
#include <functional>

#include "framework/ui/TutorialStep.h"

namespace TessaroPlatform::UI {

// Waits a number of seconds of game time, or of unscaled time when `realtime` is set, counted from the first
// execution (whose frame counts in full).
class TutorialStepWaitSeconds : public TutorialStep {
  public:
    using ExecutionCallback = std::function<void(const std::any& customData)>;

    TutorialStepWaitSeconds(float secondsToWait, bool realtime, ExecutionCallback onBeginWait = nullptr,
                            ExecutionCallback onWaitFinished = nullptr, std::any customData = {});

    void BeforeStep() override;
    void Execute(bool& hasFinished) override;
    void BeforeNextStep() override;

  private:
    float secondsToWait_;
    bool realtime_;
    ExecutionCallback onBeginWait_;
    ExecutionCallback onWaitFinished_;
    float timer_ = 0.0f;
};

}  // namespace TessaroPlatform::UI
