#pragma once

#include "framework/ui/ScreenTransition.h"

namespace TessaroPlatform::UI {

// A pure delay: the screen is shown at once when it comes in, and hidden only when the time is up when it
// goes out.
class ScreenTransitionDelayed : public ScreenTransition {
  public:
    void BeginTransition() override {
        if (IsTransitionIn()) ActivateScreen(true);
    }
    void DoTransition(float /*t*/, bool lastFrame) override {
        if (lastFrame && !IsTransitionIn()) ActivateScreen(false);
    }
};

}  // namespace TessaroPlatform::UI
