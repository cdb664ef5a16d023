#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/ui/TutorialStep.h"

namespace TessaroPlatform::UI {

// A named, ordered list of steps with labels that name step positions. The timeline owns its steps.
class TutorialTimeline {
  public:
    explicit TutorialTimeline(std::string tutorialName) : name_(std::move(tutorialName)) {}
    TutorialTimeline(const TutorialTimeline&) = delete;
    TutorialTimeline& operator=(const TutorialTimeline&) = delete;

    const std::string& Name() const { return name_; }
    const std::vector<std::unique_ptr<TutorialStep>>& Steps() const { return steps_; }
    int StepCount() const { return static_cast<int>(steps_.size()); }

    // Appends the step and makes this its timeline; returns the step (null for a null step, which is not
    // added).
    TutorialStep* AddTutorialStep(std::unique_ptr<TutorialStep> newStep);
    template <typename TStep>
    TStep* Add(std::unique_ptr<TStep> newStep) {
        TStep* raw = newStep.get();
        AddTutorialStep(std::move(newStep));
        return raw;
    }
    // Names the position of the next step to be added.
    void DefineLabel(const std::string& label);
    // The label's step index, or -1 when it is not defined.
    int GetLabelStep(const std::string& label) const;
    // Removes every step; the labels stay.
    void Clear() { steps_.clear(); }

  private:
    std::string name_;
    std::vector<std::unique_ptr<TutorialStep>> steps_;
    std::unordered_map<std::string, int> labels_;
};

}  // namespace TessaroPlatform::UI
