/*
 * Stores steps in order and maps each label to a step index that jumps look up.
 */
#include "framework/ui/TutorialTimeline.h"

#include <memory>
#include <string>
#include <utility>

namespace TessaroPlatform::UI {

TutorialStep* TutorialTimeline::AddTutorialStep(std::unique_ptr<TutorialStep> newStep) {
    if (!newStep) return nullptr;
    newStep->timeline_ = this;
    steps_.push_back(std::move(newStep));
    return steps_.back().get();
}

void TutorialTimeline::DefineLabel(const std::string& label) {
    // With three steps added the label gets index 3, the fourth step; defining it again moves it.
    labels_[label] = StepCount();
}

int TutorialTimeline::GetLabelStep(const std::string& label) const {
    const auto it = labels_.find(label);
    return it == labels_.end() ? -1 : it->second;
}

}  // namespace TessaroPlatform::UI
