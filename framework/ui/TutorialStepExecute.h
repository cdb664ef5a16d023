#pragma once

#include <any>
#include <functional>

#include "framework/ui/TutorialStep.h"

namespace TessaroPlatform::UI {

// Runs a callback once, at its first execution, and finishes.
class TutorialStepExecute : public TutorialStep {
  public:
    using ExecutionCallback = std::function<void(const std::any& customData)>;

    TutorialStepExecute(ExecutionCallback executionCallback, std::any customData = {});

    void BeforeStep() override {}
    void Execute(bool& hasFinished) override;
    void BeforeNextStep() override {}

  private:
    ExecutionCallback executionCallback_;
};

}  // namespace TessaroPlatform::UI
