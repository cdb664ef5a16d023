#pragma once

#include <any>
#include <functional>

#include "framework/ui/TutorialStep.h"

namespace TessaroPlatform::UI {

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

}  // namespace TessaroPlatform::UI
