#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/TutorialTimeline.h"

namespace TessaroPlatform::UI {

// Runs a callback once, at its first execution, and finishes.
class TutorialStepExecute : public TutorialStep {
  public:
    using ExecutionCallback = std::function<void(const std::any& customData)>;

    TutorialStepExecute(ExecutionCallback executionCallback, std::any customData = {});

    void BeforeStep() override {}
    void Execute(bool& hasFinished) override;
    void BeforeNextStep() override {}

  private:
    ExecutionCallback executionCallback_;
};

// Shows a message on entry; finishes at once without a control (or when the control no longer exists),
// otherwise once the control has been clicked while the step was current.
class TutorialStepShowMessage : public TutorialStep {
  public:
    using ShowMessageCallback = std::function<void(const std::string& message, const std::any& customData)>;
    using WaitControlInputClickCallback =
        std::function<void(ControlInput* controlInput, const std::any& customData)>;

    TutorialStepShowMessage(std::string message, ControlInput* controlInput,
                            ShowMessageCallback showMessageCallback,
                            WaitControlInputClickCallback onControlInputClicked = nullptr,
                            std::any customData = {});
    ~TutorialStepShowMessage() override;

    void BeforeStep() override;
    void Execute(bool& hasFinished) override;
    // Stops listening to the control: a click after the step was left must not count for it.
    void BeforeNextStep() override;

  private:
    void OnRegisteredControlClick(IControlInput* control, Engine::PointerEventData& eventData);
    void Unsubscribe();

    std::string message_;
    Engine::Ref<ControlInput> controlInput_;
    ShowMessageCallback showMessageCallback_;
    WaitControlInputClickCallback onControlInputClicked_;
    bool controlClicked_ = false;
};

// Waits for a click on the control while the step is current. Without a control it never finishes by itself.
class TutorialStepWaitControlInput : public TutorialStep {
  public:
    using WaitControlInputClickCallback = std::function<void(
        ControlInput* controlInput, const std::string& optionalText, const std::any& customData)>;

    TutorialStepWaitControlInput(ControlInput* controlInput,
                                 WaitControlInputClickCallback waitControlInputCallback,
                                 std::string optionalText = {},
                                 WaitControlInputClickCallback onControlInputClicked = nullptr,
                                 std::any customData = {});
    ~TutorialStepWaitControlInput() override;

    void BeforeStep() override;
    void Execute(bool& hasFinished) override { hasFinished = controlClicked_; }
    // Stops listening to the control, as the message step does.
    void BeforeNextStep() override;

  private:
    void OnRegisteredControlClick(IControlInput* control, Engine::PointerEventData& eventData);
    void Unsubscribe();

    Engine::Ref<ControlInput> controlInput_;
    WaitControlInputClickCallback waitControlInputCallback_;
    std::string optionalText_;
    WaitControlInputClickCallback onControlInputClicked_;
    bool controlClicked_ = false;
};

// Waits a number of seconds of game time, or of unscaled time when `realtime` is set, counted from the first
// execution (whose frame counts in full).
class TutorialStepWaitSeconds : public TutorialStep {
  public:
    using ExecutionCallback = std::function<void(const std::any& customData)>;

    TutorialStepWaitSeconds(float secondsToWait, bool realtime, ExecutionCallback onBeginWait = nullptr,
                            ExecutionCallback onWaitFinished = nullptr, std::any customData = {});

    void BeforeStep() override;
    void Execute(bool& hasFinished) override;
    void BeforeNextStep() override;

  private:
    float secondsToWait_;
    bool realtime_;
    ExecutionCallback onBeginWait_;
    ExecutionCallback onWaitFinished_;
    float timer_ = 0.0f;
};

// Subscribes on entry and unsubscribes on leaving; never finishes by itself: outside code (as a rule the
// handler the subscribe call attached) moves the timeline on with NextStep or GoToLabel.
class TutorialStepCustomEvent : public TutorialStep {
  public:
    using CustomEventSubscribeCallback = std::function<void(bool subscribe, const std::any& customData)>;

    explicit TutorialStepCustomEvent(CustomEventSubscribeCallback subscribeCallback,
                                     std::any customData = {});

    void BeforeStep() override;
    void Execute(bool& hasFinished) override { hasFinished = false; }
    void BeforeNextStep() override;

  private:
    CustomEventSubscribeCallback subscribeCallback_;
};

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
    ComparisonCallback comparisonCallback_;
    std::string labelTrue_;
    std::string labelFalse_;
    BeforeJumpCallback beforeJumpCallbackTrue_;
    BeforeJumpCallback beforeJumpCallbackFalse_;
};

}  // namespace TessaroPlatform::UI
