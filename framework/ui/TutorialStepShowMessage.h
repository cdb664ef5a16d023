#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "framework/ui/ControlInput.h"
#include "framework/ui/TutorialStep.h"

namespace TessaroPlatform::UI {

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

}  // namespace TessaroPlatform::UI
