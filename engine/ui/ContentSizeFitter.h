#pragma once

#include "engine/core/Component.h"

namespace Engine {

// Resizes its rectangle to what the layout group on the same object needs, before that group lays out (and in
// its own LateUpdate when there is no group).
class ContentSizeFitter : public Behaviour {
  public:
    enum class FitMode { Unconstrained = 0, PreferredSize = 2 };
    FitMode horizontalFit() const { return horizontal_; }
    void SetHorizontalFit(FitMode m) { horizontal_ = m; }
    FitMode verticalFit() const { return vertical_; }
    void SetVerticalFit(FitMode m) { vertical_ = m; }

    void FitNow();

  protected:
    void LateUpdate() override;

  private:
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace Engine
