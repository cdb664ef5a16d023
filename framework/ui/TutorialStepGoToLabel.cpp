/*
 * Moves its timeline to a label from inside Execute and counts the jumps; once the limit is used
 * up it advances to the next step instead.
 */
#include "framework/ui/TutorialStepGoToLabel.h"

#include <utility>

#include "framework/ui/TutorialManager.h"

namespace TessaroPlatform::UI {

TutorialStepGoToLabel::TutorialStepGoToLabel(std::string label, int maxLoops,
                                             BeforeJumpCallback beforeJumpCallback, std::any customData)
    : TutorialStep(std::move(customData)),
      label_(std::move(label)),
      maxLoops_(maxLoops),
      beforeJumpCallback_(std::move(beforeJumpCallback)) {}

void TutorialStepGoToLabel::Execute(bool& hasFinished) {
    hasFinished = false;
    TutorialManager* manager = JumpManager();
    if (manager == nullptr || Timeline() == nullptr) return;
    // With maxLoops_ at 2, executions one and two jump and the third moves on; at 0 the first one
    // already moves on.
    if (maxLoops_ < 0 || loopCounter_ < maxLoops_) {
        if (beforeJumpCallback_) beforeJumpCallback_(label_, CustomData());
        ++loopCounter_;
        manager->GoToLabel(Timeline(), Timeline()->GetLabelStep(label_));
    } else {
        manager->NextStep(Timeline());
    }
}

}  // namespace TessaroPlatform::UI
