/*
 * A step that branches the timeline: Execute asks the comparison, calls the callback that belongs
 * to the chosen label, then jumps there through the tutorial manager.
 */
#pragma once

#include <any>
#include <functional>
#include <string>

#include "framework/ui/TutorialStep.h"

namespace TessaroPlatform::UI {

// Jumps to one of two labels by a condition; like the plain jump it never reports finished.
class TutorialStepGoToLabelConditional : public TutorialStep {
  public:
    using ComparisonCallback = std::function<bool(const std::any& customData)>;
    using BeforeJumpCallback = std::function<void(const std::string& label, const std::any& customData)>;

    TutorialStepGoToLabelConditional(ComparisonCallback comparisonCallback, std::string labelTrue,
                                     std::string labelFalse,
                                     BeforeJumpCallback beforeJumpCallbackTrue = nullptr,
                                     BeforeJumpCallback beforeJumpCallbackFalse = nullptr,
                                     std::any customData = {});

    void BeforeStep() override {}
    void Execute(bool& hasFinished) override;
    void BeforeNextStep() override {}

  private:
    // May be empty; the condition is then false.
    ComparisonCallback comparisonCallback_;
    std::string labelTrue_;
    std::string labelFalse_;
    // Either may be empty. Only the callback of the chosen label runs, before the jump, and
    // receives that label together with the custom data.
    BeforeJumpCallback beforeJumpCallbackTrue_;
    BeforeJumpCallback beforeJumpCallbackFalse_;
};

}  // namespace TessaroPlatform::UI
