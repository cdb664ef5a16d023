#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "framework/ui/ScreenTransition.h"

namespace TessaroPlatform::UI {

// Fades the canvas groups of the screen's canvases with t. A screen that has faded out is hidden with its
// groups back at full alpha, ready for its next show.
class ScreenTransitionAlpha : public ScreenTransition {
  public:
    void BeginTransition() override;
    void DoTransition(float t, bool lastFrame) override;

    const std::vector<Engine::Ref<Engine::CanvasGroup>>& CanvasGroups() const { return canvasGroups_; }

  private:
    std::vector<Engine::Ref<Engine::CanvasGroup>> canvasGroups_;
};

}  // namespace TessaroPlatform::UI
