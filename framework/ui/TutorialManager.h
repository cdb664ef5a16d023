#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/Singleton.h"
#include "framework/ui/TutorialTimeline.h"

namespace TessaroPlatform::UI {

// Runs every started tutorial timeline once per frame, one current step per timeline: the current step is
// executed; when it reports finished the next one is entered and executed in the same frame, up to the first
// step that does not finish. A timeline whose last step has been left raises `OnTutorialFinished` at the next
// per-frame run, after the walk over all timelines (so finished handlers may start other timelines), and is
// then unregistered.
class TutorialManager : public DesignPatterns::Singleton<TutorialManager> {
  public:
    static constexpr const char* ChnTutorial = "Tutorial";

    using TutorialEventHandler = std::function<void(TutorialTimeline*)>;
    Engine::Event<TutorialTimeline*> OnTutorialStart;
    Engine::Event<TutorialTimeline*> OnTutorialFinished;

    struct TutorialState {
        int CurrentStep = 0;
    };

    // Registers the timeline at step 0, raises OnTutorialStart and enters step 0, which is first executed by
    // the next per-frame run. A null timeline, or one that is already running, is refused (a warning).
    void StartTutorial(std::shared_ptr<TutorialTimeline> timeline);
    // From StartTutorial until the timeline is unregistered after its finished event.
    bool IsTutorialRunning(const TutorialTimeline* timeline) const;
    // Leaves the current step and enters the next; false when not running, when the last step had already
    // been left, or when this left the last step (the timeline then finishes at the next run).
    bool NextStep(const TutorialTimeline* timeline);
    // Leaves the current step (if the timeline still has one) and enters the step at that index; false,
    // changing nothing, when not running or the index is outside the steps.
    bool GoToLabel(const TutorialTimeline* timeline, int step);
    // The current step index, or -1 when not running.
    int GetCurrentStep(const TutorialTimeline* timeline) const;
    // Leaves the current step of every timeline that has one and unregisters all, with no finished events.
    void StopAllTutorials();

  protected:
    void Update() override;

  private:
    struct Entry {
        std::shared_ptr<TutorialTimeline> timeline;
        TutorialState state;
    };
    Entry* FindEntry(const TutorialTimeline* timeline);
    const Entry* FindEntry(const TutorialTimeline* timeline) const;
    void Unregister(const TutorialTimeline* timeline);

    // In the order the timelines were started.
    std::vector<Entry> tutorials_;
};

}  // namespace TessaroPlatform::UI
