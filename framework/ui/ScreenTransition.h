#pragma once

#include <vector>

#include "engine/core/Object.h"

namespace Engine {
class CanvasGroup;
}

namespace TessaroPlatform::UI {

class ScreenController;

// Animates one screen into or out of view while the screen manager advances it. The manager sets the screen
// and direction of a run, calls BeginTransition once, then DoTransition on every advance with t from 0 to 1
// (1 fully shown, 0 fully hidden, for both directions: the manager turns t around for a run out) and once
// more with lastFrame set (t = 1 in, 0 out). Every kind activates its screen at the start of a run in and
// deactivates it at the end of a run out. One object serves one screen, one run at a time: callers make new
// objects for every show.
class ScreenTransition {
  public:
    ScreenTransition() = default;
    virtual ~ScreenTransition() = default;
    ScreenTransition(const ScreenTransition&) = delete;
    ScreenTransition& operator=(const ScreenTransition&) = delete;

    // The screen of the current run (null once it is destroyed).
    ScreenController* Controller() const { return screenController_.get(); }
    bool IsTransitionIn() const { return isTransitionIn_; }
    void ConfigureTransition(ScreenController* screenController, bool isTransitionIn);

    virtual void BeginTransition() = 0;
    virtual void DoTransition(float t, bool lastFrame) = 0;

  protected:
    // ActivateScreen on the run's screen, when it still exists.
    void ActivateScreen(bool isActive) const;
    // The fades' groups for this run: each canvas of the screen's view keeps its own canvas group (unless it
    // is marked IgnoreCanvasGroup) or gets one. The list is rebuilt at every run, so it never holds groups of
    // a screen the object served before.
    void GatherCanvasGroups(std::vector<Engine::Ref<Engine::CanvasGroup>>& groups) const;
    static void SetAlpha(const std::vector<Engine::Ref<Engine::CanvasGroup>>& groups, float alpha);

  private:
    Engine::Ref<ScreenController> screenController_;
    bool isTransitionIn_ = false;
};

}  // namespace TessaroPlatform::UI
