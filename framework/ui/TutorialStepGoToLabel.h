#pragma once

#include <any>
#include <functional>
#include <string>

#include "framework/ui/TutorialStep.h"

namespace TessaroPlatform::UI {

// Jumps to a label, at most `maxLoops` times over the step's whole life (a negative limit: always), and
// falls through to the next step once the limit is used up. Never reports finished: it moves the timeline
// itself, so the target is first executed on the next frame.
class TutorialStepGoToLabel : public TutorialStep {
  public:
    using BeforeJumpCallback = std::function<void(const std::string& label, const std::any& customData)>;

    TutorialStepGoToLabel(std::string label, int maxLoops = -1,
                          BeforeJumpCallback beforeJumpCallback = nullptr, std::any customData = {});

    void BeforeStep() override {}
    void Execute(bool& hasFinished) override;
    void BeforeNextStep() override {}

    int LoopCounter() const { return loopCounter_; }

  private:
    std::string label_;
    int maxLoops_;
    BeforeJumpCallback beforeJumpCallback_;
    int loopCounter_ = 0;
};

}  // namespace TessaroPlatform::UI
