#pragma once

#include "framework/core/Singleton.h"

namespace TessaroPlatform::UI {
class ScreenController;
}

namespace TessaroPlatform::Bindings {

// Registers every screen's controller object with the instance manager as a scene root while the screen is
// loaded. It subscribes at its first frame, so the boot scene creates it after the screen manager and before
// anything that loads a screen.
class InstanceManagerBindings : public DesignPatterns::Singleton<InstanceManagerBindings> {
  public:
    void OnScreenLoadRequest(UI::ScreenController* screenController);
    void OnScreenUnloadRequest(UI::ScreenController* screenController);

  protected:
    void Start() override;
};

}  // namespace TessaroPlatform::Bindings
