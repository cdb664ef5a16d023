#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/TutorialStep.h"

namespace TessaroPlatform::UI {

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

}  // namespace TessaroPlatform::UI
