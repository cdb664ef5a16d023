#pragma once

#include <memory>

namespace TessaroPlatform::UI {

class ScreenTransition;

// How an incoming screen treats the screens already on its channel once its show has taken the covered
// screen out.
enum class ShowMode {
    Replace = 0,     // the covered screen (the top) leaves the stack and is closed
    ReplaceAll = 1,  // every screen that stood on the stack leaves it and is closed, bottom first
    Push = 2,        // the screens below stay; closing the new one brings the one below back
};

// Whether a screen is unloaded when it is finally closed.
enum class PersistenceHint {
    Default = 0,       // the screen manager's DefaultPersistence
    UnloadAlways = 1,  // unloaded at its final close
    KeepAlways = 2,    // kept loaded, hidden
};

// One show of a screen on a channel. The channel is also the sort order of every canvas of the screen. Both
// transitions run for the same duration; each show takes new transition objects, because a transition object
// carries the screen and direction of its current run and serves its screen again when the show is undone.
class ShowParameters {
  public:
    ShowParameters() = default;
    // The duration comes before the transitions, as callers write it.
    ShowParameters(int channel, float offsetX, float offsetY, bool waitForAllPendingLoads, ShowMode mode,
                   float transitionDuration, std::shared_ptr<ScreenTransition> transitionIn = nullptr,
                   std::shared_ptr<ScreenTransition> transitionOut = nullptr)
        : channel_(channel),
          offsetX_(offsetX),
          offsetY_(offsetY),
          waitForAllPendingLoads_(waitForAllPendingLoads),
          mode_(mode),
          transitionIn_(std::move(transitionIn)),
          transitionOut_(std::move(transitionOut)),
          transitionDuration_(transitionDuration) {}

    // Channel 0, no offset, no waiting, Replace, no transitions, duration 0.
    static ShowParameters Defaults() { return ShowParameters(); }

    int Channel() const { return channel_; }
    // The screen object's world position (x, y, 0) while it is shown: its resting position.
    float OffsetX() const { return offsetX_; }
    float OffsetY() const { return offsetY_; }
    // Defer the show until no registered screen is still loading.
    bool WaitForAllPendingLoads() const { return waitForAllPendingLoads_; }
    ShowMode Mode() const { return mode_; }
    // Brings the new screen in (and takes it out again, backwards, when it is closed); may be null.
    const std::shared_ptr<ScreenTransition>& TransitionIn() const { return transitionIn_; }
    // Takes the covered screen out (and brings it back when the new screen is closed); may be null.
    const std::shared_ptr<ScreenTransition>& TransitionOut() const { return transitionOut_; }
    float TransitionDuration() const { return transitionDuration_; }

  private:
    int channel_ = 0;
    float offsetX_ = 0;
    float offsetY_ = 0;
    bool waitForAllPendingLoads_ = false;
    ShowMode mode_ = ShowMode::Replace;
    std::shared_ptr<ScreenTransition> transitionIn_;
    std::shared_ptr<ScreenTransition> transitionOut_;
    float transitionDuration_ = 0;
};

// A popup's show: the screen manager picks the channel (10000 upwards) and always pushes without waiting.
class ShowParametersPopup {
  public:
    ShowParametersPopup() = default;
    ShowParametersPopup(float offsetX, float offsetY, float transitionDuration,
                        std::shared_ptr<ScreenTransition> transitionIn = nullptr,
                        std::shared_ptr<ScreenTransition> transitionOut = nullptr)
        : offsetX_(offsetX),
          offsetY_(offsetY),
          transitionIn_(std::move(transitionIn)),
          transitionOut_(std::move(transitionOut)),
          transitionDuration_(transitionDuration) {}

    // The all-zero show record (kept as the game's code has it: a ShowParameters).
    static ShowParameters Defaults() { return ShowParameters(); }

    float OffsetX() const { return offsetX_; }
    float OffsetY() const { return offsetY_; }
    const std::shared_ptr<ScreenTransition>& TransitionIn() const { return transitionIn_; }
    const std::shared_ptr<ScreenTransition>& TransitionOut() const { return transitionOut_; }
    float TransitionDuration() const { return transitionDuration_; }

  private:
    float offsetX_ = 0;
    float offsetY_ = 0;
    std::shared_ptr<ScreenTransition> transitionIn_;
    std::shared_ptr<ScreenTransition> transitionOut_;
    float transitionDuration_ = 0;
};

}  // namespace TessaroPlatform::UI
