#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "framework/ui/ScreenTransition.h"

namespace TessaroPlatform::UI {

// A fade that also scales the screen's canvases: scale factor `scale` when hidden, 1 when shown. A canvas
// whose scale factor a canvas scaler decides keeps the scaler's.
class ScreenTransitionAlphaScale : public ScreenTransition {
  public:
    explicit ScreenTransitionAlphaScale(float scale) : scale_(scale) {}

    void BeginTransition() override;
    void DoTransition(float t, bool lastFrame) override;

    float Scale() const { return scale_; }

  private:
    void SetScaleFactor(float factor) const;

    std::vector<Engine::Ref<Engine::CanvasGroup>> canvasGroups_;
    float scale_;
};

}  // namespace TessaroPlatform::UI
