/*
 * Evaluates a condition each time it executes, picks the matching label and callback, and sends
 * the timeline to that label through the tutorial manager.
 */
#include "framework/ui/TutorialStepGoToLabelConditional.h"

#include <utility>

#include "framework/ui/TutorialManager.h"

namespace TessaroPlatform::UI {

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
    TutorialManager* manager = JumpManager();
    // hasFinished is already false here, so without a manager or a timeline the step neither jumps
    // nor ends.
    if (manager == nullptr || Timeline() == nullptr) return;
    // An empty comparison callback counts as false and leads to labelFalse_.
    const bool condition = comparisonCallback_ ? comparisonCallback_(CustomData()) : false;
    const std::string& target = condition ? labelTrue_ : labelFalse_;
    const BeforeJumpCallback& before = condition ? beforeJumpCallbackTrue_ : beforeJumpCallbackFalse_;
    if (before) before(target, CustomData());
    // The label is looked up only after the callback has run; an undefined one gives -1, which is
    // handed to the manager unchanged.
    manager->GoToLabel(Timeline(), Timeline()->GetLabelStep(target));
}

}  // namespace TessaroPlatform::UI
