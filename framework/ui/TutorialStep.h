#pragma once

#include <any>
#include <utility>

namespace TessaroPlatform::UI {

class TutorialManager;
class TutorialTimeline;

// One step of a tutorial. The runner enters it (`BeforeStep`), executes it once per frame until it reports
// that it has finished, then leaves it (`BeforeNextStep`).
class TutorialStep {
  public:
    explicit TutorialStep(std::any customData) : customData_(std::move(customData)) {}
    virtual ~TutorialStep() = default;
    TutorialStep(const TutorialStep&) = delete;
    TutorialStep& operator=(const TutorialStep&) = delete;

    // The timeline the step was added to (null before).
    TutorialTimeline* Timeline() const { return timeline_; }
    // Passed unchanged to every callback of the step.
    const std::any& CustomData() const { return customData_; }

    virtual void BeforeStep() = 0;
    virtual void Execute(bool& hasFinished) = 0;
    virtual void BeforeNextStep() = 0;

  protected:
    // The tutorial manager that moves the timeline for a jump step; null, with a warning, when there is none.
    static TutorialManager* JumpManager();

  private:
    friend class TutorialTimeline;
    TutorialTimeline* timeline_ = nullptr;
    std::any customData_;
};

}  // namespace TessaroPlatform::UI
